#include "QRListReport.h"

#include "Application.h"
#include "AtomicFile.h"
#include "Buttons.h"
#include "DataSet.h"
#include "DataSetWalk.h"
#include "Field.h"
#include "FieldKinds.h"
#include "FileDialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

#include <array>
#include <numeric>

namespace {

QString listReportCellText(const TField* Field)
{
    QString text = Field->IsBlob() ? Field->AsString() : Field->DisplayText();
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    text.replace(u'\t', u' ');
    return text;
}

bool isListReportNumber(const TField* Field)
{
    return qobject_cast<const TNumericField*>(Field) != nullptr;
}

QString csvCell(QString Text, bool Number)
{
    if (!Number && !Text.isEmpty() &&
        (Text.front() == u'=' || Text.front() == u'+' || Text.front() == u'-' || Text.front() == u'@'))
        Text.prepend(u'\'');
    if (Text.contains(u',') || Text.contains(u'"') || Text.contains(u'\r') || Text.contains(u'\n'))
        return u'"' + Text.replace(QLatin1String("\""), QLatin1String("\"\"")) + u'"';
    return Text;
}

// Text cut to Chars characters, its last one an ellipsis when something was cut.
QString cutWithEllipsis(const QString& Text, int Chars)
{
    if (Text.size() <= Chars)
        return Text;
    return Text.left(std::max(0, Chars - 1)) + QChar(0x2026);
}

// What a spreadsheet shows for a number its column cannot hold: the cell filled with "#".
QString numberTooWide(const QFontMetrics& Metrics, int Width)
{
    const int mark = std::max(1, Metrics.horizontalAdvance(u'#'));
    return QString(std::max(0, Width / mark), u'#');
}

QFont listReportFont(int PointSize, QPaintDevice* Device)
{
    QFont font(QApplication::font(), Device);
    font.setPointSize(PointSize);
    return font;
}

// A title broken at blanks into lines of at most Width; a word wider than that stands on a line of its own, cut
// with an ellipsis. One empty line for an empty title.
QStringList wrappedTitle(const QString& Title, const QFontMetrics& Metrics, int Width)
{
    QStringList lines;
    QString line;
    for (const QString& word : Title.simplified().split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && Metrics.horizontalAdvance(longer) > Width) {
            lines << Metrics.elidedText(line, Qt::ElideRight, Width);
            line = word;
        } else {
            line = longer;
        }
    }
    lines << Metrics.elidedText(line, Qt::ElideRight, Width);
    return lines;
}

// Adds Amount (a negative one takes it away) to the widths in proportion to the shares, in whole pixels that sum
// to Amount; a column without a share keeps its width.
void shareOut(std::vector<int>& Widths, const std::vector<qint64>& Shares, qint64 Amount)
{
    const qint64 all = std::accumulate(Shares.begin(), Shares.end(), qint64(0));
    if (all <= 0)
        return;
    qint64 given = 0, before = 0;
    for (size_t c = 0; c < Widths.size(); ++c) {
        if (Shares[c] <= 0)
            continue;
        before += Shares[c];
        const qint64 target = Amount * before / all;
        Widths[c] += int(target - given);
        given = target;
    }
}

// What a column's title asks on a page: the width of the whole title on one line, of its widest word, of its
// first word (the title then wrapped), each with the cell's gap.
enum TitleNeed { WholeTitle, WidestWord, FirstWord, TitleNeeds };

using TitleNeedsOfColumns = std::vector<std::array<int, TitleNeeds>>;

// Shares the room a page PageWidth wide leaves beside the columns First to Last - 1 among those short of the
// need Need of their titles, in proportion to what each lacks (less than they lack together, or the need fits).
void shareRoomForTitles(std::vector<int>& Widths, size_t First, size_t Last, int PageWidth,
                        const TitleNeedsOfColumns& Needs, TitleNeed Need)
{
    qint64 used = 0;
    std::vector<qint64> lacking(Widths.size(), 0);
    for (size_t c = First; c < Last; ++c) {
        used += Widths[c];
        lacking[c] = std::max(0, Needs[c][Need] - Widths[c]);
    }
    if (used < PageWidth)
        shareOut(Widths, lacking, PageWidth - used);
}

// Widens the columns First to Last - 1 for their titles without narrowing any, to the first kind of need that a
// page PageWidth wide holds for them all, the room then left going to the columns short of the kind before;
// false (and nothing changed) when the page holds none.
bool widenToTitles(std::vector<int>& Widths, size_t First, size_t Last, int PageWidth,
                   const TitleNeedsOfColumns& Needs)
{
    for (int need = WholeTitle; need < TitleNeeds; ++need) {
        qint64 wanted = 0;
        for (size_t c = First; c < Last; ++c)
            wanted += std::max(Widths[c], Needs[c][size_t(need)]);
        if (wanted <= PageWidth) {
            for (size_t c = First; c < Last; ++c)
                Widths[c] = std::max(Widths[c], Needs[c][size_t(need)]);
            if (need > WholeTitle)
                shareRoomForTitles(Widths, First, Last, PageWidth, Needs, TitleNeed(need - 1));
            return true;
        }
    }
    return false;
}

} // namespace

