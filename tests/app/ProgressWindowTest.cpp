// The progress window: its tick over the main form's progress fields, its cancel button and cancel actions,
// and the main form's handlers that create, place, reset and close it during real runs.

#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "D_Genel.h"
#include "DateUtils.h"
#include "ExtCtrls.h"
#include "F_YedekLogU.h"
#include "FirebirdFixture.h"
#include "FormOpeners.h"
#include "FtpTestServer.h"
#include "Genel.h"
#include "JvDBGrid.h"
#include "ModalFormWatch.h"
#include "ProgressFormU.h"
#include "QORXDBGrid.h"
#include "RunWindowSupport.h"
#include "ZipWriter.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

using testing_support::ApplicationFixture;
using testing_support::UiProbe;
using testing_support::WorkerGate;
using testing_support::processEventsUntil;

namespace {

// What a value label of the window holds: its text, or its tooltip when the text was shortened to fit.
QString wholeText(const QLabel* Label)
{
    return Label->toolTip().isEmpty() ? Label->text() : Label->toolTip();
}

const QString kProgressDone = QStringLiteral("Yedekleme işlemi tamamlandı.");
const QString kProgressCancelled = QStringLiteral("Kullanıcı tarafından iptal edildi.");

TProgressFormF* progressWindow()
{
    return qobject_cast<TProgressFormF*>(ProgressFormF.data());
}

// Waits until every call queued so far on the user-interface thread has run.
void drainQueuedCalls()
{
    bool reached = false;
    QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    processEventsUntil([&reached] { return reached; }, 10000);
}

void progressPressEscape(QWidget* Window)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Window, &press);
}

class ProgressWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::pinTurkishFormatSettings();
        QDir().mkpath(root.file("kaynak"));
        QDir().mkpath(root.file("hedef"));
        testing_support::writeBytes(root.file("kaynak/a.txt"), "birinci dosya");
        f.copyDatabase();
        f.prepareEngine = [this](TD_Genel& Module) { gate.install(Module); };
    }

    void addJob(qint64 Id, const QVariantMap& Values = {})
    {
        testing_support::insertDirectoryJob(f, Id, root.file("kaynak"), root.file("hedef"), Values);
    }

    void runByHand(qint64 Id)
    {
        testing_support::execCommitted(f, QStringLiteral("UPDATE YEDEK SET MANUELYEDEKAL=1 WHERE BLKODU=%1").arg(Id));
        AnaF->StartManualRun();
    }

    // A window made as the main form makes it, its timers stopped: the test runs the ticks itself.
    std::unique_ptr<TProgressFormF> idleWindow()
    {
        std::unique_ptr<TProgressFormF> w(ui::CreateForm<TProgressFormF>(nullptr));
        w->TimerGecenSure->SetEnabled(false);
        w->TimerVisible->SetEnabled(false);
        return w;
    }

    // Random bytes of Size in the source folder's file Name.
    void putRandom(const QString& Name, qsizetype Size)
    {
        QByteArray data(Size, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
        testing_support::writeBytes(root.file("kaynak/" + Name), data);
    }

    // Presses the window's cancel button once a step of CancelType shows it and Ready holds, then runs
    // Pressed from the event loop until it returns true.
    std::unique_ptr<UiProbe> cancelWhen(const QString& CancelType, std::function<bool()> Ready,
                                        std::function<bool(TProgressFormF*)> Pressed)
    {
        auto stage = std::make_shared<int>(0);
        return std::make_unique<UiProbe>([=] {
            TProgressFormF* w = progressWindow();
            if (!w)
                return false;
            if (*stage == 0) {
                if (AnaF->Progress_CancelType() != CancelType || !w->BtnProcessCancel->isVisible() ||
                    !w->BtnProcessCancel->isEnabled() || !Ready())
                    return false;
                w->BtnProcessCancel->click();
                *stage = 1;
            }
            return Pressed(w);
        }, 60000); // a loaded machine reaches the step late (under the sanitizers, well past 20 s)
    }

    QStringList runFolders() const { return QDir(root.file("hedef")).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    testing_support::TempDir root;
    WorkerGate gate;
    ApplicationFixture f;
};

} // namespace

