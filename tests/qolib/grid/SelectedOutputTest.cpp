// The selected-columns output dialog over a grid on a memory table: the lists, the widths it gives the fields,
// the transfers, and the list report's preview saved as PDF (read by pdfinfo and pdftotext) and as CSV.

#include "Qo_SecCiktiU.h"
#include "QORXDBGrid.h"
#include "QRListReport.h"

#include "Buttons.h"
#include "DataSource.h"
#include "Field.h"
#include "FieldKinds.h"
#include "FileDialogSupport.h"
#include "Forms.h"
#include "MemoryDataSet.h"
#include "ModalFormWatch.h"
#include "PersistentFields.h"
#include "QoGenelU.h"
#include "ScopedDialogSeam.h"
#include "TestSupport.h"
#include "xls/XlsReaders.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// A grid over ZAMAN, TUTAR, ADI and BEDEL (field order not alphabetical); the grid shows ADI (width 150) and
// TUTAR (width 97); ZAMAN and BEDEL have no column.
struct OutputGrid {
    testing_support::TempDir dir;
    TJvMemoryData table;
    TDataSource source;
    std::unique_ptr<TForm> form = std::make_unique<TForm>();
    TQORXDBGrid* grid = nullptr;
    TField *zaman, *tutar, *adi, *bedel;

    explicit OutputGrid(int Rows)
    {
        zaman = addPersistentField<TStringField>(table, "ZAMAN", 10);
        tutar = addPersistentField<TIntegerField>(table, "TUTAR");
        adi = addPersistentField<TStringField>(table, "ADI", 40);
        bedel = addPersistentField<TIntegerField>(table, "BEDEL");
        bedel->SetDisplayWidth(17);
        table.Open();
        for (int i = 1; i <= Rows; ++i) {
            table.Append();
            adi->SetAsString(i == 1 ? QStringLiteral("Demir, Ali") : i == 2 ? QStringLiteral("=1+1")
                                                                            : QStringLiteral("Kişi %1").arg(i));
            tutar->SetAsInteger(i * 10);
            bedel->SetAsInteger(i);
            table.Post();
        }
        table.First();
        source.SetDataSet(&table);
        auto* layout = new QVBoxLayout(form.get());
        grid = new TQORXDBGrid(form.get());
        layout->addWidget(grid);
        for (auto [name, width] : {std::pair{"ADI", 150}, std::pair{"TUTAR", 97}}) {
            TColumn* column = grid->Columns()->Add();
            column->SetFieldName(QString::fromLatin1(name));
            column->SetWidth(width);
        }
        grid->SetDataSource(&source);
        grid->Loaded();
    }
    // Runs SeciliCikti and Answer on the dialog once it shows; fails when it does not.
    void withDialog(const std::function<void(TQo_SecCiktiF*)>& Answer)
    {
        testing_support::ModalFormWatch watch(
            [] { return qobject_cast<TQo_SecCiktiF*>(QApplication::activeModalWidget()); },
            [&](QWidget* Form) { Answer(qobject_cast<TQo_SecCiktiF*>(Form)); }, 30000);
        grid->SeciliCikti();
        EXPECT_TRUE(watch.answered());
    }
};

QStringList items(const QListWidget* List)
{
    QStringList texts;
    for (int i = 0; i < List->count(); ++i)
        texts << List->item(i)->text();
    return texts;
}

void select(QListWidget* List, const QStringList& Texts)
{
    List->clearSelection();
    for (int i = 0; i < List->count(); ++i)
        if (Texts.contains(List->item(i)->text())) {
            List->setCurrentRow(i, QItemSelectionModel::Select);
        }
}

// Runs Call, closing every modal T that shows meanwhile (so that none blocks it); true when one showed.
template <class T>
bool showsModal(const std::function<void()>& Call)
{
    bool shown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* form = qobject_cast<T*>(QApplication::activeModalWidget())) {
            shown = true;
            form->close();
        }
    });
    closer.start(20);
    Call();
    return shown;
}

// The enabled state of ">", ">>", "<", "<<".
QList<bool> buttonStates(const TQo_SecCiktiF* D)
{
    return {D->IncludeBtn->isEnabled(), D->IncAllBtn->isEnabled(), D->ExcludeBtn->isEnabled(),
            D->ExAllBtn->isEnabled()};
}

} // namespace

