// The disk report strip: the round gauge and the strip on their own, and the strip at the bottom of the
// running main form (disk-status changes and resizing).

#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "CircleProgress.h"
#include "D_Genel.h"
#include "DiskReportPanel.h"
#include "Exceptions.h"
#include "ExtCtrls.h"
#include "Genel.h"
#include "Field.h"
#include "MemoryDataSet.h"
#include "Messages.h"
#include "QORXDBGrid.h"
#include "QoIBQuery.h"
#include "QoMessageBox.h"
#include "RunWindowSupport.h"
#include "ScopedDialogSeam.h"
#include "UThreadStringList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QPointer>
#include <QStorageInfo>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sys/statvfs.h>

using testing_support::ApplicationFixture;
using testing_support::processEventsUntil;

namespace {

const QColor kBlue(51, 122, 183);
const QColor kRed(252, 87, 94);
const QString kNothing = QStringLiteral("Gösterilecek disk durumu yok.");

int distance(const QColor& A, const QColor& B)
{
    return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue());
}

QImage grabOf(QWidget* W)
{
    return W->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour of the text the gauge draws: among the pixels that differ between the gauge with and
// without its text, the one that differs most.
QColor textColourOf(TCircleProgress* Gauge)
{
    const QImage with = grabOf(Gauge);
    Gauge->SetShowText(false);
    const QImage without = grabOf(Gauge);
    Gauge->SetShowText(true);
    QColor best;
    int bestDistance = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const int d = distance(with.pixelColor(x, y), without.pixelColor(x, y));
            if (d > bestDistance) {
                bestDistance = d;
                best = with.pixelColor(x, y);
            }
        }
    return best;
}

// A point on the part's gauge 18 degrees clockwise from twelve o'clock, halfway out: inside every arc
// of 10 % or more, outside the text.
QColor arcColourOf(TCircleProgress* Gauge)
{
    const QImage image = grabOf(Gauge);
    const double angle = 18.0 * M_PI / 180.0;
    const double radius = Gauge->width() * 0.35;
    const int x = int(Gauge->width() / 2.0 + radius * std::sin(angle));
    const int y = int(Gauge->height() / 2.0 - radius * std::cos(angle));
    return image.pixelColor(x, y);
}

// A disk-status table as the engine's.
std::unique_ptr<TJvMemoryData> statusTable()
{
    auto table = std::make_unique<TJvMemoryData>();
    TFieldDefs& defs = table->FieldDefs();
    defs.Add(QStringLiteral("ID"), ftString, 250);
    defs.Add(QStringLiteral("NAME"), ftString, 260);
    defs.Add(QStringLiteral("TOTAL"), ftLargeint);
    defs.Add(QStringLiteral("USED"), ftLargeint);
    defs.Add(QStringLiteral("ERROR"), ftString, 200);
    table->Open();
    return table;
}

void addStatus(TDataSet& Table, const QString& Id, qint64 Used, qint64 Total, const QString& Error = QString())
{
    Table.Append();
    Table.FieldByName(QStringLiteral("ID"))->SetAsString(Id);
    Table.FieldByName(QStringLiteral("NAME"))->SetAsString(Id + QStringLiteral(" adı"));
    Table.FieldByName(QStringLiteral("USED"))->SetAsLargeInt(Used);
    Table.FieldByName(QStringLiteral("TOTAL"))->SetAsLargeInt(Total);
    Table.FieldByName(QStringLiteral("ERROR"))->SetAsString(Error);
    Table.Post();
}

std::unique_ptr<TJvMemoryData> tableOf(int Rows)
{
    auto table = statusTable();
    for (int i = 0; i < Rows; ++i)
        addStatus(*table, QStringLiteral("d%1").arg(i), 10 * (i + 1), 100);
    return table;
}

QList<TDiskPartPanel*> partsOf(const TDiskReportPanel& Strip)
{
    return Strip.findChildren<TDiskPartPanel*>(Qt::FindDirectChildrenOnly);
}

} // namespace