TEST_F(ProgressWindow, TheTickShowsTheBarOrTheMarqueeAndTheElapsedTime)
{
    ASSERT_TRUE(f.start());
    auto w = idleWindow();
    EXPECT_EQ(w->Caption(), QStringLiteral("Yedekleme"));
    EXPECT_EQ(w->size(), QSize(461, 221));
    EXPECT_EQ(w->LabelMesaj->size(), QSize(445, 37));
    EXPECT_TRUE(w->LabelMesaj->wordWrap());
    EXPECT_EQ(w->LabelKaynak->text(), QStringLiteral("........"));
    EXPECT_EQ(w->LabelGecenSure->text(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w->BtnProcessCancel->isHidden());
    EXPECT_EQ(w->BtnProcessCancel->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(w->TimerClose->Interval(), 2000);
    EXPECT_FALSE(w->TimerClose->Enabled());

    struct BarCase {
        qint64 max, progress;
        bool marquee;
        int position;
    };
    const BarCase bars[] = {
        {0, 5, true, 0}, {1000, 250, false, 25}, {3, 1, false, 34}, {1000, 1200, false, 100}, {100, -5, false, 0},
    };
    struct TimeCase {
        qint64 seconds;
        const char* shown;
    };
    const TimeCase times[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3723, "01:02:03"}, {90000, "01:00:00"}};

    const TDateTime start = 45000.25;
    w->StartTime = start;
    for (const BarCase& c : bars) {
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(c.progress).arg(c.max).toStdString());
        AnaF->SetProgress_ProgresMax(c.max);
        AnaF->SetProgress_Progress(c.progress);
        w->TimerGecenSureTimer(w->TimerGecenSure);
        EXPECT_EQ(!w->ProgressBarMarquee->isHidden(), c.marquee);
        EXPECT_EQ(!w->ProgressBar->isHidden(), !c.marquee);
        if (!c.marquee) {
            EXPECT_EQ(w->ProgressBar->value(), c.position);
            EXPECT_EQ(w->ProgressBar->maximum(), 100);
        }
        EXPECT_TRUE(w->TimerGecenSure->Enabled());
    }
    for (const TimeCase& c : times) {
        w->CurrentTime = [start, c] { return start + double(c.seconds) / 86400.0; };
        w->TimerGecenSureTimer(w->TimerGecenSure);
        EXPECT_EQ(w->LabelGecenSure->text(), QString::fromLatin1(c.shown)) << c.seconds;
    }

    AnaF->SetProgress_YedeklemeAdi(QStringLiteral("Muhasebe"));
    AnaF->SetProgress_Kaynak(QStringLiteral("/veri"));
    AnaF->SetProgress_Hedef(QStringLiteral("/yedek/Muhasebe_2024"));
    AnaF->SetProgress_Boyut(QStringLiteral("12 MB"));
    AnaF->SetProgress_Mesaj(QStringLiteral("Sıkıştırılıyor"));
    w->TimerGecenSureTimer(w->TimerGecenSure);
    EXPECT_EQ((QStringList{w->LabelYedeklemeAdi->text(), w->LabelKaynak->text(), w->LabelHedef->text(),
                           w->LabelBoyut->text(), w->LabelMesaj->text()}),
              (QStringList{"Muhasebe", "/veri", "/yedek/Muhasebe_2024", "12 MB", "Sıkıştırılıyor"}));
}

