// The backup history and the upload history: their lists over the local database, their commands, the
// upload history's retry of a failed upload against a real FTP server and its refresh at the end of a run.

#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "D_Genel.h"
#include "ExtCtrls.h"
#include "F_FtpLogU.h"
#include "F_YedekLogU.h"
#include "FirebirdFixture.h"
#include "FormOpeners.h"
#include "FtpTestServer.h"
#include "JvDBGrid.h"
#include "ModalFormWatch.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoIBQuery.h"
#include "QueuedFileName.h"
#include "RunWindowSupport.h"
#include "ScopedDialogSeam.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QHeaderView>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

using testing_support::ApplicationFixture;
using testing_support::UiProbe;
using testing_support::WorkerGate;
using testing_support::processEventsUntil;

namespace {

const QString kHistoryFormsNoRows = QStringLiteral("Listelenmiş kayıt bulunamadı.");
const QString kHistoryFormsRunning = QStringLiteral("Şu anda devam eden yedekleme işlemi var. Bitmesini bekleyiniz.");
const QString kUser = QStringLiteral("yedek");
const QString kPassword = QStringLiteral("Gizli Şifre-1");
constexpr qint64 kServer = 7;

// Clicks Button from the event loop, as a user would (a refusal's silent abort ends there), and waits until
// the click has been handled.
void historyFormsClick(QPushButton* Button)
{
    bool handled = false;
    QMetaObject::invokeMethod(Button, "click", Qt::QueuedConnection);
    QMetaObject::invokeMethod(qApp, [&handled] { handled = true; }, Qt::QueuedConnection);
    processEventsUntil([&handled] { return handled; }, 10000);
}

QStringList row(const TJvDBGrid& Grid, int Row)
{
    QStringList cells;
    for (int c = 0; c < ApplicationFixture::titles(Grid).size(); ++c)
        cells << ApplicationFixture::cell(Grid, Row, c);
    return cells;
}

class HistoryForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root.file("kaynak"));
        QDir().mkpath(root.file("hedef"));
        testing_support::writeBytes(root.file("kaynak/a.txt"), "birinci dosya");
        f.copyDatabase();
        f.prepareEngine = [this](TD_Genel& Module) { gate.install(Module); };
        ASSERT_TRUE(f.start());
    }

    void addServer(int Port) { testing_support::insertFtpServer(f, kServer, Port, kUser, kPassword); }
    void addJob(qint64 Id, const QVariantMap& Values = {})
    {
        testing_support::insertDirectoryJob(f, Id, root.file("kaynak"), root.file("hedef"), Values);
    }
    void addQueueRow(qint64 Key, qint64 Job, int MinutesAgo, const QString& Error, const QString& FileName = {})
    {
        f.insertRow(QStringLiteral("FTPQUEUE"), {{"BLKODU", Key},
                                                 {"BLYEDEKKODU", Job},
                                                 {"ZAMAN", QDateTime::currentDateTime().addSecs(-60 * MinutesAgo)},
                                                 {"BACKUPFILENAME", FileName.isEmpty() ? QStringLiteral("/yedek/%1.zip").arg(Key)
                                                                                       : engine::StoredFileName(FileName)},
                                                 {"FTPERROR", Error},
                                                 {"IPTAL", 1}});
    }
    QVariant scalar(const QString& Sql) const { return f.connect()->scalar(Sql); }
    void runByHand(qint64 Id)
    {
        testing_support::execCommitted(f, QStringLiteral("UPDATE YEDEK SET MANUELYEDEKAL=1 WHERE BLKODU=%1").arg(Id));
        AnaF->StartManualRun();
    }

    testing_support::TempDir root;
    WorkerGate gate;
    ApplicationFixture f;
};

// The upload history shown as a window of its own (not modally), so that the test drives it directly.
std::unique_ptr<TF_FtpLogF> shownUploadHistory()
{
    std::unique_ptr<TF_FtpLogF> form(ui::CreateForm<TF_FtpLogF>(nullptr));
    form->show();
    return form;
}

} // namespace