// --- the gauge

TEST(CircleProgress, ANewGaugeHasTheDocumentedDefaults)
{
    TCircleProgress gauge;
    EXPECT_EQ(gauge.MinValue(), 0);
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_TRUE(gauge.ShowText());
    EXPECT_EQ(gauge.ForeColor(), 0x808000);
    EXPECT_EQ(gauge.BackColor(), 0xC0C0C0);
    EXPECT_EQ(gauge.PenWidth(), 4);
    EXPECT_FALSE(gauge.FullCover());
    EXPECT_EQ(gauge.size(), QSize(100, 100));
}

TEST(CircleProgress, WriteAccessorsKeepValuesInRange)
{
    TCircleProgress gauge;
    gauge.resize(80, 80);
    gauge.SetPenWidth(99);
    EXPECT_EQ(gauge.PenWidth(), 40);
    gauge.SetPenWidth(-5);
    EXPECT_EQ(gauge.PenWidth(), 1);
    gauge.SetPenWidth(30);
    gauge.show();
    gauge.resize(40, 40); // a narrower gauge limits the pen to half its width
    EXPECT_EQ(gauge.PenWidth(), 20);

    gauge.SetProgress(150);
    EXPECT_EQ(gauge.Progress(), 100);
    gauge.SetProgress(-3);
    EXPECT_EQ(gauge.Progress(), 0);
    gauge.SetProgress(70);
    gauge.SetMaxValue(50); // a lower maximum takes the progress along
    EXPECT_EQ(gauge.Progress(), 50);
    gauge.SetMinValue(60 - 20); // 40
    gauge.SetProgress(10);
    EXPECT_EQ(gauge.Progress(), 40);

    TCircleProgress fresh;
    try {
        fresh.SetMaxValue(-1);
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(ExceptionMessage(e), QStringLiteral("Value must be between 1 and 2147483647"));
    }
    EXPECT_EQ(fresh.MaxValue(), 100);
    try {
        fresh.SetMinValue(101);
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(ExceptionMessage(e), QStringLiteral("Value must be between -2147483647 and 99"));
    }
}

TEST(CircleProgress, TheTextIsTheRoundedPercentageAndZeroForAnEmptyRange)
{
    struct Case {
        int Min, Max, Progress;
        const char* Text;
    };
    const Case cases[] = {
        {0, 100, 25, "25%"}, {0, 200, 75, "38%"}, {0, 200, 125, "62%"}, {0, 8, 1, "12%"},
        {0, 0, 0, "0%"},     {5, 5, 5, "0%"},     {0, 1000, 1000, "100%"},
    };
    for (const Case& c : cases) {
        TCircleProgress gauge;
        gauge.SetMaxValue(c.Max);
        gauge.SetMinValue(c.Min);
        gauge.SetProgress(c.Progress);
        EXPECT_EQ(gauge.PercentText(), QString::fromLatin1(c.Text)) << c.Min << ".." << c.Max << " " << c.Progress;
        grabOf(&gauge); // paints without an arc for an empty range
    }
}

// --- a part of the strip

