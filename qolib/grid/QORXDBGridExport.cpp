// The grid's exports: spreadsheet text, XML, HTML and the mail body, with their progress bar and the walk
// over the dataset.

#include "QORXDBGridExport.h"
#include "QORXDBGrid.h"

#include "AtomicFile.h"
#include "ComCtrls.h"
#include "DataSet.h"
#include "DataSetWalk.h"
#include "DataSource.h"
#include "DateUtils.h"
#include "Exceptions.h"
#include "Field.h"
#include "FieldKinds.h"
#include "FormatSettings.h"
#include "QOProgress.h"
#include "QoGenelSystem.h"
#include "QoGenelText.h"
#include "QoGenelU.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>

#include <exception>
#include <optional>
#include <vector>

namespace qo::grid {

namespace {

ExportOpener& currentExportOpener()
{
    static ExportOpener opener;
    return opener;
}

} // namespace

ExportOpener SetExportOpener(ExportOpener Opener)
{
    ExportOpener old = std::move(currentExportOpener());
    currentExportOpener() = std::move(Opener);
    return old;
}

void OpenExport(const QString& Program, const QStringList& Arguments)
{
    if (const ExportOpener& opener = currentExportOpener())
        opener(Program, Arguments);
    else if (!Program.isEmpty())
        QProcess::startDetached(Program, Arguments);
    else
        qo::ShellExec(Arguments.value(0), QString());
}

QString CreateNumberedFile(const QString& Base, const QString& Extension, QFile& File)
{
    constexpr int lastNumber = 999;
    QDir().mkpath(QFileInfo(Base).absolutePath());
    QString name;
    QString reason;
    for (int n = 1; n <= lastNumber; ++n) {
        name = Base + QString::number(n) + Extension;
        const QFileInfo info(name);
        if (QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + u'#'))
            continue;
        if (info.exists() && (!info.isFile() || !info.isWritable() || !QFile::remove(name)))
            continue;
        File.setFileName(name);
        if (!File.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            reason = File.errorString();
            continue;
        }
        return name;
    }
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(name, reason));
}

} // namespace qo::grid

namespace {

TQoGenelCmp* exportGenel(const TQORXDBGrid* Grid)
{
    if (auto* own = qobject_cast<TQoGenelCmp*>(Grid->QoGenel1()))
        return own;
    return QoGenelVarsayilan;
}

QString exportTr(const TQORXDBGrid* Grid, const QString& Text)
{
    TQoGenelCmp* genel = exportGenel(Grid);
    return genel ? genel->_(Text) : Text;
}

// What a visible column writes, taken once when the walk starts.
struct ExportColumn {
    QString Caption;
    QPointer<TField> Field;
    bool HasField = false;
    bool Numeric = false;   // integer, float and BCD fields stay numbers in the spreadsheet
    bool String = false;    // string fields keep their leading zeros through the device
    bool TimeStamp = false; // two cells (date and time) in the text file
};

bool isExportNumeric(const TField* Field)
{
    return qobject_cast<const db::IntegralField*>(Field) || qobject_cast<const TFloatField*>(Field) ||
           qobject_cast<const TBCDField*>(Field) || qobject_cast<const TFMTBCDField*>(Field);
}

// The display text (a BLOB or memo its whole text), tabs as blanks.
QString plainCellText(const TField* Field)
{
    if (!Field)
        return QString();
    QString text = Field->IsBlob() ? Field->AsString() : Field->DisplayText();
    text.replace(u'\t', u' ');
    return text;
}

// One export run: the visible columns, the progress bar on the status bar and the walk's brackets. The
// destructor frees the bar, gives the status bar its first text back, and the dataset its current record,
// its grids' picked rows, its after-scroll handler and controls (calling the handler once when the dataset
// is still open).
class GridExportRun {
public:
    GridExportRun(TQORXDBGrid* Grid, const QString& Statement, bool ProcessEvents)
        : FGrid(Grid), FDataSet(Grid->DataSet()), FProcessEvents(ProcessEvents),
          FUncaught(std::uncaught_exceptions())
    {
        for (int i = 0; i < Grid->Columns()->Count(); ++i) {
            TColumn* column = Grid->Columns()->Items(i);
            if (!column->Visible())
                continue;
            ExportColumn c;
            c.Caption = column->Title()->Caption();
            TField* field = column->Field();
            c.Field = field;
            c.HasField = field != nullptr;
            c.Numeric = isExportNumeric(field);
            c.String = qobject_cast<TStringField*>(field) != nullptr;
            c.TimeStamp = qobject_cast<TSQLTimeStampField*>(field) &&
                          !field->FieldName().contains(QLatin1String("OZELALANTANIM_"));
            FColumns.push_back(c);
        }
        if (TStatusBar* bar = Grid->StatusBar()) {
            FStatusBar = bar;
            auto* progress = new TQOProgress(bar);
            FProgress = progress;
            progress->setGeometry(230, 2, bar->width() - 232, bar->height() - 2);
            progress->SetForeColor(clBlue);
            progress->SetPosition(0);
            bool number = false;
            const int maximum = bar->PanelCount() > 1 ? bar->PanelItems(1)->Text().trimmed().toInt(&number) : 0;
            progress->SetMax(number ? maximum : 0);
            progress->SetStatement(exportTr(Grid, Statement));
            progress->show();
        }
    }