TEST(SelectedOutput, TheListsTransfersAndWidthsFollowTheGrid)
{
    OutputGrid g(3);
    const int a = QFontMetrics(g.grid->font()).averageCharWidth();
    g.withDialog([&](TQo_SecCiktiF* d) {
        EXPECT_EQ(items(d->SrcList), (QStringList{"ADI", "BEDEL", "TUTAR", "ZAMAN"}));
        EXPECT_TRUE(items(d->DstList).isEmpty());
        EXPECT_EQ(buttonStates(d), (QList<bool>{true, true, false, false}));
        EXPECT_EQ(d->IncludeBtn->toolTip(), QStringLiteral("Seçili alanı sağ tarafa aktar"));
        EXPECT_EQ(d->Label1->text(),
                  QStringLiteral("  Not Alan Uzunlukları, Tabloda ayarlanan uzunluktan \n  otomatik olarak alınır."));
        EXPECT_EQ(d->SrcList->palette().color(QPalette::Base), QColor(255, 255, 210));

        // One step per row: the action, the chosen list and the available list afterwards, the buttons.
        struct Step {
            const char* Name;
            std::function<void()> Act;
            QStringList Chosen;
            QStringList Available;
            QList<bool> Buttons;
        };
        const QList<Step> steps{
            {"> with TUTAR and ADI selected", [&] { select(d->SrcList, {"TUTAR", "ADI"}); d->IncludeBtn->click(); },
             {"ADI", "TUTAR"}, {"BEDEL", "ZAMAN"}, {true, true, true, true}},
            {"< with ADI", [&] { select(d->DstList, {"ADI"}); d->ExcludeBtn->click(); },
             {"TUTAR"}, {"ADI", "BEDEL", "ZAMAN"}, {true, true, true, true}},
            {"> with ZAMAN then ADI", [&] { select(d->SrcList, {"ZAMAN"}); d->IncludeBtn->click();
                                            select(d->SrcList, {"ADI"}); d->IncludeBtn->click(); },
             {"TUTAR", "ZAMAN", "ADI"}, {"BEDEL"}, {true, true, true, true}},
            {">>", [&] { d->IncAllBtn->click(); }, {"TUTAR", "ZAMAN", "ADI", "BEDEL"}, {}, {false, false, true, true}},
            {"<<", [&] { d->ExAllBtn->click(); }, {}, {"ADI", "BEDEL", "TUTAR", "ZAMAN"}, {true, true, false, false}},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(s.Name);
            s.Act();
            EXPECT_EQ(items(d->DstList), s.Chosen);
            EXPECT_EQ(items(d->SrcList), s.Available);
            EXPECT_EQ(buttonStates(d), s.Buttons);
        }
        // Esc closes: the watch would fail the test and close the dialog itself otherwise.
        EXPECT_EQ(d->EscAction->shortcut(), QKeySequence(Qt::Key_Escape));
        d->EscAction->trigger();
    });
    EXPECT_EQ(g.adi->DisplayWidth(), (150 + a / 2 - 3) / a);
    EXPECT_EQ(g.tutar->DisplayWidth(), (97 + a / 2 - 3) / a);
    EXPECT_EQ(g.bedel->DisplayWidth(), 17) << "a field without a column keeps its width";
}

TEST(SelectedOutput, APreviewWithoutAChosenFieldShowsTheMessageOnly)
{
    OutputGrid g(3);
    ScopedDialogSeam seam;
    bool previewShown = true;
    g.withDialog([&](TQo_SecCiktiF* d) {
        previewShown = showsModal<TQRPreviewF>([&] { d->BitBtn2->click(); });
        d->Close();
    });
    EXPECT_FALSE(previewShown);
    EXPECT_EQ(seam.texts(), QStringList{"Seçili çıktı için en az 1 alan seçilmelidir"});
    EXPECT_FALSE(g.table.ControlsDisabled());
}

