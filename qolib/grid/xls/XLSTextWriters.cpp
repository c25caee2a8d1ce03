#include "XLSTextWriters.h"

#include "AtomicFile.h"
#include "Encoding.h"
#include "XLSWorkbook.h"

#include <QIODevice>
#include <QRegularExpression>

namespace {

const QByteArray kXlsWriterCrLf = QByteArrayLiteral("\r\n");

bool isXlsTextValue(const QVariant& V)
{
    return V.typeId() == QMetaType::QString || V.typeId() == QMetaType::QByteArray;
}

QByteArray quoteXlsTextField(const QString& AText)
{
    QString quoted = AText;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return rtl::toCp1254(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

// The palette colour of an index as "#RRGGBB".
QByteArray xlsHtmlColor(qint32 AColor)
{
    return QStringLiteral("#%1%2%3")
        .arg(AColor & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((AColor >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((AColor >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper()
        .toUtf8();
}

QByteArray xlsBorderStyleName(TXLBorderStyle AStyle)
{
    switch (AStyle) {
    case TXLBorderStyle::bsDashed:
    case TXLBorderStyle::bsMediumDashed:
    case TXLBorderStyle::bsDashDot:
    case TXLBorderStyle::bsMediumDashDot:
    case TXLBorderStyle::bsSlantedDashDot:
        return "dashed";
    case TXLBorderStyle::bsDotted:
    case TXLBorderStyle::bsDashDotDot:
    case TXLBorderStyle::bsMediumDashDotDot:
        return "dotted";
    case TXLBorderStyle::bsDouble:
        return "double";
    default:
        return "solid";
    }
}

// A CSS string literal: quotes, backslashes and "<" escaped as CSS escapes.
QByteArray xlsCssString(const QString& AText)
{
    QByteArray out = "\"";
    for (const QChar ch : AText) {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\\') || ch == QLatin1Char('<') || ch.unicode() < 0x20)
            out += QStringLiteral("\\%1 ").arg(ch.unicode(), 0, 16).toUtf8();
        else
            out += QString(ch).toUtf8();
    }
    return out + "\"";
}

} // namespace

QString XLSHtmlEscape(const QString& AText)
{
    QString out;
    out.reserve(AText.size());
    for (const QChar ch : AText) {
        switch (ch.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += ch;
        }
    }
    return out;
}

bool IsXLSHtmlSafeLink(const QString& ALink)
{
    static const QRegularExpression scheme(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(ALink);
    if (!m.hasMatch())
        return !ALink.trimmed().isEmpty() && !ALink.contains(QLatin1Char(':'));
    static const QStringList allowed = {"http", "https", "ftp", "mailto", "file"};
    return allowed.contains(m.captured(1).toLower());
}

// --- text ---

QByteArray TXLSWriterTXT::Build(TTXTFileType AFileType, const TRangeRect& ARect)
{
    QByteArray out;
    if (ARect.RowTo < ARect.RowFrom)
        return out;
    for (int r = ARect.RowFrom; r <= ARect.RowTo; ++r) {
        for (int c = ARect.ColumnFrom; c <= ARect.ColumnTo; ++c) {
            if (c > ARect.ColumnFrom)
                out += AFileType == txtCSV ? "," : "\t";
            TCell* cell = FSheet->Cells()->Item(r, c);
            QString text = cell->ValueAsString();
            if (isXlsTextValue(cell->Value()) && !text.isEmpty() && QStringLiteral("=+-@").contains(text[0]))
                text.prepend(QLatin1Char('\''));
            static const QRegularExpression needsQuotes(QStringLiteral("[\t\r\n\"]"));
            if (AFileType == txtCSV || text.contains(needsQuotes))
                out += quoteXlsTextField(text);
            else
                out += rtl::toCp1254(text);
        }
        out += kXlsWriterCrLf;
    }
    return out;
}

void TXLSWriterTXT::SaveToStream(QIODevice& AStream, TTXTFileType AFileType, const TRangeRect& ARect)
{
    const QByteArray bytes = Build(AFileType, ARect);
    if (AStream.write(bytes) != bytes.size())
        throw EWriteError(AStream.errorString());
}

void TXLSWriterTXT::Save(const QString& AFileName, TTXTFileType AFileType, const TRangeRect& ARect)
{
    rtl::saveFileAtomically(AFileName, Build(AFileType, ARect));
}

// --- HTML ---

QByteArray TXLSWriterHTML::CellStyle(TCell* ACell)
{
    const TXLPalette& palette = *FSheet->Workbook()->Palette();
    QByteArray s;
    const auto line = [&s](const QByteArray& ALine) { s += ALine + kXlsWriterCrLf; };
    line("font-family: " + xlsCssString(ACell->FontName()) + ";");
    line("font-size: " + QByteArray::number(ACell->FontHeight()) + "pt;");
    line("color: " + xlsHtmlColor(palette.XLSColorIndexToColorRGB(ACell->FontColorIndex())) + ";");
    if (ACell->FontBold())
        line("font-weight: bold;");
    if (ACell->FontItalic())
        line("font-style: italic;");
    if (ACell->FontUnderline())
        line("text-decoration: underline;");
    if (ACell->FontStrikeOut())
        line("text-decoration: line-through;");
    switch (ACell->HAlign()) {
    case xlHAlignLeft: line("text-align: left;"); break;
    case xlHAlignCenter: line("text-align: center;"); break;
    case xlHAlignRight: line("text-align: right;"); break;
    case xlHAlignJustify: line("text-align: justify;"); break;
    default: line("");
    }
    switch (ACell->VAlign()) {
    case xlVAlignTop: line("vertical-align:top;"); break;
    case xlVAlignCenter: line("vertical-align:center;"); break;
    case xlVAlignBottom: line("vertical-align:bottom;"); break;
    case xlVAlignJustify: line("vertical-align:justify;"); break;
    }
    const TXLColorIndex bg = ACell->FillPatternBGColorIndex();
    if (bg != 57 && bg != 58)
        line("background-color: " + xlsHtmlColor(palette.XLSColorIndexToColorRGB(bg)) + ";");
    const struct {
        TCellBorderIndex Edge;
        const char* Name;
    } edges[] = {{xlBorderTop, "top"}, {xlBorderLeft, "left"}, {xlBorderBottom, "bottom"}, {xlBorderRight, "right"}};
    for (const auto& e : edges) {
        const TXLBorderStyle style = ACell->BorderStyle(e.Edge);
        if (style == TXLBorderStyle::bsNone)
            continue;
        const QByteArray prefix = QByteArray("border-") + e.Name;
        line(prefix + "-style: " + xlsBorderStyleName(style) + ";");
        line(prefix + "-color: " + xlsHtmlColor(ACell->BorderColorRGB(e.Edge)) + ";");
        line(prefix + "-width: " + QByteArray::number(BorderStyleWidthPx(style)) + ";");
    }
    return s;
}

QByteArray TXLSWriterHTML::CellElement(int ARow, int ACol, int AClass)
{
    TCell* cell = FSheet->Cells()->Item(ARow, ACol);
    TRangeRect merged;
    const bool isMerged = FSheet->FindMergedRectContainingCellCoord(ARow, ACol, merged);
    if (isMerged && (merged.RowFrom != ARow || merged.ColumnFrom != ACol))
        return {};
    QByteArray e = "<td class=\"xl" + QByteArray::number(AClass) + "\"";
    int width = 0;
    int height = 0;
    if (isMerged) {
        e += " colspan=" + QByteArray::number(merged.ColumnTo - merged.ColumnFrom + 1) +
             " rowspan=" + QByteArray::number(merged.RowTo - merged.RowFrom + 1) + " ";
        for (int c = merged.ColumnFrom; c <= merged.ColumnTo; ++c)
            width += FSheet->Columns()->Item(c)->VisibleWidthPx() + 1;
        for (int r = merged.RowFrom; r <= merged.RowTo; ++r)
            height += FSheet->Rows()->Item(r)->VisibleHeightPx() + 1;
    } else {
        width = FSheet->Columns()->Item(ACol)->WidthPx() + 1;
        height = FSheet->Rows()->Item(ARow)->HeightPx() + 1;
    }
    e += " width=" + QByteArray::number(width) + " height=" + QByteArray::number(height) + ">";
    const QString link = cell->Hyperlink();
    const bool anchor = !link.isEmpty() && IsXLSHtmlSafeLink(link);
    if (anchor)
        e += "<a href=\"" + XLSHtmlEscape(link).toUtf8() + "\">";
    const QString text = cell->ValueAsString().trimmed();
    e += text.isEmpty() ? QByteArray("&nbsp;") : XLSHtmlEscape(text).toUtf8();
    if (anchor)
        e += "</a>";
    return e + "</td>" + kXlsWriterCrLf;
}

QByteArray TXLSWriterHTML::Build(const TRangeRect& ARect)
{
    THashedStringList styles(8191);
    QList<int> classes;
    for (int r = ARect.RowFrom; r <= ARect.RowTo; ++r)
        for (int c = ARect.ColumnFrom; c <= ARect.ColumnTo; ++c) {
            const QByteArray style = CellStyle(FSheet->Cells()->Item(r, c));
            int i = styles.IndexByKey(style);
            if (i < 0)
                i = styles.Add(style);
            classes.append(i);
        }
    QByteArray out = "<html>" + kXlsWriterCrLf + "<meta charset=\"utf-8\">" + kXlsWriterCrLf;
    out += "<style>" + kXlsWriterCrLf;
    for (int n = 0; n < styles.Count(); ++n)
        out += ".xl" + QByteArray::number(n) + kXlsWriterCrLf + " {" + styles.Strings(n) + "}" + kXlsWriterCrLf;
    out += "</style>" + kXlsWriterCrLf;
    int tableWidth = 0;
    for (int c = ARect.ColumnFrom; c <= ARect.ColumnTo; ++c)
        tableWidth += FSheet->Columns()->Item(c)->VisibleWidthPx() + 1;
    out += "<table cellpadding=0 cellspacing=0 border=0 width=" + QByteArray::number(tableWidth) +
           " style=\"border-collapse:collapse;\">" + kXlsWriterCrLf;
    int k = 0;
    for (int r = ARect.RowFrom; r <= ARect.RowTo; ++r) {
        out += "<tr>" + kXlsWriterCrLf;
        for (int c = ARect.ColumnFrom; c <= ARect.ColumnTo; ++c)
            out += CellElement(r, c, classes[k++]);
        out += "</tr>" + kXlsWriterCrLf;
    }
    out += "</table>" + kXlsWriterCrLf + "</html>";
    return out;
}

void TXLSWriterHTML::SaveToStream(QIODevice& AStream, const TRangeRect& ARect)
{
    const QByteArray bytes = Build(ARect);
    if (AStream.write(bytes) != bytes.size())
        throw EWriteError(AStream.errorString());
}

void TXLSWriterHTML::Save(const QString& AFileName, const TRangeRect& ARect)
{
    rtl::saveFileAtomically(AFileName, Build(ARect));
}