TQRListReport TQRListReport::Build(TDataSet* DataSet, const QStringList& FieldNames, int CharWidth,
                                   const QString& Title)
{
    TQRListReport report;
    report.Title = Title;
    std::vector<TField*> fields;
    for (const QString& name : FieldNames) {
        TField* field = DataSet->FieldByName(name);
        fields.push_back(field);
        report.Columns.push_back({field->DisplayLabel(), field->DisplayWidth() * CharWidth, field->DisplayWidth(),
                                  isListReportNumber(field)});
    }
    const ui::DataSetWalk walk(DataSet);
    DataSet->First();
    while (!DataSet->Eof()) {
        QStringList row;
        for (const TField* field : fields)
            row << listReportCellText(field);
        report.Rows.push_back(row);
        DataSet->Next();
    }
    return report;
}

void TQRListReport::SetUpPrinter(QPrinter& Printer)
{
    Printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                                      QPageLayout::Millimeter));
}

void TQRListReport::Print(QPrinter& Printer) const
{
    const double scale = Printer.logicalDpiX() / 96.0;
    const QFont font = listReportFont(FontSize, &Printer);
    const QFontMetrics metrics(font, &Printer);
    QFont headerFont = font;
    headerFont.setBold(true);
    const QFontMetrics headerMetrics(headerFont, &Printer);
    const auto pageWidthOf = [&Printer](const QPageLayout& Layout) {
        return std::max(0, Layout.paintRectPixels(Printer.resolution()).width());
    };
    ColumnLayout layout = LayOutColumns(metrics, headerMetrics, scale, pageWidthOf(Printer.pageLayout()));
    if (!layout.OnePage() && Printer.pageLayout().orientation() == QPageLayout::Portrait) {
        QPageLayout landscape = Printer.pageLayout();
        landscape.setOrientation(QPageLayout::Landscape);
        Printer.setPageOrientation(QPageLayout::Landscape);
        layout = LayOutColumns(metrics, headerMetrics, scale, pageWidthOf(landscape));
    }

    QPainter painter(&Printer);
    if (!painter.isActive())
        return;
    const QRect page(QPoint(0, 0), Printer.pageLayout().paintRectPixels(Printer.resolution()).size());
    QFont titleFont = listReportFont(FontSize + 4, &Printer);
    titleFont.setBold(true);
    const int line = metrics.height();
    const int gap = std::max(1, int(2 * scale));
    const std::vector<int>& widths = layout.Widths;
    const auto drawCell = [&](const QRect& Cell, const QString& Text, size_t Column) {
        painter.save();
        painter.setClipRect(Cell);
        const int flags = int(Qt::TextSingleLine) | int(Qt::AlignVCenter) |
                          int(Columns[Column].Number ? Qt::AlignRight : Qt::AlignLeft);
        painter.drawText(Cell, flags, Text);
        painter.restore();
    };
    const auto drawRow = [&](const QStringList& Cells, int Y, size_t First, size_t Last) {
        int x = 0;
        for (size_t c = First; c < Last; ++c) {
            const QRect cell(x, Y, std::max(0, widths[c] - gap), line);
            // A number is shown whole or, wider than a page, as "###"; a text cut with an ellipsis.
            QString text = Cells.value(qsizetype(c));
            if (Columns[c].Number) {
                if (metrics.horizontalAdvance(text) > cell.width())
                    text = numberTooWide(metrics, cell.width());
            } else {
                text = metrics.elidedText(text, Qt::ElideRight, cell.width());
            }
            drawCell(cell, text, c);
            x += widths[c];
        }
    };
    const int titleHeight = QFontMetrics(titleFont, &Printer).height();
    for (size_t band = 0; band < layout.Bands.size(); ++band) {
        const size_t first = layout.Bands[band];
        const size_t last = band + 1 < layout.Bands.size() ? layout.Bands[band + 1] : Columns.size();
        // The header row: every title wrapped in its column, the last lines of all of them on the header's last
        // line, above the rule.
        std::vector<QStringList> titles;
        int titleLines = 1;
        for (size_t c = first; c < last; ++c) {
            titles.push_back(wrappedTitle(Columns[c].Caption, headerMetrics, std::max(0, widths[c] - gap)));
            titleLines = std::max(titleLines, int(titles.back().size()));
        }
        auto drawHeader = [&](int Y) {
            painter.setFont(headerFont);
            int x = 0;
            for (size_t c = first; c < last; ++c) {
                const QStringList& lines = titles[c - first];
                const int top = Y + (titleLines - int(lines.size())) * line;
                for (int i = 0; i < int(lines.size()); ++i)
                    drawCell(QRect(x, top + i * line, std::max(0, widths[c] - gap), line), lines[i], c);
                x += widths[c];
            }
            const int bottom = Y + titleLines * line;
            painter.drawLine(0, bottom, page.width(), bottom);
            painter.setFont(font);
            return bottom + gap;
        };
        if (band > 0)
            Printer.newPage();
        painter.setFont(titleFont);
        painter.drawText(QRect(0, 0, page.width(), titleHeight), Qt::AlignHCenter | Qt::AlignVCenter, Title);
        int y = drawHeader(titleHeight + line);
        for (const QStringList& row : Rows) {
            if (y + line > page.height()) {
                Printer.newPage();
                y = drawHeader(0);
            }
            drawRow(row, y, first, last);
            y += line;
        }
    }
}