TEST_F(ProgressWindow, TheCancelButtonShowsWhileACancelTypeIsSetAndTheResetRestoresIt)
{
    ASSERT_TRUE(f.start());
    auto w = idleWindow();
    AnaF->SetProgress_ProgresMax(100);

    // No window: the reset changes nothing.
    AnaF->SetProgress_CancelType(QStringLiteral("DIZINFILE"));
    AnaF->SetProgress_Cancel(true);
    SendMessage(AnaF->Handle(), WM_PROGRESSRESET);
    EXPECT_EQ(AnaF->Progress_CancelType(), QStringLiteral("DIZINFILE"));
    EXPECT_TRUE(AnaF->Progress_Cancel());
    AnaF->SetProgress_Cancel(false);

    w->TimerGecenSureTimer(w->TimerGecenSure);
    EXPECT_FALSE(w->BtnProcessCancel->isHidden());
    EXPECT_EQ(w->ProgressBar->width(), 382);
    EXPECT_EQ(w->ProgressBarMarquee->width(), 382);

    // "DIZINFILE": the press only sets the flag and disables the button.
    w->BtnProcessCancel->click();
    EXPECT_TRUE(AnaF->Progress_Cancel());
    EXPECT_FALSE(w->BtnProcessCancel->isEnabled());
    w->TimerGecenSureTimer(w->TimerGecenSure);
    EXPECT_TRUE(f.dialogs.texts().isEmpty());

    // The reset resets the window. The cancel type and a press are the worker's to clear before it posts the
    // reset: handled late, once the next step has set its own type (and maybe the user pressed its button),
    // the reset leaves them, and the next tick shows the step's button again.
    ProgressFormF = w.get();
    SendMessage(AnaF->Handle(), WM_PROGRESSRESET);
    EXPECT_EQ(AnaF->Progress_CancelType(), QStringLiteral("DIZINFILE"));
    EXPECT_TRUE(AnaF->Progress_Cancel());
    EXPECT_TRUE(w->BtnProcessCancel->isEnabled());
    EXPECT_TRUE(w->BtnProcessCancel->isHidden());
    EXPECT_EQ(w->ProgressBar->width(), 445);
    EXPECT_EQ(w->ProgressBarMarquee->width(), 445);
    w->TimerGecenSureTimer(w->TimerGecenSure);
    EXPECT_FALSE(w->BtnProcessCancel->isHidden());
    EXPECT_EQ(w->ProgressBar->width(), 382);

    AnaF->SetProgress_CancelType(QString());
    AnaF->SetProgress_Cancel(false);
    w->TimerGecenSureTimer(w->TimerGecenSure);
    EXPECT_TRUE(w->BtnProcessCancel->isHidden());
    ProgressFormF = nullptr;
}

TEST_F(ProgressWindow, TheTickCarriesOutTheCancelOfItsTypeAndReportsAFailureOncePerStep)
{
    ASSERT_TRUE(f.start());
    auto w = idleWindow();
    ProgressFormF = w.get();
    const auto noCancelFile = qScopeGuard([] { ZipperCancelFileName.SetValue(QString()); });
    const auto cancel = [&](const QString& Type) {
        AnaF->SetProgress_CancelType(Type);
        AnaF->SetProgress_Cancel(true);
        w->TimerGecenSureTimer(w->TimerGecenSure);
    };

    // The zip engine's token.
    cancel(QStringLiteral("DIZINZIP"));
    EXPECT_TRUE(D_Genel->ZipMaster1->isCancelRequested());
    D_Genel->ZipMaster1->resetCancel();
    // Types are exact: nothing else is cancelled.
    cancel(QStringLiteral("dizinzip"));
    EXPECT_FALSE(D_Genel->ZipMaster1->isCancelRequested());

    // The split zip's cancel file, only while the helper runs (its name is set).
    cancel(QStringLiteral("DIZINZIP2"));
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files).isEmpty());
    ZipperCancelFileName.SetValue(root.file("cancel"));
    cancel(QStringLiteral("DIZINZIP2"));
    EXPECT_EQ(testing_support::readBytes(root.file("cancel")), QByteArray("CANCEL\r\n"));

    // A cancel file that cannot be written: one report per step, and the ticks go on.
    testing_support::writeBytes(root.file("plain"), "a file where a folder should be");
    ZipperCancelFileName.SetValue(root.file("plain/cancel"));
    for (int i = 0; i < 3; ++i) {
        cancel(QStringLiteral("DIZINZIP2"));
        EXPECT_TRUE(w->TimerGecenSure->Enabled());
        drainQueuedCalls();
    }
    ASSERT_EQ(f.dialogs.texts().size(), 1) << f.dialogs.texts().join('|').toStdString();
    EXPECT_TRUE(f.dialogs.texts().first().startsWith(QStringLiteral("Programda bir hatayla karşılaşıldı!..")));
    AnaF->SetProgress_Mesaj(QStringLiteral("sonraki"));
    cancel(QStringLiteral("DIZINZIP2"));
    EXPECT_EQ(w->LabelMesaj->text(), QStringLiteral("sonraki"));

    SendMessage(AnaF->Handle(), WM_PROGRESSRESET);
    cancel(QStringLiteral("DIZINZIP2"));
    drainQueuedCalls();
    EXPECT_EQ(f.dialogs.texts().size(), 2);
    ProgressFormF = nullptr;
}