TEST(DiskPartPanel, UpdateShowsThePercentageInTheColourOfTheFillLevel)
{
    constexpr qint64 GB = 1024LL * 1024 * 1024;
    struct Case {
        qint64 Used, Total;
        const char* Text;
        QColor Arc, Ink;
    };
    const Case cases[] = {
        {120 * GB, 128 * GB, "94%", kRed, Qt::white},
        {10, 100, "10%", kBlue, Qt::black},
        {85, 100, "85%", kBlue, Qt::black},
        {86, 100, "86%", kRed, Qt::white},
        {375, 1000, "38%", kBlue, Qt::black},
        {625, 1000, "62%", kBlue, Qt::black},
    };
    for (const Case& c : cases) {
        TDiskPartPanel part;
        EXPECT_EQ(part.size(), QSize(230, 85));
        EXPECT_EQ(part.Gauge()->PenWidth(), 40);
        part.Update(QStringLiteral("/ Diski"), c.Used, c.Total, QString());
        TCircleProgress* gauge = part.Gauge();
        EXPECT_EQ(gauge->PercentText(), QString::fromLatin1(c.Text));
        EXPECT_LT(distance(arcColourOf(gauge), c.Arc), 30) << c.Text << " arc " << arcColourOf(gauge).name().toStdString();
        EXPECT_LT(distance(textColourOf(gauge), c.Ink), 60) << c.Text << " ink " << textColourOf(gauge).name().toStdString();
        EXPECT_EQ(part.NameLabel()->text(), QStringLiteral("/ Diski"));
        EXPECT_FALSE(part.UsagePanel()->isHidden());
        EXPECT_TRUE(part.DescriptionLabel()->isHidden());
        EXPECT_EQ(part.UsedValueLabel()->text(), FormatByteSize(c.Used));
        EXPECT_EQ(part.AvailableValueLabel()->text(), FormatByteSize(c.Total - c.Used));
        EXPECT_EQ(part.TotalValueLabel()->text(), FormatByteSize(c.Total));
    }
}

TEST(DiskPartPanel, WithoutATotalTheDescriptionTakesThePlaceOfTheSizes)
{
    TDiskPartPanel part;
    part.Update(QStringLiteral("/ Diski"), 90, 100, QString());
    part.Update(QStringLiteral("Bulut"), 0, 0, QStringLiteral("Sorgulanıyor."));
    EXPECT_TRUE(part.UsagePanel()->isHidden());
    EXPECT_FALSE(part.DescriptionLabel()->isHidden());
    EXPECT_EQ(part.DescriptionLabel()->text(), QStringLiteral("Sorgulanıyor."));
    EXPECT_EQ(part.Gauge()->Progress(), 0);
    EXPECT_EQ(part.Gauge()->ForeColor(), 0xB77A33); // blue again after the red 90 %
}

// --- the strip

TEST(DiskReportPanel, AnEmptyTableGivesANarrowStripWithItsText)
{
    TDiskReportPanel strip;
    strip.resize(1000, 80);
    auto table = tableOf(2);
    strip.UpdatePanel(*table);
    ASSERT_EQ(partsOf(strip).size(), 2);
    table->EmptyTable();
    strip.UpdatePanel(*table);
    EXPECT_EQ(strip.height(), 20);
    EXPECT_EQ(strip.Caption(), kNothing);
    EXPECT_TRUE(partsOf(strip).isEmpty());
    EXPECT_FALSE(strip.isHidden());
}

TEST(DiskReportPanel, PartsFillRowsByTheStripsWidth)
{
    struct Case {
        int Width, Rows;
        int Height;
        QList<QPoint> Places;
    };
    const Case cases[] = {
        {1000, 4, 85, {{0, 0}, {230, 0}, {460, 0}, {690, 0}}},
        {1000, 5, 170, {{0, 0}, {230, 0}, {460, 0}, {690, 0}, {0, 85}}},
        // Narrower than a part: the test before the first part already opens a second row.
        {200, 2, 255, {{0, 85}, {0, 170}}},
        {460, 3, 170, {{0, 0}, {230, 0}, {0, 85}}},
    };
    for (const Case& c : cases) {
        TDiskReportPanel strip;
        strip.resize(c.Width, 80);
        auto table = tableOf(c.Rows);
        strip.UpdatePanel(*table);
        EXPECT_EQ(strip.height(), c.Height) << c.Width << " " << c.Rows;
        EXPECT_TRUE(strip.Caption().isEmpty());
        for (int i = 0; i < c.Rows; ++i) {
            TDiskPartPanel* part = strip.FindPanelById(QStringLiteral("d%1").arg(i));
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->pos(), c.Places[i]) << c.Width << " part " << i;
        }
    }
}

