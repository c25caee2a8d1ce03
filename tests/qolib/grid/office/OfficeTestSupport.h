#pragma once
// Outside checks of spreadsheet files for the office tests: a conversion by an office run of its own (private
// profile in the test's folder, pipes it leaves in /tmp removed), the CSV it writes, and the cell styles of a
// flat OpenDocument file (fods) read with Qt's XML parser.

#include "xls/XlsReaders.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>

namespace office_checks {

// Converts Files with one office run of its own into Dir/convert-<format>/out/ ("csv" as shown in UTF-8, or
// "fods", "xlsx", ...); the converted files' paths by input file, without the ones that failed (the run has
// 300 s). InFilter names the import filter when the office should not guess it.
inline QHash<QString, QString> convertAll(const QStringList& Files, const QString& Format, const QString& Dir,
                                          const QString& InFilter = QString())
{
    const QString work = Dir + QStringLiteral("/convert-") + Format;
    const QString out = work + QStringLiteral("/out");
    QDir().mkpath(out);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("TMPDIR"), work);
    env.insert(QStringLiteral("HOME"), work);
    const QString target = Format == QLatin1String("csv")
                               ? QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true")
                               : Format;
    bool ok = false;
    QStringList args{xls_readers::officeProfileArgument(work + QStringLiteral("/profile")),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                     target, QStringLiteral("--outdir"), out};
    args << Files;
    if (!InFilter.isEmpty())
        args.insert(3, QStringLiteral("--infilter=") + InFilter);
    xls_readers::withoutLeftOfficePipes(
        [&] { return xls_readers::runReader(QStringLiteral("soffice"), args, 300000, ok, nullptr, env); });
    QHash<QString, QString> made;
    for (const QString& file : Files) {
        const QString converted =
            out + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QLatin1Char('.') + Format;
        if (QFileInfo::exists(converted))
            made.insert(file, converted);
    }
    return made;
}

// The same for one file: the converted file's path, empty when the conversion failed.
inline QString convert(const QString& File, const QString& Format, const QString& Dir,
                       const QString& InFilter = QString())
{
    return convertAll({File}, Format, Dir, InFilter).value(File);
}

// The rows of File's first sheet as the office shows them.
inline QList<QStringList> shownCells(const QString& File, const QString& Dir)
{
    const QString csv = convert(File, QStringLiteral("csv"), Dir);
    return csv.isEmpty() ? QList<QStringList>() : xls_readers::readCsv(csv);
}

// What a cell of a fods file says about its looks: its style's properties merged with those of the styles it
// inherits, the properties of the text spans inside it, and the kind and code of its number format.
struct CellLook {
    QHash<QString, QString> Properties; // attribute local name ("background-color", "font-weight", ...) -> value
    QString DataStyleKind;              // "number-style", "date-style", "text-style", ... (empty: General)
    QString DataStyleText;              // the data style's parts, e.g. "day(long)-month(long)-year(long)"
    int ColumnsSpanned = 1;
    QString value(const char* Name) const { return Properties.value(QLatin1String(Name)); }
};

class Fods {
public:
    explicit Fods(const QString& File)
    {
        QFile f(File);
        if (!f.open(QIODevice::ReadOnly) || !FDoc.setContent(&f, true))
            return;
        collect(FDoc.documentElement());
        FValid = true;
    }
    bool valid() const { return FValid; }

    // The cell of the first table at 0-based Column and Row (repeated cells and rows counted).
    CellLook cell(int Column, int Row) const
    {
        CellLook look;
        const QDomElement c = cellElement(Column, Row);
        if (c.isNull())
            return look;
        look.ColumnsSpanned = c.attributeNS(kTable, QStringLiteral("number-columns-spanned"), QStringLiteral("1")).toInt();
        QString styleName = c.attributeNS(kTable, QStringLiteral("style-name"));
        if (styleName.isEmpty())
            styleName = FDefaultCellStyleOfColumn.value(Column);
        mergeStyle(styleName, look);
        // Spans of the cell's text: their text properties win over the cell's.
        const QDomNodeList spans = c.elementsByTagNameNS(kText, QStringLiteral("span"));
        for (int i = 0; i < spans.size(); ++i)
            mergeStyle(spans.at(i).toElement().attributeNS(kText, QStringLiteral("style-name")), look);
        return look;
    }
    // A column's or row's style property ("column-width", "row-height"), by 0-based index of the first table.
    QString columnProperty(int Column, const QString& Name) const
    {
        CellLook look;
        mergeStyle(FColumnStyles.value(Column), look);
        return look.Properties.value(Name);
    }
    QString rowProperty(int Row, const QString& Name) const
    {
        CellLook look;
        const QDomElement r = rowElement(Row);
        mergeStyle(r.attributeNS(kTable, QStringLiteral("style-name")), look);
        return look.Properties.value(Name);
    }
    // Whether the 0-based Row of the first table lies inside a row group.
    bool rowGrouped(int Row) const
    {
        const QDomElement r = rowElement(Row);
        for (QDomNode up = r.parentNode(); !up.isNull(); up = up.parentNode())
            if (up.localName() == QLatin1String("table-row-group"))
                return true;
        return false;
    }

private:
    inline static const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
    inline static const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    inline static const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    inline static const QString kNumber = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");