TEST_F(ProgressWindow, AManualRunShowsACentredModalWindowThatOnlyTheRunCloses)
{
    addJob(1);
    ASSERT_TRUE(f.start());

    QPointer<TProgressFormF> seen;
    QPoint position;
    QString caption, labels, firstElapsed;
    bool modal = false, stayedOpen = false;
    int stage = 0;
    UiProbe probe([&] {
        TProgressFormF* w = progressWindow();
        if (!w || !w->isVisible())
            return false;
        if (stage == 0) {
            if (!gate.holding() || w->LabelYedeklemeAdi->text() != QStringLiteral("Yedek 1"))
                return false;
            seen = w;
            position = w->pos();
            caption = w->Caption();
            modal = QApplication::activeModalWidget() == w;
            labels = QStringList{wholeText(w->LabelKaynak), wholeText(w->LabelHedef), wholeText(w->LabelBoyut)}
                         .join('|');
            firstElapsed = w->LabelGecenSure->text();
            w->close();
            progressPressEscape(w);
            stage = 1;
            return false;
        }
        stayedOpen = w == seen;
        if (w->LabelGecenSure->text() == firstElapsed)
            return false; // the clock has to move on first
        gate.release();
        return true;
    });
    runByHand(1);
    ASSERT_TRUE(processEventsUntil([&] { return probe.done() && testing_support::runOver(100) && !ProgressFormF; },
                                   30000));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(caption, QStringLiteral("Yedekleme"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(position, QPoint(screen.left() + (screen.width() - 461) / 2, screen.top() + (screen.height() - 221) / 2));
    EXPECT_TRUE(labels.startsWith(root.file("kaynak") + '|' + root.file("hedef") + "/Yedek 1_")) << labels.toStdString();
    EXPECT_FALSE(labels.endsWith('|')); // the size
    EXPECT_TRUE(seen.isNull() || !seen->isVisible());
    EXPECT_EQ(testing_support::historyMessages(f, 1), QStringList{kProgressDone});

    // The backup history lists the run.
    QStringList row, titles;
    testing_support::ModalFormWatch watch([&](QWidget* Form) {
        auto* grid = Form->findChild<TQORXDBGrid*>(QStringLiteral("QORXDBGrid1"));
        titles = ApplicationFixture::titles(*grid);
        for (int c = 0; c < 5; ++c)
            row << ApplicationFixture::cell(*grid, 0, c);
        static_cast<TForm*>(Form)->Close();
    });
    app::OpenBackupHistory();
    ASSERT_TRUE(watch.answered());
    EXPECT_EQ(titles, (QStringList{"Yedekleme Adı", "Tipi", "Log Tipi", "Zaman", "Mesaj", "Kaynak", "Hedef"}));
    EXPECT_EQ(row.value(0), QStringLiteral("Yedek 1"));
    EXPECT_EQ(row.value(1), QStringLiteral("Dizin"));
    EXPECT_EQ(row.value(2), QStringLiteral("Yedekleme"));
    EXPECT_EQ(row.value(4), kProgressDone);
    EXPECT_TRUE(F_YedekLogF.isNull());
}

TEST_F(ProgressWindow, AnAutomaticRunsWindowStaysOnTopAtTheBottomRightAndClosesTwoSecondsAfterTheRun)
{
    addJob(1, {{"OTOMATIK_YEDEK", 1}});
    ASSERT_TRUE(f.start());

    QPointer<TProgressFormF> seen;
    QPoint position, expected;
    bool onTop = false, noFocus = false, noActivation = false, mayClose = false, active = true;
    UiProbe probe([&] {
        TProgressFormF* w = progressWindow();
        if (!w || !w->isVisible() || !gate.holding())
            return false;
        seen = w;
        onTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        noFocus = w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
        noActivation = w->testAttribute(Qt::WA_ShowWithoutActivating);
        mayClose = w->Kapat;
        active = QApplication::activeModalWidget() == w;
        position = w->pos();
        const QRect area = w->screen()->availableGeometry();
        const QSize frame = w->frameGeometry().size();
        expected = QPoint(area.left() + area.width() - frame.width() - 2, area.top() + area.height() - frame.height());
        gate.release();
        return true;
    });
    D_Genel->TimerYedekleme->SetInterval(100);
    // The run ends: the window waits for its close timer.
    ASSERT_TRUE(processEventsUntil(
        [&] { return probe.done() && seen && seen->TimerClose->Enabled() && D_Genel->RunState() == TD_Genel::TRunState::Idle; },
        30000));
    EXPECT_EQ(seen->TimerClose->Interval(), 2000);
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(noFocus);
    EXPECT_TRUE(noActivation);
    EXPECT_TRUE(mayClose);
    EXPECT_FALSE(active);
    EXPECT_EQ(position, expected);
    EXPECT_EQ(expected, TAnaF::AutomaticProgressPosition(seen->screen()->availableGeometry(), seen->frameGeometry().size()));
    ASSERT_TRUE(processEventsUntil([] { return ProgressFormF.isNull(); }, 10000));
    EXPECT_TRUE(processEventsUntil([&] { return seen.isNull(); }, 5000));
    EXPECT_EQ(testing_support::historyMessages(f, 1), QStringList{kProgressDone});
}

TEST_F(ProgressWindow, TheUserClosesAnAutomaticRunsWindowButNotAManualRunsOne)
{
    ASSERT_TRUE(f.start());
    struct Case {
        bool manual;
        bool closedByUser;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.manual ? "manual" : "automatic");
        D_Genel->ManuelYedekleme = c.manual;
        bool closedByUser = false, secondIgnored = false;
        QPointer<TProgressFormF> w;
        int stage = 0;
        UiProbe probe([&] {
            if (stage == 0) {
                w = progressWindow();
                if (!w || !w->isVisible())
                    return false;
                PostMessage(AnaF->Handle(), WM_SHOWPROGRESS); // a window exists: nothing happens
                stage = 1;
                return false;
            }
            if (stage == 1) {
                secondIgnored = ProgressFormF == w;
                w->close();
                stage = 2;
                return false;
            }
            closedByUser = w.isNull() || !w->isVisible();
            if (!closedByUser)
                PostMessage(AnaF->Handle(), WM_CLOSEPROGRESS);
            return true;
        });
        PostMessage(AnaF->Handle(), WM_SHOWPROGRESS);
        ASSERT_TRUE(processEventsUntil([&] { return probe.done() && ProgressFormF.isNull(); }, 15000));
        EXPECT_EQ(closedByUser, c.closedByUser);
        EXPECT_TRUE(secondIgnored);
    }
    D_Genel->ManuelYedekleme = false;
    // No window: closing does nothing.
    SendMessage(AnaF->Handle(), WM_CLOSEPROGRESS);
    EXPECT_TRUE(ProgressFormF.isNull());
}

TEST_F(ProgressWindow, AClosedWindowStaysHiddenUntilItIsGone)
{
    ASSERT_TRUE(f.start());
    D_Genel->ManuelYedekleme = false;
    PostMessage(AnaF->Handle(), WM_SHOWPROGRESS);
    ASSERT_TRUE(processEventsUntil([] { return progressWindow() && progressWindow()->isVisible(); }, 10000));
    QPointer<TProgressFormF> w = progressWindow();
    w->close();
    ASSERT_TRUE(ProgressFormF.isNull());
    // The window is deleted later, from the event loop (a nested loop may run long before that): no timer
    // of its own may bring it back meanwhile.
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->TimerVisible->Enabled() || w->TimerGecenSure->Enabled() || w->TimerClose->Enabled());
    w->TimerVisibleTimer(w->TimerVisible); // a tick that was already due
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ProgressWindow, TheMarkerFileKeepsAnAutomaticRunsWindowHiddenButNotAManualRunsOne)
{
    addJob(1, {{"OTOMATIK_YEDEK", 1}});
    f.writeMarker(QStringLiteral("notprogressvisible.txt"));
    ASSERT_TRUE(f.start());

    bool everVisible = false, existed = false, timerOff = false;
    UiProbe watchRun([&] {
        TProgressFormF* w = progressWindow();
        if (!w)
            return false;
        existed = true;
        everVisible = everVisible || w->isVisible();
        timerOff = !w->TimerVisible->Enabled();
        if (gate.holding())
            gate.release();
        return false; // watches until the test looks
    });
    D_Genel->TimerYedekleme->SetInterval(100);
    ASSERT_TRUE(processEventsUntil(
        [&] { return existed && !ProgressFormF && D_Genel->RunState() == TD_Genel::TRunState::Idle; }, 30000));
    EXPECT_FALSE(everVisible);
    EXPECT_TRUE(timerOff);
    EXPECT_EQ(testing_support::historyMessages(f, 1), QStringList{kProgressDone});

    D_Genel->TimerYedekleme->SetEnabled(false);
    D_Genel->ManuelYedekleme = true;
    bool shown = false;
    UiProbe closeManual([&] {
        TProgressFormF* w = progressWindow();
        if (!w || !w->isVisible())
            return false;
        shown = QApplication::activeModalWidget() == w;
        PostMessage(AnaF->Handle(), WM_CLOSEPROGRESS);
        return true;
    });
    PostMessage(AnaF->Handle(), WM_SHOWPROGRESS);
    ASSERT_TRUE(processEventsUntil([&] { return closeManual.done() && ProgressFormF.isNull(); }, 15000));
    EXPECT_TRUE(shown);
    D_Genel->ManuelYedekleme = false;
}