TEST(SelectedOutput, ThePreviewSavesTheListAsPdfCsvAndText)
{
    OutputGrid g(300);
    const QString pdf = g.dir.file(QStringLiteral("liste.pdf"));
    const QString csv = g.dir.file(QStringLiteral("liste.csv"));
    const QString txt = g.dir.file(QStringLiteral("liste.txt"));
    bool controlsDisabledMeanwhile = false;
    g.withDialog([&](TQo_SecCiktiF* d) {
        select(d->SrcList, {"ADI"});
        d->IncludeBtn->click();
        select(d->SrcList, {"TUTAR"});
        d->IncludeBtn->click();
        testing_support::ModalFormWatch preview(
            [] { return qobject_cast<TQRPreviewF*>(QApplication::activeModalWidget()); },
            [&](QWidget* Form) {
                auto* p = qobject_cast<TQRPreviewF*>(Form);
                controlsDisabledMeanwhile = g.table.ControlsDisabled();
                for (const QString& target : {pdf, csv, txt}) {
                    testing_support::ModalFormWatch save(
                        [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
                        [&](QWidget* D) {
                            auto* dialog = qobject_cast<QFileDialog*>(D);
                            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
                            testing_support::typeFileNameAndAccept(*dialog, target);
                        },
                        20000);
                    p->Kaydet->click();
                    EXPECT_TRUE(save.answered());
                }
                p->Kapat->click();
            },
            60000);
        d->BitBtn2->click();
        EXPECT_TRUE(preview.answered());
        d->Close();
    });
    EXPECT_TRUE(controlsDisabledMeanwhile);
    EXPECT_FALSE(g.table.ControlsDisabled());

    QString expectedCsv = QStringLiteral("ADI,TUTAR\r\n\"Demir, Ali\",10\r\n'=1+1,20\r\n");
    for (int i = 3; i <= 300; ++i)
        expectedCsv += QStringLiteral("Kişi %1,%2\r\n").arg(i).arg(i * 10);
    EXPECT_EQ(QString::fromUtf8(testing_support::readBytes(csv)), expectedCsv);

    // The text: the title, then the header and one line per record in fixed columns, the amounts right-aligned
    // under their title; cells as they are (no quoting or guard).
    QStringList textLines = QString::fromUtf8(testing_support::readBytes(txt)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(textLines.size(), 1 + 1 + 300 + 1);
    EXPECT_TRUE(textLines.takeLast().isEmpty()) << "every line ends with CR LF";
    EXPECT_EQ(textLines.takeFirst(), QStringLiteral("Liste"));
    const QString header = textLines.first();
    EXPECT_TRUE(header.startsWith(QStringLiteral("ADI ")) && header.endsWith(QStringLiteral(" TUTAR")))
        << header.toStdString();
    for (int i = 1; i <= 300; ++i) {
        const QString& line = textLines[i];
        const QString name = i == 1 ? QStringLiteral("Demir, Ali") : i == 2 ? QStringLiteral("=1+1")
                                                                             : QStringLiteral("Kişi %1").arg(i);
        EXPECT_TRUE(line.startsWith(name + u' ')) << line.toStdString();
        EXPECT_TRUE(line.endsWith(u' ' + QString::number(i * 10))) << line.toStdString();
        EXPECT_EQ(line.size(), header.size()) << line.toStdString();
    }

    bool ok = false;
    const QString info = QString::fromUtf8(xls_readers::runReader(QStringLiteral("pdfinfo"), {pdf}, 30000, ok));
    ASSERT_TRUE(ok);
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch());
    EXPECT_TRUE(info.contains(QStringLiteral("A4"))) << qPrintable(info);
    const QString text = QString::fromUtf8(
        xls_readers::runReader(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, 30000, ok));
    ASSERT_TRUE(ok);
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        lines << line.simplified();
    EXPECT_EQ(lines.value(0), QStringLiteral("Liste"));
    // The header row on every page, the chosen fields in their order on one line; every record on a line.
    const int pageCount = pages.captured(1).toInt();
    EXPECT_EQ(lines.count(QStringLiteral("ADI TUTAR")), pageCount);
    EXPECT_GE(pageCount, 3) << "300 lines at size 8 take several A4 pages";
    EXPECT_LE(pageCount, 6);
    for (int i = 3; i <= 300; ++i)
        EXPECT_TRUE(lines.contains(QStringLiteral("Kişi %1 %2").arg(i).arg(i * 10))) << i;
}

// "Yazdır" runs the system's print dialog (Qt's own here); printing to a file gives the pages the preview shows,
// and a cancelled dialog prints nothing.
TEST(SelectedOutput, ThePreviewPrintsThroughThePrintDialog)
{
    OutputGrid g(120);
    const TQRListReport report =
        TQRListReport::Build(&g.table, {QStringLiteral("ADI"), QStringLiteral("TUTAR")}, 7, QStringLiteral("Liste"));
    const QString printed = g.dir.file(QStringLiteral("yazdirilan.pdf"));
    const QString cancelled = g.dir.file(QStringLiteral("iptal.pdf"));
    std::unique_ptr<TQRPreviewF> preview(ui::CreateForm<TQRPreviewF>());
    preview->SetReport(&report);
    int previewPages = -1;
    testing_support::ModalFormWatch shown(
        [&preview] { return QApplication::activeModalWidget() == preview.get() ? preview.get() : nullptr; },
        [&](QWidget*) {
            previewPages = preview->Preview->pageCount();
            for (const QString& target : {printed, cancelled}) {
                testing_support::ModalFormWatch print(
                    [] { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); },
                    [&](QWidget* D) {
                        auto* dialog = qobject_cast<QPrintDialog*>(D);
                        // Printing to a file, as a user picks it in the dialog's printer list.
                        auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
                        ASSERT_TRUE(printers);
                        printers->setCurrentIndex(printers->count() - 1);
                        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
                        ASSERT_TRUE(name);
                        name->setText(target);
                        if (target == printed)
                            dialog->accept();
                        else
                            dialog->reject();
                    },
                    20000);
                preview->Yazdir->click();
                EXPECT_TRUE(print.answered());
            }
            preview->Kapat->click();
        },
        60000);
    preview->ShowModal();
    ASSERT_TRUE(shown.answered());
    EXPECT_FALSE(QFile::exists(cancelled));

    bool ok = false;
    const QString info = QString::fromUtf8(xls_readers::runReader(QStringLiteral("pdfinfo"), {printed}, 30000, ok));
    ASSERT_TRUE(ok) << "nothing printed";
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_EQ(pages.captured(1).toInt(), previewPages);
    EXPECT_GE(previewPages, 2);
    const QString text = QString::fromUtf8(xls_readers::runReader(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printed, QStringLiteral("-")}, 30000, ok));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(text.contains(QStringLiteral("Kişi 120"))) << "the last record is printed";
    EXPECT_EQ(text.simplified().section(u' ', 0, 0), QStringLiteral("Liste"));
}