    // Holds the after-scroll handler back, starts the walk (controls off) and goes to the first record.
    void Begin()
    {
        FAfterScroll = std::move(FDataSet->AfterScroll);
        FDataSet->AfterScroll = nullptr;
        FWalk.emplace(FDataSet);
        FDataSet->First();
    }

    // May raise what the after-scroll handler raises (only when no error is on its way already).
    ~GridExportRun() noexcept(false)
    {
        delete FProgress.data();
        if (FStatusBar) {
            if (FStatusBar->PanelCount() > 0) {
                TStatusPanel* first = FStatusBar->PanelItems(0);
                first->SetText(first->Text());
            } else {
                FStatusBar->clearMessage();
            }
        }
        if (!FWalk)
            return;
        // Back on the user's record before the handler is back: it hears of the walk once, below.
        FWalk->GoBack();
        if (FDataSet && !FDataSet->AfterScroll)
            FDataSet->AfterScroll = std::move(FAfterScroll);
        FWalk.reset();
        if (!FDataSet || !FDataSet->Active() || !FDataSet->AfterScroll)
            return;
        if (std::uncaught_exceptions() == FUncaught) {
            FDataSet->AfterScroll(FDataSet);
            return;
        }
        // The export's own error goes on to the caller; the handler's would end the program here.
        try {
            FDataSet->AfterScroll(FDataSet);
        } catch (...) {
        }
    }

    GridExportRun(const GridExportRun&) = delete;
    GridExportRun& operator=(const GridExportRun&) = delete;

    const std::vector<ExportColumn>& Columns() const { return FColumns; }
    TDataSet* DataSet() const { return FDataSet; }
    bool Eof() const { return FDataSet->Eof(); }
    // False once the walk was cut short because the grid, the dataset or a column's field went away.
    bool Complete() const { return !FInterrupted; }

    // After a record was written: advances the bar, lets pending events run (when asked) and goes to the
    // next record. False at the end, or when the walk must end because something it reads went away.
    bool Next()
    {
        if (FProgress)
            FProgress->SetPosition(++FPosition);
        if (FProcessEvents) {
            QCoreApplication::processEvents();
            if (!stillThere()) {
                FInterrupted = true;
                return false;
            }
        }
        FDataSet->Next();
        return !FDataSet->Eof();
    }

private:
    bool stillThere() const
    {
        if (!FGrid || !FDataSet || !FDataSet->Active() || FGrid->DataSet() != FDataSet)
            return false;
        for (const ExportColumn& c : FColumns)
            if (c.HasField && !c.Field)
                return false;
        return true;
    }

    QPointer<TQORXDBGrid> FGrid;
    QPointer<TDataSet> FDataSet;
    QPointer<TStatusBar> FStatusBar;
    QPointer<TQOProgress> FProgress;
    std::vector<ExportColumn> FColumns;
    TDataSetNotifyEvent FAfterScroll;
    bool FProcessEvents;
    std::optional<ui::DataSetWalk> FWalk;
    bool FInterrupted = false;
    int FUncaught;
    double FPosition = 0;
};

// Walks the records, calling Row for each; false when the walk was cut short.
template <class RowWriter>
bool walkExportRows(GridExportRun& Run, RowWriter&& Row)
{
    Run.Begin();
    if (Run.Eof())
        return true;
    do {
        Row();
    } while (Run.Next());
    return Run.Complete();
}

bool gridExportReady(const TQORXDBGrid* Grid)
{
    return Grid->DataSource() && Grid->DataSet() && Grid->DataSet()->Active();
}

void createExportFolder(const QString& DosyaAdi)
{
    QDir().mkpath(QFileInfo(DosyaAdi).absolutePath());
}

// "&", "<" and ">" as entities: cell texts and captions carry no markup into a page or a mail.
QString htmlEscaped(const QString& Text)
{
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else
            out += c;
    }
    return out;
}