QByteArray TQRListReport::Csv() const
{
    QString out;
    QStringList header;
    for (const Column& c : Columns)
        header << csvCell(c.Caption, false);
    out += header.join(u',') + QLatin1String("\r\n");
    for (const QStringList& row : Rows) {
        QStringList cells;
        for (size_t c = 0; c < Columns.size(); ++c)
            cells << csvCell(row.value(qsizetype(c)), Columns[c].Number);
        out += cells.join(u',') + QLatin1String("\r\n");
    }
    return out.toUtf8();
}

TQRListReport::ColumnLayout TQRListReport::LayOutColumns(const QFontMetrics& Metrics,
                                                         const QFontMetrics& TitleMetrics, double Scale,
                                                         int PageWidth) const
{
    const int gap = std::max(1, int(2 * Scale));
    PageWidth = std::max(1, PageWidth);
    ColumnLayout layout;
    layout.Bands = {0};
    std::vector<int>& widths = layout.Widths;
    TitleNeedsOfColumns needs;
    const auto withGap = [gap](int Width) { return Width > 0 ? Width + gap + 1 : 0; };
    for (size_t c = 0; c < Columns.size(); ++c) {
        int width = int(Columns[c].Width * Scale);
        if (Columns[c].Number)
            for (const QStringList& row : Rows)
                width = std::max(width, Metrics.horizontalAdvance(row.value(qsizetype(c))) + gap + 1);
        widths.push_back(width);
        const QStringList words = Columns[c].Caption.simplified().split(u' ', Qt::SkipEmptyParts);
        int widestWord = 0;
        for (const QString& word : words)
            widestWord = std::max(widestWord, TitleMetrics.horizontalAdvance(word));
        needs.push_back({withGap(TitleMetrics.horizontalAdvance(words.join(u' '))), withGap(widestWord),
                         withGap(words.isEmpty() ? 0 : TitleMetrics.horizontalAdvance(words.first()))});
    }
    const auto sum = [](const std::vector<int>& Widths) {
        return std::accumulate(Widths.begin(), Widths.end(), qint64(0));
    };
    // The page holds the columns as they are: the titles take the room it leaves.
    if (sum(widths) <= PageWidth) {
        if (!widenToTitles(widths, 0, Columns.size(), PageWidth, needs))
            shareRoomForTitles(widths, 0, Columns.size(), PageWidth, needs, FirstWord);
        return layout;
    }
    // The text columns give up what is missing, each in proportion to what it can give above three characters
    // and an ellipsis: first as far as every title keeps its widest word, else its first word, else down to
    // those three characters.
    const int narrowest = Metrics.horizontalAdvance(QStringLiteral("WWW") + QChar(0x2026)) + gap;
    for (const int need : {int(WidestWord), int(FirstWord), int(TitleNeeds)}) {
        std::vector<int> wanted = widths;
        std::vector<qint64> canGive(Columns.size(), 0);
        qint64 least = 0;
        for (size_t c = 0; c < Columns.size(); ++c) {
            const int title = need < TitleNeeds ? needs[c][size_t(need)] : 0;
            wanted[c] = std::max(widths[c], title);
            const int floor = Columns[c].Number ? wanted[c] : std::max(std::min(widths[c], narrowest), title);
            canGive[c] = wanted[c] - floor;
            least += floor;
        }
        if (least > PageWidth)
            continue;
        shareOut(wanted, canGive, PageWidth - sum(wanted));
        widths = wanted;
        return layout;
    }
    // Too wide even so: every column keeps its width (none wider than the page) and the columns run on over
    // further pages, as many on each as it holds; on each page the titles take the room left.
    int x = 0;
    for (size_t c = 0; c < Columns.size(); ++c) {
        widths[c] = std::min(widths[c], PageWidth);
        if (x > 0 && x + widths[c] > PageWidth) {
            layout.Bands.push_back(c);
            x = 0;
        }
        x += widths[c];
    }
    for (size_t band = 0; band < layout.Bands.size(); ++band) {
        const size_t first = layout.Bands[band];
        const size_t last = band + 1 < layout.Bands.size() ? layout.Bands[band + 1] : Columns.size();
        if (!widenToTitles(widths, first, last, PageWidth, needs))
            shareRoomForTitles(widths, first, last, PageWidth, needs, FirstWord);
    }
    return layout;
}