TEST(DiskReportPanel, AtMostTenPartsAndOnlyThoseOfTheCurrentRows)
{
    TDiskReportPanel strip;
    strip.resize(1000, 80);
    auto twelve = tableOf(12);
    strip.UpdatePanel(*twelve);
    EXPECT_EQ(partsOf(strip).size(), 10);
    EXPECT_NE(strip.FindPanelById(QStringLiteral("d9")), nullptr);
    EXPECT_EQ(strip.FindPanelById(QStringLiteral("d10")), nullptr);

    // A row that is gone (a deleted server) takes its part along; the parts of the others stay.
    QPointer<TDiskPartPanel> kept = strip.FindPanelById(QStringLiteral("d2"));
    auto table = statusTable();
    addStatus(*table, QStringLiteral("d2"), 0, 0, QStringLiteral("Sorgulanıyor."));
    addStatus(*table, QStringLiteral("yeni"), 1, 2);
    strip.UpdatePanel(*table);
    EXPECT_EQ(partsOf(strip).size(), 2);
    EXPECT_EQ(strip.FindPanelById(QStringLiteral("d2")), kept.data());
    EXPECT_EQ(kept->pos(), QPoint(0, 0));
    EXPECT_EQ(kept->DescriptionLabel()->text(), QStringLiteral("Sorgulanıyor."));
    EXPECT_EQ(strip.FindPanelById(QStringLiteral("yeni"))->pos(), QPoint(230, 0));
    EXPECT_EQ(strip.FindPanelById(QStringLiteral("D2")), nullptr); // the ID compares exactly

    strip.Clear();
    EXPECT_TRUE(partsOf(strip).isEmpty());
}

// --- the strip on the running main form

namespace {

class MainFormStrip : public ::testing::Test {
protected:
    void SetUp() override { f.copyDatabase(); }

    void addJob(qint64 Id, const QString& Target)
    {
        testing_support::insertDirectoryJob(f, Id, root.path(), Target);
    }

    // The engine is idle with its disk-status requests handled.
    static bool diskStatusSettled()
    {
        return D_Genel->RequestsDiskStatus->Count() == 0 && D_Genel->TimerDiskStatus->Tag() == 0 &&
               !D_Genel->TimerDiskStatus->Enabled();
    }

    testing_support::TempDir root;
    ApplicationFixture f;
};

// Counts the strip's layouts: each one shows the strip again.
class LayoutCounter : public QObject {
public:
    explicit LayoutCounter(QWidget* Strip) { Strip->installEventFilter(this); }
    int count = 0;
    QElapsedTimer sinceLast;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show) {
            ++count;
            sinceLast.restart();
        }
        return false;
    }
};

// The time since the main form last received a resize (a resize to a width the form cannot take sends none).
class ResizeClock : public QObject {
public:
    explicit ResizeClock(QWidget* Form) { Form->installEventFilter(this); sinceLast.start(); }
    QElapsedTimer sinceLast;
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Resize) {
            sinceLast.restart();
            ++count;
        }
        return false;
    }
};

} // namespace