TEST_F(HistoryForms, TheBackupHistoryListsTheRowsOfExistingJobsNewestFirstAndEmptiesOnYes)
{
    std::unique_ptr<TF_YedekLogF> form(ui::CreateForm<TF_YedekLogF>(nullptr));
    form->show();
    EXPECT_EQ(form->QOFormHeader1->Title(), QStringLiteral("Yedekleme Geçmişi"));
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_GE(form->QORXDBGrid1->RowsHeight(), 17); // taller only when the font needs it
    EXPECT_EQ(form->QORXDBGrid1->TitleRowHeight(), 17);
    EXPECT_TRUE(form->QORXDBGrid1->ReadOnly());
    EXPECT_EQ(form->Kapat->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(form->actions().contains(form->Kapat));

    historyFormsClick(form->sButton1);
    EXPECT_EQ(f.dialogs.texts(), QStringList{kHistoryFormsNoRows});

    addJob(1);
    addJob(2, {{"TIPI", 2}});
    const auto log = [&](qint64 Key, qint64 Job, int Type, const QString& Text) {
        f.insertRow(QStringLiteral("YEDEKLOG"), {{"BLKODU", Key},
                                                 {"YEDEKBLKODU", Job},
                                                 {"ZAMAN", QDateTime::currentDateTime()},
                                                 {"MESAJ", Text},
                                                 {"LOGTIPI", Type}});
    };
    log(10, 1, 1, QStringLiteral("tamam"));
    log(11, 2, 2, QStringLiteral("olmadı"));
    log(12, 99, 1, QStringLiteral("silinmiş iş"));
    log(13, 1, 3, QStringLiteral("başka"));
    form->FormShow(form.get());
    const TJvDBGrid& grid = *form->QORXDBGrid1;
    ASSERT_EQ(ApplicationFixture::rowCount(grid), 3);
    const auto typesAndText = [&](int Row) {
        const QStringList cells = row(grid, Row);
        return QStringList{cells.value(0), cells.value(1), cells.value(2), cells.value(4)};
    };
    EXPECT_EQ(typesAndText(0), (QStringList{"Yedek 1", "Dizin", "", "başka"}));
    EXPECT_EQ(typesAndText(1), (QStringList{"Yedek 2", "Firebird", "Hata", "olmadı"}));
    EXPECT_EQ(typesAndText(2), (QStringList{"Yedek 1", "Dizin", "Yedekleme", "tamam"}));
    EXPECT_EQ(row(grid, 0).value(5), root.file("kaynak"));

    // "No" keeps the rows; "yes" empties the table, the rows of deleted jobs too.
    historyFormsClick(form->sButton1);
    EXPECT_EQ(f.dialogs.texts().last(), QStringLiteral("Tüm kayıtlar silinsin mi?"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM YEDEKLOG").toInt(), 4);
    {
        ScopedDialogSeam yes(qo::IDYES);
        historyFormsClick(form->sButton1);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM YEDEKLOG").toInt(), 0);
    EXPECT_EQ(ApplicationFixture::rowCount(grid), 0);

    form->Kapat->trigger();
    EXPECT_TRUE(processEventsUntil([&] { return !form->isVisible(); }, 5000));
}

TEST_F(HistoryForms, TheBackupHistoryShowsItsFirstRowsAtOnceAndTheRestAsItScrolls)
{
    addJob(1);
    testing_support::execCommitted(
        f, QStringLiteral("INSERT INTO YEDEKLOG (BLKODU, YEDEKBLKODU, ZAMAN, MESAJ, LOGTIPI) "
                          "WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N < 1000) "
                          "SELECT N, 1, CURRENT_TIMESTAMP, 'Kayıt ' || N, 1 FROM R"));
    std::unique_ptr<TF_YedekLogF> form(ui::CreateForm<TF_YedekLogF>(nullptr));
    form->show();
    form->FormShow(form.get());
    const TJvDBGrid& grid = *form->QORXDBGrid1;
    EXPECT_EQ(form->YedekLog_Q->RecordCount(), TDataSet::DefaultFetchPacketSize);
    EXPECT_EQ(ApplicationFixture::rowCount(grid), TDataSet::DefaultFetchPacketSize);
    EXPECT_EQ(row(grid, 0).value(4), QStringLiteral("Kayıt 1000"));
    form->YedekLog_Q->Last(); // the navigator's Last, Ctrl+End: every row
    EXPECT_EQ(ApplicationFixture::rowCount(grid), 1000);
    EXPECT_EQ(row(grid, 999).value(4), QStringLiteral("Kayıt 1"));
}

TEST_F(HistoryForms, BothListsDrawTheirRowsAndTitlesSeventeenPixelsHigh)
{
    addJob(1);
    f.insertRow(QStringLiteral("YEDEKLOG"), {{"BLKODU", 1}, {"YEDEKBLKODU", 1}, {"ZAMAN", QDateTime::currentDateTime()},
                                             {"MESAJ", QStringLiteral("Yedekleme işlemi tamamlandı.")}, {"LOGTIPI", 1}});
    addQueueRow(1, 1, 5, QStringLiteral("Bağlantı kurulamadı."));
    // As the menu opens them: the general component hands its layouts to the grids on the way.
    const std::pair<const char*, void (*)()> openers[] = {{"backup history", &app::OpenBackupHistory},
                                                          {"upload history", &app::OpenUploadHistory}};
    for (const auto& [what, open] : openers) {
        SCOPED_TRACE(what);
        int rowHeight = 0, defaultHeight = 0, titleHeight = 0, rows = 0;
        testing_support::ModalFormWatch watch(
            [&](QWidget* Form) {
                auto* grid = Form->findChild<TJvDBGrid*>(QStringLiteral("QORXDBGrid1"));
                ASSERT_NE(grid, nullptr);
                rows = ApplicationFixture::rowCount(*grid);
                rowHeight = rows > 0 ? grid->rowHeight(0) : 0;
                defaultHeight = grid->verticalHeader()->defaultSectionSize();
                titleHeight = grid->horizontalHeader()->height();
                Form->close();
            },
            20000);
        open();
        ASSERT_TRUE(watch.answered());
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(rowHeight, 17);
        EXPECT_EQ(defaultHeight, 17);
        EXPECT_EQ(titleHeight, 17);
    }
}

TEST_F(HistoryForms, TheUploadHistoryListsDeletesAndRefreshesOnTheSelectedRow)
{
    addServer(testing_support::freeLoopbackPort());
    addJob(1, {{"YEDEKSUNUCUBLKODU", kServer}});
    addJob(2, {{"YEDEKSUNUCUBLKODU", 0}});
    addJob(3);
    auto form = shownUploadHistory();
    EXPECT_EQ(form->QOFormHeader1->Title(), QStringLiteral("Bulut Gönderim Geçmişi (Sorunlu İşlemler)"));
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(app::UploadHistoryHandle(), form->Handle());
    EXPECT_EQ(AnaF->FtpLogFormHandle(), form->Handle());
    const TJvDBGrid& grid = *form->QORXDBGrid1;
    EXPECT_EQ(ApplicationFixture::titles(grid),
              (QStringList{"Yedekleme Adı", "Tipi", "Zaman", "Mesaj", "Dosya Adı", "Sunucu"}));

    // An empty list: every row command and the clear command refuse.
    for (QPushButton* button : {static_cast<QPushButton*>(form->ButtonFtpTekrarDene),
                                static_cast<QPushButton*>(form->ButtonFtpSil), static_cast<QPushButton*>(form->sButton1)}) {
        const qsizetype before = f.dialogs.texts().size();
        historyFormsClick(button);
        EXPECT_EQ(f.dialogs.texts().mid(before), QStringList{kHistoryFormsNoRows}) << button->text().toStdString();
    }

    addQueueRow(21, 1, 30, QStringLiteral("bağlanılamadı"));
    addQueueRow(22, 2, 10, QStringLiteral("sunucu yok"));
    addQueueRow(23, 99, 5, QStringLiteral("iş silinmiş"));
    EXPECT_EQ(ApplicationFixture::rowCount(grid), 0);
    historyFormsClick(form->sButton2); // "Yenile"
    ASSERT_EQ(ApplicationFixture::rowCount(grid), 2);
    QStringList newest = row(grid, 0);
    newest.removeAt(2); // the time
    EXPECT_EQ(newest, (QStringList{"Yedek 2", "Dizin", "sunucu yok", "/yedek/22.zip", ""}));
    EXPECT_EQ(row(grid, 1).value(5), QStringLiteral("Yedek Sunucusu"));

    // The refresh keeps the selected row while it exists.
    ASSERT_TRUE(form->FtpQueue_Q->Locate("BLKODU", 21));
    addQueueRow(24, 3, 1, QStringLiteral("yeni"), QStringLiteral("/yedek/Склад.fbk"));
    PostMessage(form->Handle(), WM_REFRESHFTPLOG);
    ASSERT_TRUE(processEventsUntil([&] { return ApplicationFixture::rowCount(grid) == 3; }, 5000));
    EXPECT_EQ(form->FtpQueue_Q->FieldByName("BLKODU")->AsLargeInt(), 21);
    // A name the database holds in another form is shown as the file is named.
    EXPECT_EQ(row(grid, 0).value(4), QStringLiteral("/yedek/Склад.fbk"));

    // Deleting the selected row asks first.
    historyFormsClick(form->ButtonFtpSil);
    EXPECT_EQ(f.dialogs.texts().last(), QStringLiteral("Kayıt silinsin mi?"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FTPQUEUE WHERE BLKODU=21").toInt(), 1);
    {
        ScopedDialogSeam yes(qo::IDYES);
        historyFormsClick(form->ButtonFtpSil);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FTPQUEUE WHERE BLKODU=21").toInt(), 0);
    EXPECT_EQ(ApplicationFixture::rowCount(grid), 2);

    // A selected row that has gone meanwhile: the first row is current after the refresh.
    ASSERT_TRUE(form->FtpQueue_Q->Locate("BLKODU", 22));
    testing_support::execCommitted(f, "DELETE FROM FTPQUEUE WHERE BLKODU=22");
    PostMessage(form->Handle(), WM_REFRESHFTPLOG);
    ASSERT_TRUE(processEventsUntil([&] { return ApplicationFixture::rowCount(grid) == 1; }, 5000));
    EXPECT_EQ(form->FtpQueue_Q->FieldByName("BLKODU")->AsLargeInt(), 24);

    // The retry is refused while a run is in progress (an automatic one: a manual run's progress window is
    // modal).
    testing_support::execCommitted(f, "UPDATE YEDEK SET OTOMATIK_YEDEK=1 WHERE BLKODU=3");
    D_Genel->TimerYedekleme->SetInterval(100);
    ASSERT_TRUE(processEventsUntil([&] { return gate.holding(); }, 20000));
    const qint64 current = form->FtpQueue_Q->FieldByName("BLKODU")->AsLargeInt();
    historyFormsClick(form->ButtonFtpTekrarDene);
    EXPECT_EQ(f.dialogs.texts().last(), kHistoryFormsRunning);
    EXPECT_EQ(scalar(QStringLiteral("SELECT IPTAL FROM FTPQUEUE WHERE BLKODU=%1").arg(current)).toInt(), 1);
    gate.release();
    ASSERT_TRUE(testing_support::runOver());

    // "Listeyi Temizle" asks, then empties the queue, the rows of deleted jobs too.
    {
        ScopedDialogSeam yes(qo::IDYES);
        historyFormsClick(form->sButton1);
        EXPECT_EQ(yes.texts(), QStringList{"Tüm kayıtlar silinsin mi?"});
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FTPQUEUE").toInt(), 0);
    EXPECT_EQ(ApplicationFixture::rowCount(grid), 0);
    form.reset();
    EXPECT_EQ(AnaF->FtpLogFormHandle(), 0);
}

TEST_F(HistoryForms, AFailedUploadIsListedAndItsRetryRunsAtOnceAndLeavesTheList)
{
    const int closedPort = testing_support::freeLoopbackPort();
    addServer(closedPort);
    addJob(1, {{"YEDEKSUNUCUBLKODU", kServer}, {"FTPGONDER_SIL", 0}});
    gate.release();
    runByHand(1);
    ASSERT_TRUE(testing_support::runOver());
    // The archive and, after it, the run's digest list.
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM FTPQUEUE WHERE IPTAL=1").toInt(), 2);

    testing_support::FtpTestServer server(kUser, kPassword);
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    testing_support::execCommitted(f, QStringLiteral("UPDATE YEDEKSUNUCU SET FTP_PORT=%1").arg(server.port()));

    QStringList listed;
    qsizetype dialogsBeforeRetry = -1, dialogsAfterRun = -1;
    int stage = 0;
    UiProbe probe(
        [&] {
            auto* form = qobject_cast<TF_FtpLogF*>(F_FtpLogF.data());
            if (!form || !form->isVisible())
                return false;
            const TJvDBGrid& grid = *form->QORXDBGrid1;
            // Each retry sends the current row; the list is reopened by the end of its run.
            if (stage < 2) {
                if (ApplicationFixture::rowCount(grid) != 2 - stage)
                    return false;
                if (stage == 0) {
                    for (int r = 0; r < 2; ++r)
                        if (row(grid, r).value(4).endsWith(QStringLiteral("/kaynak.zip")))
                            listed = row(grid, r);
                    dialogsBeforeRetry = f.dialogs.texts().size();
                }
                QMetaObject::invokeMethod(form->ButtonFtpTekrarDene, "click", Qt::QueuedConnection);
                ++stage;
                return false;
            }
            if (ApplicationFixture::rowCount(grid) != 0)
                return false;
            dialogsAfterRun = f.dialogs.texts().size();
            form->Close();
            return true;
        },
        60000);
    app::OpenUploadHistory();
    ASSERT_TRUE(probe.done());
    EXPECT_TRUE(F_FtpLogF.isNull());
    EXPECT_EQ(AnaF->FtpLogFormHandle(), 0);
    ASSERT_EQ(listed.size(), 6);
    EXPECT_EQ(listed.value(0), QStringLiteral("Yedek 1"));
    EXPECT_EQ(listed.value(1), QStringLiteral("Dizin"));
    EXPECT_FALSE(listed.value(3).isEmpty()); // the error text
    EXPECT_TRUE(listed.value(4).endsWith(QStringLiteral("/kaynak.zip"))) << listed.value(4).toStdString();
    EXPECT_EQ(listed.value(5), QStringLiteral("Yedek Sunucusu"));
    EXPECT_EQ(dialogsAfterRun, dialogsBeforeRetry); // no question
    ASSERT_TRUE(testing_support::runOver());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM FTPQUEUE").toInt(), 0);
    QStringList uploaded;
    for (QDirIterator it(server.root(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        uploaded << QFileInfo(it.next()).fileName();
    uploaded.sort();
    EXPECT_EQ(uploaded, (QStringList{"SHA256SUMS", "kaynak.zip"})) << server.log().toStdString();
}