TEST_F(ProgressWindow, CancellingAZipEndsTheRunAsCancelledWithoutARunFolder)
{
    putRandom("b0.bin", 4 << 20);
    putRandom("b1.bin", 4 << 20);
    addJob(1);
    ASSERT_TRUE(f.start());
    // The zip waits in its first progress report until the test has pressed the button.
    auto zipHeld = std::make_shared<std::atomic<bool>>(false);
    auto zipReleased = std::make_shared<std::atomic<bool>>(false);
    D_Genel->ZipMaster1->setProgressHandler([zipHeld, zipReleased](const archive::ZipProgress& Progress) {
        D_Genel->ZipMaster1Progress(D_Genel, engine::ZipProgressDetailsOf(Progress));
        zipHeld->store(true);
        const QDeadlineTimer deadline(20000);
        while (!zipReleased->load() && !deadline.hasExpired())
            QThread::msleep(5);
    });
    const auto releaseZip = qScopeGuard([zipReleased] { zipReleased->store(true); });
    gate.release();

    int barWidth = 0, marqueeWidth = 0;
    bool buttonShown = false, disabledAfterPress = false;
    int stage = 0;
    UiProbe probe([&] {
        TProgressFormF* w = progressWindow();
        if (!w || !zipHeld->load())
            return false;
        if (stage == 0) {
            if (w->BtnProcessCancel->isHidden())
                return false;
            buttonShown = w->BtnProcessCancel->isVisible();
            barWidth = w->ProgressBar->width();
            marqueeWidth = w->ProgressBarMarquee->width();
            w->BtnProcessCancel->click();
            disabledAfterPress = !w->BtnProcessCancel->isEnabled();
            stage = 1;
            return false;
        }
        if (!D_Genel->ZipMaster1->isCancelRequested())
            return false;
        zipReleased->store(true);
        return true;
    }, 60000); // the run reaches its zip late on a loaded machine
    runByHand(1);
    ASSERT_TRUE(processEventsUntil([&] { return probe.done() && testing_support::runOver(100) && !ProgressFormF; },
                                   30000));
    EXPECT_TRUE(buttonShown);
    EXPECT_EQ(barWidth, 382);
    EXPECT_EQ(marqueeWidth, 382);
    EXPECT_TRUE(disabledAfterPress);
    EXPECT_EQ(testing_support::historyMessages(f, 1), QStringList{kProgressCancelled});
    EXPECT_TRUE(runFolders().isEmpty()) << runFolders().join(',').toStdString();
}