TEST(SelectedOutput, NothingWithoutADataSource)
{
    OutputGrid g(1);
    g.grid->SetDataSource(nullptr);
    EXPECT_FALSE(showsModal<TQo_SecCiktiF>([&] { g.grid->SeciliCikti(); }));
}

namespace {

// The PDF's text as pdftotext lays it out, one simplified line each.
QStringList pdfLines(const QString& Pdf)
{
    bool ok = false;
    const QString text = QString::fromUtf8(xls_readers::runReader(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), Pdf, QStringLiteral("-")}, 30000, ok));
    EXPECT_TRUE(ok) << "pdftotext read no " << Pdf.toStdString();
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    return lines;
}

} // namespace

// A number wider than its column never loses digits: the column widens, in the text save and on the page; a
// text wider than its column is cut with an ellipsis.
TEST(SelectedOutput, NumbersKeepEveryDigitAndTextsEndInAnEllipsis)
{
    testing_support::pinTurkishFormatSettings();
    testing_support::TempDir dir;
    TJvMemoryData table;
    TField* aciklama = addPersistentField<TStringField>(table, "ACIKLAMA", 40);
    auto* tutar = addPersistentField<TFloatField>(table, "TUTAR");
    aciklama->SetDisplayWidth(8);
    tutar->SetDisplayWidth(6);
    tutar->SetDisplayFormat(QStringLiteral("#,##0.00"));
    table.Open();
    for (const auto& [text, amount] : {std::pair{"Çok uzun bir açıklama", 1234567.89}, std::pair{"Kısa", 5.0}}) {
        table.Append();
        aciklama->SetAsString(QString::fromUtf8(text));
        tutar->SetAsFloat(amount);
        table.Post();
    }
    const TQRListReport report =
        TQRListReport::Build(&table, {QStringLiteral("ACIKLAMA"), QStringLiteral("TUTAR")}, 7, QStringLiteral("Liste"));

    const QString txt = dir.file(QStringLiteral("liste.txt"));
    report.SaveToFile(txt);
    EXPECT_EQ(QString::fromUtf8(testing_support::readBytes(txt)),
              QStringLiteral("Liste\r\n"
                             "ACIKLAMA        TUTAR\r\n"
                             "Çok uzu… 1.234.567,89\r\n"
                             "Kısa             5,00\r\n"));

    const QString pdf = dir.file(QStringLiteral("liste.pdf"));
    report.SaveToFile(pdf);
    const QStringList lines = pdfLines(pdf);
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines[2].section(u' ', -1), QStringLiteral("1.234.567,89"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Çok"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(QChar(0x2026))) << lines[2].toStdString();
    EXPECT_FALSE(lines[2].contains(QStringLiteral("açıklama"))) << lines[2].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("Kısa 5,00"));
}