TEST_F(MainFormStrip, EachMountOfTheJobsTargetsGetsAPartWithItsSizes)
{
    addJob(1, root.path());
    addJob(2, QStringLiteral("/dev/shm"));
    const QString paths[] = {root.path(), QStringLiteral("/dev/shm")};
    // The least and the most each mount had in use while the program looked (other tests write on them).
    qint64 leastUsed[2] = {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max()};
    qint64 mostUsed[2] = {0, 0};
    const auto sampleUse = [&] {
        for (int i = 0; i < 2; ++i) {
            struct statvfs now;
            if (statvfs(paths[i].toLocal8Bit().constData(), &now) != 0)
                continue;
            const qint64 used = qint64(now.f_blocks - now.f_bfree) * qint64(now.f_frsize);
            leastUsed[i] = std::min(leastUsed[i], used);
            mostUsed[i] = std::max(mostUsed[i], used);
        }
    };
    sampleUse();
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(processEventsUntil(
        [&] {
            sampleUse();
            for (const QString& p : paths) {
                TDiskPartPanel* part = DiskPanel->FindPanelById(QStorageInfo(p).rootPath());
                if (!part || part->UsagePanel()->isHidden())
                    return false;
            }
            return diskStatusSettled();
        },
        20000));
    ASSERT_EQ(partsOf(*DiskPanel).size(), 2);
    // At the bottom of the form, below the job grid.
    ASSERT_EQ(DiskPanel->parentWidget(), AnaF);
    EXPECT_GT(AnaF->layout()->indexOf(DiskPanel), AnaF->layout()->indexOf(AnaF->QORXDBGrid1));

    for (int i = 0; i < 2; ++i) {
        struct statvfs after;
        ASSERT_EQ(statvfs(paths[i].toLocal8Bit().constData(), &after), 0);
        TDataSet& table = *D_Genel->DiskStatus_Ds;
        ASSERT_TRUE(table.Locate(QStringLiteral("ID"), QStorageInfo(paths[i]).rootPath()));
        const qint64 total = table.FieldByName(QStringLiteral("TOTAL"))->AsLargeInt();
        const qint64 used = table.FieldByName(QStringLiteral("USED"))->AsLargeInt();
        const qint64 statTotal = qint64(after.f_blocks) * qint64(after.f_frsize);
        EXPECT_EQ(total, statTotal) << paths[i].toStdString();
        // Within what the mount had in use while the program looked, give or take what a writer between two
        // samples may have made and removed.
        const qint64 slack = 64 * 1024 * 1024;
        EXPECT_GE(used, leastUsed[i] - slack) << paths[i].toStdString();
        EXPECT_LE(used, mostUsed[i] + slack) << paths[i].toStdString();

        TDiskPartPanel* part = DiskPanel->FindPanelById(QStorageInfo(paths[i]).rootPath());
        EXPECT_EQ(part->TotalValueLabel()->text(), FormatByteSize(total));
        EXPECT_EQ(part->UsedValueLabel()->text(), FormatByteSize(used));
        EXPECT_EQ(part->AvailableValueLabel()->text(), FormatByteSize(total - used));
    }
}

TEST_F(MainFormStrip, WithoutJobsTheStripSaysThereIsNothingToShow)
{
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(processEventsUntil([] { return DiskPanel->Caption() == kNothing && diskStatusSettled(); }, 20000));
    EXPECT_EQ(DiskPanel->height(), 20);
    EXPECT_TRUE(partsOf(*DiskPanel).isEmpty());
}

TEST_F(MainFormStrip, AResizeLaysTheStripOutOnceAfterTheLastChange)
{
    for (int i = 1; i <= 5; ++i)
        addJob(i, root.path());
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(processEventsUntil([] { return !partsOf(*DiskPanel).isEmpty() && diskStatusSettled(); }, 20000));
    ASSERT_TRUE(processEventsUntil([] { return !AnaF->ResizeTimer->Enabled(); }, 10000));
    AnaF->setWindowState(Qt::WindowNoState);
    ASSERT_TRUE(processEventsUntil([] { return !AnaF->ResizeTimer->Enabled(); }, 10000));

    LayoutCounter counter(DiskPanel);
    ResizeClock sinceLastResize(AnaF);
    bool slowStep = false; // a step slower than the timer lets it fire in between (a loaded machine)
    for (int width : {700, 650, 600, 300}) {
        QElapsedTimer step;
        step.start();
        const int resizes = sinceLastResize.count;
        AnaF->resize(width, 500);
        QCoreApplication::processEvents();
        if (step.elapsed() >= 200) {
            slowStep = true;
        } else if (sinceLastResize.count > resizes) {
            EXPECT_TRUE(AnaF->ResizeTimer->Enabled()); // restarted by the resize
        }
    }
    const int during = counter.count;
    if (!slowStep) {
        EXPECT_EQ(during, 0);
    }
    // A layout after the last resize. When a slow step let the timer fire and the last width was one the form
    // cannot take (no resize), that layout came within the steps already.
    const auto laidOutSinceTheLastResize = [&] {
        return counter.count > 0 && counter.sinceLast.elapsed() < sinceLastResize.sinceLast.elapsed();
    };
    ASSERT_TRUE(processEventsUntil(laidOutSinceTheLastResize, 10000));
    const qint64 waited = sinceLastResize.sinceLast.elapsed() - counter.sinceLast.elapsed();
    EXPECT_GE(waited, 230); // the 250 ms timer (coarse timers may fire up to 5 % early)
    const int after = counter.count;
    if (!slowStep) {
        EXPECT_EQ(after, 1);
    }
    // Nothing else is pending: the timer is off and the engine was asked nothing.
    EXPECT_FALSE(AnaF->ResizeTimer->Enabled());
    EXPECT_TRUE(diskStatusSettled());
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count, after);
    // The single part stands alone on its row in the narrow form.
    EXPECT_EQ(DiskPanel->width(), AnaF->width());
}