TEST_F(ProgressWindow, AManualRunsErrorIsShownOnceAndAnAutomaticRunsNever)
{
    addJob(1, {{"KAYNAK", root.file("yok")}});
    // The worker waits before the job until the window is there to receive the error.
    WorkerGate beforeJob(100);
    f.prepareEngine = [&beforeJob](TD_Genel& Module) { beforeJob.install(Module); };
    ASSERT_TRUE(f.start());
    UiProbe release([&beforeJob] {
        if (!progressWindow() || !beforeJob.holding())
            return false;
        beforeJob.release();
        return true;
    });
    runByHand(1);
    ASSERT_TRUE(processEventsUntil([&] { return testing_support::runOver(100) && !ProgressFormF; }, 30000));
    const QString missing = QStringLiteral("Kaynak dizin bulunamadı.");
    EXPECT_EQ(f.dialogs.texts().filter(missing).size(), 1) << f.dialogs.texts().join('|').toStdString();
    EXPECT_FALSE(AnaF->Progress_Hata());

    // A second message for the same error shows nothing; an automatic run's window never shows one.
    struct Case {
        bool manual;
        int shown;
        bool flagLeft;
    };
    for (const Case c : {Case{true, 1, false}, Case{false, 0, true}}) {
        SCOPED_TRACE(c.manual ? "manual" : "automatic");
        auto w = std::unique_ptr<TProgressFormF>(ui::CreateForm<TProgressFormF>(nullptr));
        w->ManualRun = c.manual;
        const qsizetype before = f.dialogs.texts().size();
        AnaF->SetProgress_HataMesaj(QStringLiteral("Bir hata"));
        AnaF->SetProgress_Hata(true);
        SendMessage(w->Handle(), WM_PROGRESSSHOWERROR);
        SendMessage(w->Handle(), WM_PROGRESSSHOWERROR);
        EXPECT_EQ(f.dialogs.texts().size() - before, c.shown);
        EXPECT_EQ(AnaF->Progress_Hata(), c.flagLeft);
    }
}