QString TQRListReport::PlainText() const
{
    // A number column widens to its widest value; a text longer than its column is cut with an ellipsis.
    std::vector<int> chars;
    for (size_t c = 0; c < Columns.size(); ++c) {
        chars.push_back(std::max(1, Columns[c].Chars));
        if (Columns[c].Number)
            for (const QStringList& row : Rows)
                chars[c] = std::max(chars[c], int(row.value(qsizetype(c)).size()));
    }
    auto line = [this, &chars](const QStringList& Cells, bool Header) {
        QStringList padded;
        for (size_t c = 0; c < Columns.size(); ++c) {
            QString text = Cells.value(qsizetype(c));
            if (!Columns[c].Number || Header)
                text = cutWithEllipsis(text, chars[c]);
            padded << (Columns[c].Number ? text.rightJustified(chars[c]) : text.leftJustified(chars[c]));
        }
        return padded.join(u' ').trimmed() + QLatin1String("\r\n");
    };
    QString out = Title + QLatin1String("\r\n");
    QStringList captions;
    for (const Column& c : Columns)
        captions << c.Caption;
    out += line(captions, true);
    for (const QStringList& row : Rows)
        out += line(row, false);
    return out;
}

void TQRListReport::SaveToFile(const QString& FileName) const
{
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    if (suffix == QLatin1String("csv")) {
        rtl::saveFileAtomically(FileName, Csv());
    } else if (suffix == QLatin1String("txt")) {
        rtl::saveFileAtomically(FileName, PlainText().toUtf8());
    } else {
        QPrinter printer(QPrinter::HighResolution);
        SetUpPrinter(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(FileName);
        Print(printer);
    }
}

// ---------------------------------------------------------------- the preview window

TQRPreviewF::TQRPreviewF(QObject* AOwner) : TForm(AOwner), FPrinter(new QPrinter(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("QRPreviewF"));
    SetCaption(QStringLiteral("Ön İzleme"));
    SetPosition(poScreenCenter);
    TQRListReport::SetUpPrinter(*FPrinter);
    Preview = new QPrintPreviewWidget(FPrinter, this);
    Preview->setObjectName(QStringLiteral("Preview"));
    const auto button = [this](const char* Name, const QString& Caption) {
        auto* b = new TButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setText(Caption);
        return b;
    };
    Yazdir = button("Yazdir", QStringLiteral("Yazdır"));
    Kaydet = button("Kaydet", QStringLiteral("Kaydet"));
    Kapat = button("Kapat", QStringLiteral("Kapat"));
    Kapat->SetModalResult(mrOk);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Yazdir);
    buttons->addWidget(Kaydet);
    buttons->addStretch();
    buttons->addWidget(Kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(Preview, 1);
    resize(760, 820);

    ui::Connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* Printer) {
        if (FReport)
            FReport->Print(*Printer);
    });
    ui::Connect(Yazdir, &QPushButton::clicked, this, [this] { YazdirClick(Yazdir); });
    ui::Connect(Kaydet, &QPushButton::clicked, this, [this] { KaydetClick(Kaydet); });
}

TQRPreviewF::~TQRPreviewF()
{
    delete Preview;
    delete FPrinter;
}

void TQRPreviewF::SetReport(const TQRListReport* Report)
{
    FReport = Report;
    Preview->updatePreview();
}

void TQRPreviewF::YazdirClick(QObject*)
{
    if (!FReport)
        return;
    QPrinter printer(QPrinter::HighResolution);
    TQRListReport::SetUpPrinter(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        FReport->Print(printer);
}

void TQRPreviewF::KaydetClick(QObject*)
{
    if (!FReport)
        return;
    TSaveDialog dialog;
    dialog.SetFilter(QStringLiteral("PDF (*.pdf)|*.pdf|CSV (*.csv)|*.csv|Metin (*.txt)|*.txt"));
    if (dialog.Execute())
        FReport->SaveToFile(dialog.FileName());
}
