#include "QoIBQuery.h"

#include "AtomicFile.h"
#include "ExecutablePath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

QString StripMarkedSpans(const QString& S)
{
    QString s = S;
    for (const QLatin1StringView marker : {QLatin1StringView("#001"), QLatin1StringView("#002"),
                                           QLatin1StringView("#003"), QLatin1StringView("#004")}) {
        for (;;) {
            const qsizetype first = s.indexOf(marker);
            if (first < 0)
                break;
            const qsizetype second = s.indexOf(marker, first + marker.size());
            if (second < 0)
                break;
            s.remove(first, second + marker.size() - first);
        }
    }
    return s;
}

TQoIBQuery::TQoIBQuery(QObject* AOwner) : TIBQuery(AOwner)
{
    FOldBeforeOpen = BeforeOpen;
    FOldAfterOpen = AfterOpen;
    BeforeOpen = [this](TDataSet* DataSet) { DoQueryBeforeOpen(DataSet); };
    AfterOpen = [this](TDataSet* DataSet) { DoQueryAfterOpen(DataSet); };
}

void TQoIBQuery::DoQueryBeforeOpen(TDataSet* DataSet)
{
    SQL().SetText(StripMarkedSpans(SQL().Text()));
    // The values of string parameters stay as they are: they carry user data, and stripping them would
    // silently drop part of it.
    const QDir folder = QFileInfo(qo::executablePath()).absoluteDir();
    if (QFileInfo::exists(folder.filePath(QStringLiteral("sqldebug.txt"))))
        WriteSqlDump();
    if (FOldBeforeOpen)
        FOldBeforeOpen(DataSet);
}

void TQoIBQuery::DoQueryAfterOpen(TDataSet* DataSet)
{
    if (FOldAfterOpen)
        FOldAfterOpen(DataSet);
}

// "sqlquery.txt" beside the executable: the SQL lines, then "//Parameters" and one line per parameter
// value (a null value gives an empty line, line breaks in a value start new lines); UTF-8 with its
// byte-order mark, every line ended by CR LF, mode 0600 (the values may be private data).
void TQoIBQuery::WriteSqlDump()
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = SQL().ToStringList();
    if (Params().Count() > 0) {
        lines << QStringLiteral("//Parameters");
        for (const auto& p : Params())
            lines << (p->IsNull() ? QString() : p->AsString()).split(lineBreak);
    }
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    const QDir folder = QFileInfo(qo::executablePath()).absoluteDir();
    try {
        rtl::saveFileAtomically(folder.filePath(QStringLiteral("sqlquery.txt")),
                                QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8(), true);
    } catch (const Exception&) {
        // a diagnostic only: the open goes on
    }
}