TEST_F(ProgressWindow, CancellingASplitZipWritesTheCancelFileAndTheHelperEnds)
{
    const QString helper = f.programFolder() + "Mirtosel/qomirtosel";
    QDir().mkpath(f.programFolder() + "Mirtosel");
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(QO_MIRTOSEL_PROGRAM), helper));
    QFile::setPermissions(helper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The archiver the helper starts takes its time (it ends only when it is ended, or after a minute), and the
    // window cancels once it runs: with the real one a loaded machine could finish the archive before the
    // window's first look at the step.
    const QString archiverFolder = root.file("arsivci");
    QDir().mkpath(archiverFolder);
    testing_support::writeBytes(archiverFolder + "/7zz",
                                "#!/bin/sh\n: > \"$0.started\"\ni=0\nwhile [ $i -lt 600 ]; do sleep 0.1; i=$((i + 1)); done\nexit 2\n");
    QFile::setPermissions(archiverFolder + "/7zz", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    putRandom("veri.bin", 1 << 20);
    ASSERT_TRUE(f.start());
    D_Genel->FsAyar->SetStoredValue("SEVENZIPDIR", archiverFolder);
    addJob(1, {{"ZIP_PARCAMB", 10}});
    gate.release();

    QByteArray cancelFile;
    const auto probe = cancelWhen(
        "DIZINZIP2",
        [&archiverFolder] {
            return !ZipperCancelFileName.Value().isEmpty() && QFile::exists(archiverFolder + "/7zz.started");
        },
        [&cancelFile](TProgressFormF* w) {
            w->TimerGecenSureTimer(w->TimerGecenSure);
            // Read under the name's lock: the file goes only after its name was cleared.
            ZipperCancelFileName.With([&cancelFile](const QString& Name) {
                if (!Name.isEmpty())
                    cancelFile = testing_support::readBytes(Name);
            });
            return true;
        });
    runByHand(1);
    ASSERT_TRUE(processEventsUntil([&] { return probe->done() && testing_support::runOver(100) && !ProgressFormF; },
                                   90000))
        << "cancelled: " << probe->done() << ", archiver started: " << QFile::exists(archiverFolder + "/7zz.started")
        << ", run over: " << testing_support::runOver(100) << ", window: " << (ProgressFormF != nullptr)
        << ", history: " << testing_support::historyMessages(f, 1).join(" | ").toStdString();
    EXPECT_EQ(cancelFile, QByteArray("CANCEL\r\n"));
    EXPECT_EQ(testing_support::historyMessages(f, 1), QStringList{kProgressCancelled});
    EXPECT_TRUE(runFolders().isEmpty()) << runFolders().join(',').toStdString();
    bool helperRuns = false;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        helperRuns = helperRuns || testing_support::readBytes("/proc/" + pid + "/cmdline").contains(QFile::encodeName(helper));
    EXPECT_FALSE(helperRuns);
}

TEST_F(ProgressWindow, CancellingAnFtpUploadEndsItAsCancelled)
{
    const QString user = QStringLiteral("yedek"), password = QStringLiteral("Gizli Şifre-1");
    testing_support::FtpTestServerOptions slow;
    slow.bytesPerSecond = 64 * 1024;
    testing_support::FtpTestServer server(user, password, slow);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    putRandom("veri.bin", 1 << 20);
    ASSERT_TRUE(f.start());
    testing_support::insertFtpServer(f, 7, server.port(), user, password);
    addJob(1, {{"YEDEKSUNUCUBLKODU", 7}, {"FTPGONDER_SIL", 0}});
    gate.release();

    const auto probe = cancelWhen(
        "FTP", [] { return AnaF->Progress_Mesaj().startsWith(QStringLiteral("Ftp sunucusuna gönderiliyor :")); },
        [](TProgressFormF*) { return true; });
    runByHand(1);
    ASSERT_TRUE(processEventsUntil([&] { return probe->done() && testing_support::runOver(100) && !ProgressFormF; },
                                   90000));
    auto c = f.connect();
    EXPECT_EQ(c->scalar("SELECT IPTAL FROM FTPQUEUE").toInt(), 1);
    EXPECT_TRUE(c->scalar("SELECT FTPERROR FROM FTPQUEUE").toString().endsWith(kProgressCancelled))
        << c->scalar("SELECT FTPERROR FROM FTPQUEUE").toString().toStdString();
}

// A cloud helper whose first upload hangs (at most a minute), as an upload to a slow drive does, after announcing
// itself in the file named by the first argument; every other command, and every later upload of the run (its
// digest list), fails at once.
QO_TEST_CHILD_BEFORE_APPLICATION(HangingCloudHelper)
{
    std::ifstream parameters(args.value(1).toStdString());
    std::string line;
    bool upload = false;
    while (std::getline(parameters, line))
        upload = upload || line.find("COMMAND=UPLOAD") != std::string::npos;
    if (!upload || std::ifstream(args.value(0).toStdString()).good())
        return 1;
    std::ofstream(args.value(0).toStdString()) << "started";
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}

TEST_F(ProgressWindow, CancellingACloudUploadEndsItsHelperButNoOtherProcessOfThatName)
{
    QDir().mkpath(f.programFolder() + "Fendralu");
    testing_support::writeArgumentPassingChildScript(f.programFolder() + "Fendralu/qofendralu", "HangingCloudHelper",
                                                     {root.file("helper-started")});
    QDir().mkpath(root.file("other"));
    QProcess unrelated;
    testing_support::writeBytes(root.file("other/params"), "COMMAND=UPLOAD\r\n");
    unrelated.start(testing_support::writeArgumentPassingChildScript(root.file("other/qofendralu"), "HangingCloudHelper",
                                                                     {root.file("other-started")}),
                    {root.file("other/params")});
    ASSERT_TRUE(testing_support::waitForFile(root.file("other-started")));
    const auto stopUnrelated = qScopeGuard([&unrelated] { testing_support::stopServerProcess(unrelated, 2000); });

    ASSERT_TRUE(f.start());
    f.insertRow("YEDEKSUNUCU", {{"BLKODU", 7}, {"SUNUCUTANIMI", QStringLiteral("Bulut Sürücüm")}, {"TIP", "GDRIVE"}});
    addJob(1, {{"YEDEKSUNUCUBLKODU", 7}, {"FTPGONDER_SIL", 0}});
    gate.release();

    const auto probe = cancelWhen(
        "GDRIVE", [this] { return QFile::exists(root.file("helper-started")); }, [](TProgressFormF*) { return true; });
    runByHand(1);
    ASSERT_TRUE(processEventsUntil([&] { return probe->done() && testing_support::runOver(100) && !ProgressFormF; },
                                   90000));
    auto c = f.connect();
    const QString archiveError =
        c->scalar("SELECT FTPERROR FROM FTPQUEUE WHERE BACKUPFILENAME NOT LIKE '%SHA256SUMS'").toString();
    EXPECT_TRUE(archiveError.endsWith(kProgressCancelled)) << archiveError.toStdString();
    EXPECT_EQ(unrelated.state(), QProcess::Running);
}