QByteArray utf8WithBom(const QString& Text)
{
    return QByteArray("\xEF\xBB\xBF") + Text.toUtf8();
}

// ---------------------------------------------------------------- spreadsheet text file

// A cell of the text file: line breaks (CR LF, CR, LF) become one blank each and double quotes go; with a
// password the text is enciphered; then a text that begins with "0" (string fields, or any enciphered
// text) or with "=", "+", "-" or "@" (anything but a number) is written as ="text", which the spreadsheet
// shows as the text and evaluates nothing.
QString textFileCell(QString Text, const ExportColumn& Column, const QString& Password)
{
    Text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    Text.replace(u'\r', u' ');
    Text.replace(u'\n', u' ');
    Text.remove(u'"');
    const bool enciphered = !Password.isEmpty();
    if (enciphered)
        Text = qo::MadSifrele(Text, Password);
    bool device = false;
    if (!Text.isEmpty()) {
        const QChar first = Text.front();
        device = ((Column.String || enciphered) && first == u'0') ||
                 ((!Column.Numeric || enciphered) &&
                  (first == u'=' || first == u'+' || first == u'-' || first == u'@'));
    }
    return device ? QStringLiteral("=\"") + Text + u'"' : Text;
}

void appendTextFileRow(QString& Out, const std::vector<ExportColumn>& Columns, const QString& Password)
{
    bool firstCell = true;
    auto cell = [&](const QString& Text, const ExportColumn& Column) {
        if (!firstCell)
            Out += u'\t';
        firstCell = false;
        Out += textFileCell(Text, Column, Password);
    };
    for (const ExportColumn& c : Columns) {
        if (c.TimeStamp) {
            const TDateTime value = c.Field->IsNull() ? 0 : c.Field->AsDateTime();
            const bool shown = value > 0;
            cell(shown ? FormatDateTime(FormatSettings.ShortDateFormat, value) : QString(), c);
            cell(shown ? FormatDateTime(FormatSettings.ShortTimeFormat, value) : QString(), c);
        } else {
            cell(plainCellText(c.Field), c);
        }
    }
    Out += QLatin1String("\r\n");
}

// Creates the first Base + n + ".txt" (n from 1) that no spreadsheet holds open and writes Bytes into it;
// an existing one is replaced. Returns its name.
QString writeNumberedTextFile(const QString& Base, const QByteArray& Bytes)
{
    QFile file;
    const QString name = qo::grid::CreateNumberedFile(Base, QStringLiteral(".txt"), file);
    if (file.write(Bytes) != Bytes.size() || !file.flush())
        throw EWriteError(QStringLiteral("Stream write error: %1").arg(name));
    return name;
}

QString textExportTitle(const TQORXDBGrid* Grid, const std::vector<ExportColumn>& Columns, const QString& Password)
{
    QStringList titles;
    for (const ExportColumn& c : Columns) {
        titles << c.Caption;
        if (c.TimeStamp) {
            QString time = c.Caption;
            const QString date = exportTr(Grid, QStringLiteral("Tarihi"));
            if (const qsizetype at = time.indexOf(date); at >= 0)
                time.replace(at, date.size(), exportTr(Grid, QStringLiteral("Saati")));
            titles << time;
        }
    }
    QString title = titles.join(u'\t');
    if (!Password.isEmpty())
        title += u'\t' + qo::MadSifrele(qo::grid::ExcelKontrolMetni, Password) + u'\t' +
                 qo::grid::ExcelSifreliIsareti;
    return title;
}

// ---------------------------------------------------------------- XML

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