TEST_F(MainFormStrip, ADeletedServerAndATargetNoJobUsesAnyMoreLeaveTheStripAtTheNextRefresh)
{
    addJob(1, root.path());
    addJob(2, QStringLiteral("/dev/shm"));
    const QString rootMount = QStorageInfo(root.path()).rootPath();
    const QString shmMount = QStorageInfo(QStringLiteral("/dev/shm")).rootPath();
    ASSERT_NE(rootMount, shmMount);
    ASSERT_TRUE(f.start());
    const auto shows = [](const QString& Id) { return DiskPanel->FindPanelById(Id) != nullptr; };
    ASSERT_TRUE(processEventsUntil([&] { return shows(rootMount) && shows(shmMount) && diskStatusSettled(); }, 20000));
    // What the editors ask for when they close after a change.
    const auto refresh = [] {
        D_Genel->RequestsDiskStatus->Add(QStringLiteral("CLEAR"));
        D_Genel->RequestsDiskStatus->Add(QStringLiteral(",0"));
        D_Genel->RequestsDiskStatus->Add(QStringLiteral(",-1"));
        PostMessage(AnaF->Handle(), WM_DISKSTATUSREQUEST);
    };
    // A WebDAV server (nothing listens at its address) gets a part of its own.
    testing_support::execCommitted(f, "INSERT INTO YEDEKSUNUCU (BLKODU,SUNUCUTANIMI,TIP,WDV_SUNUCUADRESI) "
                                      "VALUES (9,'Dav','WEBDAV','http://127.0.0.1:1/')");
    refresh();
    ASSERT_TRUE(processEventsUntil([&] { return shows("9") && diskStatusSettled(); }, 20000));

    // The main form deletes the only job on /dev/shm: its mount leaves the strip.
    ASSERT_TRUE(D_Genel->YedekListe_Q->Locate("BLKODU", 2));
    {
        ScopedDialogSeam yes(qo::IDYES);
        AnaF->sButton3->click();
    }
    EXPECT_TRUE(processEventsUntil([&] { return !shows(shmMount) && diskStatusSettled(); }, 20000));
    EXPECT_TRUE(shows(rootMount));
    EXPECT_TRUE(shows("9"));

    // The server is deleted: its part goes at the next refresh, the data module's tables lose its row.
    testing_support::execCommitted(f, "DELETE FROM YEDEKSUNUCU WHERE BLKODU=9");
    refresh();
    EXPECT_TRUE(processEventsUntil([&] { return !shows("9") && diskStatusSettled(); }, 20000));
    EXPECT_TRUE(shows(rootMount));
    EXPECT_EQ(partsOf(*DiskPanel).size(), 1);
    for (TDataSet* table : {static_cast<TDataSet*>(D_Genel->DiskStatusThread_Ds), static_cast<TDataSet*>(D_Genel->DiskStatus_Ds)}) {
        QStringList ids;
        for (table->First(); !table->Eof(); table->Next())
            ids << table->FieldByName(QStringLiteral("ID"))->AsString();
        EXPECT_EQ(ids, QStringList{rootMount});
    }
}