    void collect(const QDomElement& Root)
    {
        const QDomNodeList styles = Root.elementsByTagNameNS(kStyle, QStringLiteral("style"));
        for (int i = 0; i < styles.size(); ++i) {
            const QDomElement s = styles.at(i).toElement();
            FStyles.insert(s.attributeNS(kStyle, QStringLiteral("name")), s);
        }
        for (QDomElement e = firstDescendant(Root); !e.isNull(); e = nextElement(e))
            if (e.namespaceURI() == kNumber && e.localName().endsWith(QLatin1String("-style")))
                FDataStyles.insert(e.attributeNS(kStyle, QStringLiteral("name")), e);
        const QDomNodeList tables = Root.elementsByTagNameNS(kTable, QStringLiteral("table"));
        if (tables.isEmpty())
            return;
        FTable = tables.at(0).toElement();
        int column = 0;
        const QDomNodeList columns = FTable.elementsByTagNameNS(kTable, QStringLiteral("table-column"));
        for (int i = 0; i < columns.size() && column < 1024; ++i) {
            const QDomElement c = columns.at(i).toElement();
            const int repeated = c.attributeNS(kTable, QStringLiteral("number-columns-repeated"), QStringLiteral("1")).toInt();
            for (int k = 0; k < repeated && column < 1024; ++k, ++column) {
                FColumnStyles.insert(column, c.attributeNS(kTable, QStringLiteral("style-name")));
                FDefaultCellStyleOfColumn.insert(column, c.attributeNS(kTable, QStringLiteral("default-cell-style-name")));
            }
        }
    }
    static QDomElement firstDescendant(const QDomElement& E) { return E.firstChildElement(); }
    // Document order walk.
    static QDomElement nextElement(const QDomElement& E)
    {
        if (QDomElement child = E.firstChildElement(); !child.isNull())
            return child;
        for (QDomNode n = E; !n.isNull(); n = n.parentNode())
            if (QDomElement next = n.nextSiblingElement(); !next.isNull())
                return next;
        return {};
    }
    QDomElement rowElement(int Row) const
    {
        int row = 0;
        const QDomNodeList rows = FTable.elementsByTagNameNS(kTable, QStringLiteral("table-row"));
        for (int i = 0; i < rows.size(); ++i) {
            const QDomElement r = rows.at(i).toElement();
            row += r.attributeNS(kTable, QStringLiteral("number-rows-repeated"), QStringLiteral("1")).toInt();
            if (row > Row)
                return r;
        }
        return {};
    }
    QDomElement cellElement(int Column, int Row) const
    {
        const QDomElement r = rowElement(Row);
        int column = 0;
        for (QDomElement c = r.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
            if (c.localName() != QLatin1String("table-cell") && c.localName() != QLatin1String("covered-table-cell"))
                continue;
            column += c.attributeNS(kTable, QStringLiteral("number-columns-repeated"), QStringLiteral("1")).toInt();
            if (column > Column)
                return c;
        }
        return {};
    }
    void mergeStyle(const QString& Name, CellLook& Look) const
    {
        if (Name.isEmpty() || !FStyles.contains(Name))
            return;
        const QDomElement s = FStyles.value(Name);
        // Inherited first, so that the style's own properties win.
        const QString parent = s.attributeNS(kStyle, QStringLiteral("parent-style-name"));
        if (!parent.isEmpty() && parent != Name)
            mergeStyle(parent, Look);
        for (QDomElement p = s.firstChildElement(); !p.isNull(); p = p.nextSiblingElement()) {
            const QDomNamedNodeMap attributes = p.attributes();
            for (int i = 0; i < attributes.size(); ++i) {
                const QDomAttr a = attributes.item(i).toAttr();
                Look.Properties.insert(a.localName(), a.value());
            }
        }
        const QString data = s.attributeNS(kStyle, QStringLiteral("data-style-name"));
        if (!data.isEmpty() && FDataStyles.contains(data)) {
            const QDomElement d = FDataStyles.value(data);
            Look.DataStyleKind = d.localName();
            QString text;
            for (QDomElement part = d.firstChildElement(); !part.isNull(); part = part.nextSiblingElement()) {
                if (part.localName() == QLatin1String("text"))
                    text += part.text();
                else if (part.localName() == QLatin1String("number"))
                    text += QStringLiteral("number(%1,%2)")
                                .arg(part.attributeNS(kNumber, QStringLiteral("decimal-places")),
                                     part.attributeNS(kNumber, QStringLiteral("grouping")));
                else if (part.namespaceURI() == kNumber)
                    text += part.localName() + u'(' + part.attributeNS(kNumber, QStringLiteral("style"), QStringLiteral("short")) + u')';
            }
            Look.DataStyleText = text;
        }
    }

    QDomDocument FDoc;
    bool FValid = false;
    QDomElement FTable;
    QHash<QString, QDomElement> FStyles;
    QHash<QString, QDomElement> FDataStyles;
    QHash<int, QString> FColumnStyles;
    QHash<int, QString> FDefaultCellStyleOfColumn;
};

} // namespace office_checks