bool isXmlNameStart(char32_t c)
{
    return (c >= u'A' && c <= u'Z') || c == u'_' || (c >= u'a' && c <= u'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isXmlNameChar(char32_t c)
{
    return isXmlNameStart(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// A field name as an element name: each character that may not stand there as "_xHHHH_" (":" too, which
// would name a namespace); an XML name stays as it is.
QString xmlElementName(const QString& Name)
{
    QString out;
    bool first = true;
    for (const char32_t c : Name.toUcs4()) {
        if (first ? isXmlNameStart(c) : isXmlNameChar(c))
            out += QString::fromUcs4(&c, 1);
        else
            out += QStringLiteral("_x%1_").arg(QString::number(uint(c), 16).toUpper().rightJustified(c > 0xFFFF ? 8 : 4, u'0'));
        first = false;
    }
    return out.isEmpty() ? QStringLiteral("_") : out;
}

// A cell text as CDATA content: characters XML forbids as U+FFFD, "]]>" split over two sections, and a carriage
// return (which a reader would read as a line feed, inside a section too) as a character reference between two.
QString xmlCData(const QString& Text)
{
    QString out;
    out.reserve(Text.size());
    for (const char32_t c : Text.toUcs4()) {
        if (isXmlChar(c))
            out += QString::fromUcs4(&c, 1);
        else
            out += QChar(0xFFFD);
    }
    out.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    out.replace(u'\r', QLatin1String("]]>&#13;<![CDATA["));
    return out;
}

// ---------------------------------------------------------------- HTML

bool rightAligned(const ExportColumn& Column)
{
    return Column.Field && Column.Field->Alignment() == taRightJustify;
}

bool centred(const ExportColumn& Column)
{
    return Column.Field && Column.Field->Alignment() == taCenter;
}

QString nbspText(const QString& Text)
{
    return htmlEscaped(Text).replace(u' ', QLatin1String("&nbsp"));
}

const QString MailCellStyle = QStringLiteral(
    "height:12px;font-family:Tahoma;font-size:12px;border-right:#000000 1px solid;border-bottom:#000000 1px solid");

} // namespace

// ---------------------------------------------------------------- the exports

void TQORXDBGrid::ExcelAktar(const QString& DosyaAdi, double, int DosyaDurum, const QString& ExcelSifreStr)
{
    if (!gridExportReady(this))
        return;
    createExportFolder(DosyaAdi);
    GridExportRun run(this, QStringLiteral("Excel e Aktarılıyor... "), true);
    if (DosyaDurum != 1 && DosyaDurum != 3)
        throw EOSError(QStringLiteral("Sınıf kayıtlı değil: Excel.Application"));

    const QString password = ExcelSifreStr.trimmed().isEmpty() ? QString() : ExcelSifreStr;
    QString text = textExportTitle(this, run.Columns(), password) + QStringLiteral("\r\n");
    if (!walkExportRows(run, [&] { appendTextFileRow(text, run.Columns(), password); }))
        return;
    text.replace(QStringLiteral("₺"), QStringLiteral("TL"));
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QString file = writeNumberedTextFile(DosyaAdi, encoder.encode(text));

    const QString calc = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (!calc.isEmpty())
        qo::grid::OpenExport(calc, {QStringLiteral("--calc"), qo::grid::CalcTextFilter, file});
    else
        qo::grid::OpenExport(QString(), {file});
}

void TQORXDBGrid::ExportToXML(const QString& DosyaAdi)
{
    if (!gridExportReady(this))
        return;
    createExportFolder(DosyaAdi);
    GridExportRun run(this, QStringLiteral("XML e Aktarılıyor..."), true);
    QStringList names;
    for (const ExportColumn& c : run.Columns())
        names << xmlElementName(c.Field ? c.Field->FieldName() : QString());

    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<ROWS>\r\n");
    const bool complete = walkExportRows(run, [&] {
        xml += QLatin1String("<ROW>\r\n");
        for (size_t i = 0; i < run.Columns().size(); ++i) {
            const QString& name = names[qsizetype(i)];
            xml += u'<' + name + QLatin1String("><![CDATA[") + xmlCData(plainCellText(run.Columns()[i].Field)) +
                   QLatin1String("]]></") + name + QLatin1String(">\r\n");
        }
        xml += QLatin1String("</ROW>\r\n");
    });
    if (!complete)
        return;
    xml += QLatin1String("</ROWS>\r\n");
    const QString file = DosyaAdi + QStringLiteral(".xml");
    rtl::saveFileAtomically(file, utf8WithBom(xml));
    qo::grid::OpenExport(QString(), {file});
}

void TQORXDBGrid::HTMLAktar(const QString& DosyaAdi)
{
    if (!gridExportReady(this))
        return;
    createExportFolder(DosyaAdi);
    GridExportRun run(this, QStringLiteral("HTML e Aktarılıyor..."), true);

    QString html = QStringLiteral(
        "<HTML>\r\n<STYLE TYPE=\"TEXT/CSS\"> TD {HEIGHT:12PX;FONT-FAMILY:TAHOMA;FONT-SIZE:12PX;BORDER-RIGHT:#000000 "
        "1px Solid;BORDER-BOTTOM:#000000 1px Solid}  .ALIGNRIGHT {TEXT-ALIGN : RIGHT} .ALIGNCENTER "
        "{TEXT-ALIGN:CENTER} </STYLE>\r\n<title>Rapor</title>\r\n<BODY>\r\n<TABLE BORDER= \"0\" CELLSPACING=\"0\" "
        "CELLPADDING=\"3\" style=\"BORDER-LEFT:#000000 1px Solid;BORDER-TOP:#000000 1px Solid\">\r\n");
    html += QLatin1String("<TR style=\"BACKGROUND=silver; color:black\">");
    for (const ExportColumn& c : run.Columns())
        html += QLatin1String("<TD><strong>") + nbspText(c.Caption) + QLatin1String("</strong></TD>");
    html += QLatin1String("</TR>\r\n");

    const bool complete = walkExportRows(run, [&] {
        QString line = QStringLiteral("<TR>");
        for (const ExportColumn& c : run.Columns()) {
            const QString text = plainCellText(c.Field);
            if (text.trimmed().isEmpty()) {
                line += QLatin1String("<TD>&nbsp</TD>");
                continue;
            }
            line += rightAligned(c) ? QLatin1String("<TD class=ALIGNRIGHT>")
                    : centred(c)    ? QLatin1String("<TD class=ALIGNCENTER>")
                                    : QLatin1String("<TD>");
            line += nbspText(text) + QLatin1String("</TD>");
        }
        line.remove(u'"');
        html += line + QLatin1String("</TR>\r\n");
    });
    if (!complete)
        return;
    html += QLatin1String("</TABLE>\r\n</BODY> </HTML>\r\n");
    const QString file = DosyaAdi + QStringLiteral(".html");
    rtl::saveFileAtomically(file, utf8WithBom(html));
    qo::grid::OpenExport(QString(), {file});
}

QString TQORXDBGrid::MailHTMLAktar()
{
    if (!gridExportReady(this))
        return QString();
    GridExportRun run(this, QStringLiteral("HTML e Aktarılıyor..."), false);
    const QString cellStart = QStringLiteral("<td style=\"") + MailCellStyle + QStringLiteral("\">");
    QString mail = QStringLiteral(
        "<html>\r\n<title>Rapor</title>\r\n<body>\r\n<table border= \"0\" cellspacing=\"0\" cellpadding=\"3\" "
        "style=\"border-left:#000000 1px solid;border-top:#000000 1px solid\">\r\n");
    mail += QLatin1String("<tr style=\"background: silver; color:black;font-weight: bold\">");
    for (const ExportColumn& c : run.Columns())
        mail += cellStart + htmlEscaped(c.Caption) + QLatin1String("</td>");
    mail += QLatin1String("</tr>\r\n");
    walkExportRows(run, [&] {
        mail += QLatin1String("<tr>");
        for (const ExportColumn& c : run.Columns()) {
            const QString text = plainCellText(c.Field);
            if (text.trimmed().isEmpty()) {
                mail += cellStart + QLatin1String(" </td>");
                continue;
            }
            mail += rightAligned(c) ? QStringLiteral("<td style=\"text-align:right;") + MailCellStyle + QLatin1String("\">")
                    : centred(c)    ? QStringLiteral("<td style=\"text-align:center;") + MailCellStyle + QLatin1String("\">")
                                    : cellStart;
            mail += htmlEscaped(text) + QLatin1String(" </td>");
        }
        mail += QLatin1String("\r\n");
    });
    mail += QLatin1String("</table></body> </html>\r\n");
    return mail;
}