namespace {

// The page count and whether the pages lie in landscape, as pdfinfo reads them.
std::pair<int, bool> pdfPages(const QString& Pdf)
{
    bool ok = false;
    const QString info = QString::fromUtf8(xls_readers::runReader(QStringLiteral("pdfinfo"), {Pdf}, 30000, ok));
    EXPECT_TRUE(ok) << "pdfinfo read no " << Pdf.toStdString();
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(info);
    EXPECT_TRUE(pages.hasMatch() && size.hasMatch()) << info.toStdString();
    return {pages.captured(1).toInt(), size.captured(1).toDouble() > size.captured(2).toDouble()};
}

} // namespace

// Chosen columns wider than the page all show, with every digit: text columns give up width first (an
// ellipsis), then the page turns to landscape, then the columns run on over further pages, each run with the
// title and every page with its header row; the preview shows the pages the PDF holds.
TEST(SelectedOutput, EveryChosenColumnShowsOnAPageTooNarrowForThem)
{
    testing_support::pinTurkishFormatSettings();
    testing_support::TempDir dir;

    // A 250-character path, then a number; a wide description before an amount and a count.
    TJvMemoryData table;
    TField* yol = addPersistentField<TStringField>(table, "YOL", 250);
    TField* aciklama = addPersistentField<TStringField>(table, "ACIKLAMA", 200);
    auto* tutar = addPersistentField<TFloatField>(table, "TUTAR");
    TField* adet = addPersistentField<TIntegerField>(table, "ADET");
    yol->SetDisplayLabel(QStringLiteral("Yol"));
    aciklama->SetDisplayLabel(QStringLiteral("Açıklama"));
    tutar->SetDisplayLabel(QStringLiteral("Tutar"));
    adet->SetDisplayLabel(QStringLiteral("Adet"));
    tutar->SetDisplayFormat(QStringLiteral("#,##0.00"));
    table.Open();
    const QString path = QStringLiteral("/srv/yedekler/") + QString(236, u'k');
    table.Append();
    yol->SetAsString(path);
    aciklama->SetAsString(QStringLiteral("Açıklama ") + QString(190, u'a'));
    tutar->SetAsFloat(-1234567.89);
    adet->SetAsInteger(987654);
    table.Post();

    const struct {
        const char* name;
        QStringList fields;
        const char* header;
        QString lastCells; // the line's end after the cut text
    } cases[] = {
        {"path, number", {"YOL", "ADET"}, "Yol Adet", QStringLiteral(" 987654")},
        {"text, amount, count", {"ACIKLAMA", "TUTAR", "ADET"}, "Açıklama Tutar Adet",
         QStringLiteral(" -1.234.567,89 987654")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TQRListReport report = TQRListReport::Build(&table, c.fields, 7, QStringLiteral("Liste"));
        const QString pdf = dir.file(QStringLiteral("dar.pdf"));
        report.SaveToFile(pdf);
        const QStringList lines = pdfLines(pdf);
        ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines[1], QString::fromUtf8(c.header));
        EXPECT_TRUE(lines[2].endsWith(c.lastCells)) << lines[2].toStdString();
        EXPECT_TRUE(lines[2].contains(QChar(0x2026))) << "the text gives up width: " << lines[2].toStdString();
        EXPECT_EQ(pdfPages(pdf), std::make_pair(1, false)) << "the texts make room: one portrait page";
    }

    // Number columns alone: nine turn the page to landscape, forty run on over further pages.
    for (const int count : {9, 40}) {
        SCOPED_TRACE(count);
        TQRListReport wide;
        wide.Title = QStringLiteral("Liste");
        QStringList row;
        for (int c = 1; c <= count; ++c) {
            wide.Columns.push_back({QStringLiteral("T%1").arg(c), 28, 4, true});
            row << QStringLiteral("%1.234.567.890,12").arg(c);
        }
        wide.Rows = {row};
        const QString pdf = dir.file(QStringLiteral("genis.pdf"));
        wide.SaveToFile(pdf);
        const auto [pages, landscape] = pdfPages(pdf);
        EXPECT_TRUE(landscape);
        const QStringList lines = pdfLines(pdf);
        // Each page: the title, the header row and the line, the columns in their order across the pages.
        ASSERT_EQ(lines.size(), 3 * pages) << lines.join(u'\n').toStdString();
        QStringList headers, cells;
        for (int p = 0; p < pages; ++p) {
            EXPECT_EQ(lines[3 * p], QStringLiteral("Liste"));
            headers += lines[3 * p + 1].split(u' ');
            cells += lines[3 * p + 2].split(u' ');
        }
        QStringList captions;
        for (const auto& column : wide.Columns)
            captions << column.Caption;
        EXPECT_EQ(headers, captions);
        EXPECT_EQ(cells, row) << "every number whole, none as ###";
        if (count == 9) {
            EXPECT_EQ(pages, 1);
        } else {
            EXPECT_GE(pages, 3);
            // The preview shows those pages, in landscape.
            std::unique_ptr<TQRPreviewF> preview(ui::CreateForm<TQRPreviewF>());
            preview->SetReport(&wide);
            EXPECT_EQ(preview->Preview->pageCount(), pages);
            EXPECT_EQ(preview->Preview->orientation(), QPageLayout::Landscape);
        }
    }
}

namespace {

// A word pdftotext -bbox found on a page: its text and box (points, from the page's top left).
struct PdfWord {
    QString Text;
    double Left, Top, Right, Bottom;
    int Page;
};

QList<PdfWord> pdfWords(const QString& Pdf)
{
    bool ok = false;
    const QString html = QString::fromUtf8(xls_readers::runReader(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), Pdf, QStringLiteral("-")}, 30000, ok));
    EXPECT_TRUE(ok) << "pdftotext read no " << Pdf.toStdString();
    QList<PdfWord> words;
    int page = -1;
    static const QRegularExpression tag(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            ++page;
            continue;
        }
        QString text = m.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<"));
        words.push_back({text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), page});
    }
    return words;
}

} // namespace

// A column is at least as wide as its title while the page has room, else as its widest or its first word with
// the title wrapped, the page staying portrait: four number columns show their titles whole on one line; twelve
// narrow ones with long Turkish titles (where the titles were bare ellipses) show every title's first word whole
// and the rest wrapped, each title above its own column; beside a long description, which gives up width, six
// show every word of their titles.
TEST(SelectedOutput, ColumnTitlesStandWholeOrWrappedAboveTheirColumnsWhileThePageHasRoom)
{
    testing_support::pinTurkishFormatSettings();
    testing_support::TempDir dir;
    const QStringList titles{
        QStringLiteral("Yedeklenen Dosya Sayısı"),  QStringLiteral("Sıkıştırılmış Arşiv Boyutu"),
        QStringLiteral("Gönderilen Parça Adedi"),   QStringLiteral("Başarısız Deneme Toplamı"),
        QStringLiteral("Silinen Eski Yedekler"),    QStringLiteral("Atlanan Kilitli Dosyalar"),
        QStringLiteral("Süren Dakika Ortalaması"),  QStringLiteral("Gönderim Hızı Kilobayt"),
        QStringLiteral("Doğrulanan Kayıt Miktarı"), QStringLiteral("Değişen Klasör Sayımı"),
        QStringLiteral("Bekleyen Kuyruk Uzunluğu"), QStringLiteral("Uyarı Bildirim Adetleri"),
    };
    // Every title whole on one line, else wrapped with every word whole, or with its first word whole.
    enum TitlesShown { OneLine, WholeWords, FirstWords };
    const struct {
        const char* Name;
        int Numbers;          // number columns, 4 characters wide, values 111, 222, ...
        bool Description;     // then a text column of 200 characters holding a longer text
        TitlesShown Titles;
    } cases[] = {
        {"four number columns", 4, false, OneLine},
        {"twelve number columns", 12, false, FirstWords},
        {"six number columns and a description", 6, true, WholeWords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TJvMemoryData table;
        QStringList names, expected;
        for (int i = 0; i < c.Numbers + (c.Description ? 1 : 0); ++i) {
            const bool text = i == c.Numbers;
            names << QStringLiteral("F%1").arg(i + 1);
            const QByteArray name = names.last().toLatin1();
            TField* field = text ? static_cast<TField*>(addPersistentField<TStringField>(table, name.constData(), 250))
                                 : addPersistentField<TSmallintField>(table, name.constData());
            field->SetDisplayLabel(text ? QStringLiteral("Açıklama Metni") : titles[i]);
            field->SetDisplayWidth(text ? 200 : 4);
            expected << field->DisplayLabel();
        }
        table.Open();
        table.Append();
        for (int i = 0; i < c.Numbers; ++i)
            table.FieldByName(names[i])->SetAsInteger(111 * (i + 1));
        if (c.Description)
            table.FieldByName(names.last())->SetAsString(QStringLiteral("Uzun ") + QString(240, u'a'));
        table.Post();
        const TQRListReport report = TQRListReport::Build(&table, names, 7, QStringLiteral("Liste"));
        const QString pdf = dir.file(QStringLiteral("basliklar.pdf"));
        report.SaveToFile(pdf);
        EXPECT_EQ(pdfPages(pdf), std::make_pair(1, false)) << "one portrait page";

        // The columns by their values (numbers stand at their cells' right edges): column i ends where its value
        // ends and begins where column i - 1 ends; the description's column begins after the last number's.
        const QList<PdfWord> words = pdfWords(pdf);
        QList<double> rights;
        double valuesTop = 0;
        for (int i = 0; i < c.Numbers; ++i)
            for (const PdfWord& w : words)
                if (w.Text == QString::number(111 * (i + 1))) {
                    rights << w.Right;
                    valuesTop = w.Top;
                }
        ASSERT_EQ(rights.size(), c.Numbers);
        const auto columnOf = [&](const PdfWord& W) {
            for (int i = 0; i < c.Numbers; ++i)
                if (W.Left >= (i > 0 ? rights[i - 1] : 0) && W.Right <= rights[i] + 0.5)
                    return i;
            return c.Description && W.Left >= rights.last() ? c.Numbers : -1;
        };
        // The words between the report's title and the values, by column, line by line.
        std::map<int, QList<PdfWord>> header;
        QSet<double> lineTops;
        for (const PdfWord& w : words) {
            if (w.Text == QLatin1String("Liste") || w.Top >= valuesTop - 0.5)
                continue;
            const int column = columnOf(w);
            EXPECT_GE(column, 0) << "a title word between columns: " << w.Text.toStdString();
            header[column] << w;
            lineTops << w.Top;
        }
        EXPECT_EQ(lineTops.size() == 1, c.Titles == OneLine) << "lines of the header: " << lineTops.size();
        for (int i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(expected[i].toStdString());
            QList<PdfWord> shown = header[i];
            std::sort(shown.begin(), shown.end(), [](const PdfWord& A, const PdfWord& B) {
                return A.Top != B.Top ? A.Top < B.Top : A.Left < B.Left;
            });
            const QStringList titleWords = expected[i].split(u' ');
            ASSERT_EQ(shown.size(), titleWords.size());
            EXPECT_EQ(shown[0].Text, titleWords[0]) << "the first word whole";
            for (int k = 0; k < titleWords.size(); ++k) {
                if (c.Titles != FirstWords || !shown[k].Text.endsWith(QChar(0x2026)))
                    EXPECT_EQ(shown[k].Text, titleWords[k]);
                else
                    EXPECT_TRUE(shown[k].Text.size() > 2 && titleWords[k].startsWith(shown[k].Text.chopped(1)))
                        << shown[k].Text.toStdString();
            }
        }
        if (c.Description) {
            const auto cut =
                std::find_if(words.begin(), words.end(), [](const PdfWord& W) { return W.Text.startsWith(u'a'); });
            ASSERT_NE(cut, words.end());
            EXPECT_TRUE(cut->Text.endsWith(QChar(0x2026))) << "the description gives up width";
        }
    }
}
