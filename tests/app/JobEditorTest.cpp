// The job editor on the running program: its defaults, the controls that follow the job's type, interval,
// server and options, the password step before every save, the delete question and the closing steps.

#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "CommandsSupport.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "Exceptions.h"
#include "DBNavigator.h"
#include "FirebirdFixture.h"
#include "FormOpeners.h"
#include "Genel.h"
#include "IBCustomDataSet.h"
#include "IBDatabase.h"
#include "JobEditorSupport.h"
#include "K_YedeklemeU.h"
#include "ModalFormWatch.h"
#include "QOFormHeader.h"
#include "QoDBComboBox.h"
#include "QoDBEdit.h"
#include "QoIBQuery.h"
#include "QoQuickHelpBtnU.h"
#include "UThreadStringList.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTime>
#include <QTimer>

#include <gtest/gtest.h>

using testing_support::ApplicationFixture;
using namespace job_editor_support;

namespace {

bool shown(const QWidget* W)
{
    return W->isVisibleTo(W->window());
}

// The user picks item Index of a combo.
void jobEditorChoose(QComboBox* Combo, int Index)
{
    Combo->setCurrentIndex(Index);
    emit Combo->activated(Index);
}

// Waits until the start-up's disk-status requests are taken, so that a test sees only its own.
bool diskRequestsTaken()
{
    return testing_support::processEventsUntil([] { return D_Genel->RequestsDiskStatus->Count() == 0; }, 20000);
}

QAction* keyAction(QWidget& Form, const QKeySequence& Key)
{
    for (QAction* a : Form.actions())
        if (a->shortcut() == Key)
            return a;
    return nullptr;
}

// Opens the editor on a copy of the stored job Key of type Type, as the main form's copy command does.
void withCopyOf(qint64 Key, int Type, const std::function<void(TK_YedeklemeF&)>& Body)
{
    TQoIBQuery source(nullptr);
    source.SetDatabase(D_Genel->Yedek_DB);
    source.SQL().SetText(QStringLiteral("SELECT * FROM YEDEK WHERE BLKODU=%1").arg(Key));
    source.Open();
    app::JobEditorRequest copy;
    copy.YedekTipi = Type;
    copy.AppendDataset = &source;
    withEditor(copy, Body);
}

class JobEditor : public ::testing::Test {
protected:
    void SetUp() override { f.copyDatabase(); }
    testing_support::TempDir root;
    ApplicationFixture f;
};

} // namespace

TEST_F(JobEditor, ANewDirectoryJobShowsItsDefaultsAndSavesThem)
{
    QDir().mkpath(root.path() + "/kaynak");
    QDir().mkpath(root.path() + "/hedef");
    testing_support::writeBytes(root.file("kaynak/a.txt"), "birinci dosya");
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(diskRequestsTaken());
    qint64 key = 0;
    QStringList requestsOnClose;
    withEditor(newJob(1), [&](TK_YedeklemeF& e) {
        EXPECT_EQ(e.QOFormHeader1->Title(), "Dizin Yedekleme");
        EXPECT_EQ(e.Yedek_Ds->State(), dsInsert);
        EXPECT_TRUE(shown(e.GroupBoxOtoYedek));
        // The schedule reads as one sentence: Her 1 Günde bir saat 15:00 de yedekle.
        EXPECT_TRUE(shown(e.LabelHer));
        EXPECT_EQ(e.DBEditPeryot->text(), "1");
        EXPECT_EQ(e.RxDBComboBoxAralik->currentText(), "Günde");
        EXPECT_EQ(e.LabelBir->text(), "bir");
        EXPECT_TRUE(shown(e.LabelSaat));
        EXPECT_EQ(e.QoDBTimeEditYedeklemeSaati->text(), "15:00");
        EXPECT_TRUE(shown(e.LabelDeYedekle));
        EXPECT_EQ(e.RxDBComboBoxOtoSil->currentText(), "Hiçbir yedek dosyasını silme");
        EXPECT_FALSE(shown(e.DBEditX));
        EXPECT_FALSE(shown(e.LabelX));
        EXPECT_EQ(e.DBComboServer->currentText(), "Sunucuya Gönderme");
        EXPECT_FALSE(shown(e.PanelServer));
        EXPECT_FALSE(shown(e.ButtonZipSifre));
        EXPECT_FALSE(shown(e.DBEditParcalaMB));
        EXPECT_TRUE(shown(e.GroupBoxDizin));
        EXPECT_FALSE(shown(e.GrpNBackupOzel));

        setField(e, "ADI", "Belgeler");
        setField(e, "KAYNAK", root.path() + "/kaynak/");
        setField(e, "HEDEF", root.path() + "/hedef");
        e.BiDiDBNavigator1->Buttons(nbPost)->click();
        EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);
        key = e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt();
        EXPECT_TRUE(e.UpdateVar);

        TCloseAction action = caHide;
        e.FormClose(&e, action);
        requestsOnClose = D_Genel->RequestsDiskStatus->Text().split("\r\n", Qt::SkipEmptyParts);
    });
    EXPECT_EQ(requestsOnClose, QStringList({"CLEAR", ",0", ",-1"}));
    ASSERT_GT(key, 0);

    auto c = f.connect();
    const struct {
        const char* Column;
        QVariant Value;
    } defaults[] = {
        {"ADI", "Belgeler"}, {"TIPI", 1}, {"OTOMATIK_YEDEK", 1}, {"HEDEFUZERINEYAZ", 0}, {"ALTDIZIN", 1},
        {"ZIP", 0}, {"PERYOT", 1}, {"YEDEKLEME_ARALIK", 2}, {"GUN_NO", 0}, {"YEDEKSIL", 0}, {"YEDEKSIL_GUN", 30},
        {"FTPGONDER", 0}, {"FTPGONDER_SIL", 0}, {"DOSYALAR", "*.*"}, {"YEDEKSUNUCUBLKODU", 0}, {"NBACKUP", 0},
        {"CHANGE_KONTROL", 0}, {"SUNUCUYEDEKSIL", 0}, {"SUNUCUYEDEKSIL_GUN", 30}, {"SQLCOMPRESS", 0},
        {"DBKIMLIKDOGRULAMASI", 0},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT %1 FROM YEDEK WHERE BLKODU=%2").arg(d.Column).arg(key)).toString(),
                  d.Value.toString())
            << d.Column;
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT YEDEKLEME_SAATI FROM YEDEK WHERE BLKODU=%1").arg(key)).toTime(),
              QTime(15, 0));
    for (const char* empty : {"DBUSERNAME", "DBINSTANCE", "ZIP_PARCAMB", "CRONTIME", "DBPASSWORD", "HEDEF2"})
        EXPECT_TRUE(c->scalar(QStringLiteral("SELECT %1 FROM YEDEK WHERE BLKODU=%2").arg(empty).arg(key))
                        .toString()
                        .isEmpty())
            << empty;
    c.reset();

    // The main list shows the saved job, and a run of it writes its archive and its history.
    AnaF->OpenJobList();
    ASSERT_TRUE(D_Genel->YedekListe_Q->Locate("BLKODU", key));
    EXPECT_EQ(D_Genel->YedekListe_Q->FieldByName("ADI")->AsString(), "Belgeler");
    execCommitted(f, QStringLiteral("UPDATE YEDEK SET MANUELYEDEKAL=1 WHERE BLKODU=%1").arg(key));
    AnaF->StartManualRun();
    ASSERT_TRUE(testing_support::processEventsUntil(
        [&] {
            return f.connect()
                       ->scalar(QStringLiteral("SELECT COUNT(*) FROM YEDEKLOG WHERE YEDEKBLKODU=%1 AND LOGTIPI=1").arg(key))
                       .toInt() == 1;
        },
        30000));
    const QStringList runs = QDir(root.path() + "/hedef").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs.first().startsWith("Belgeler_"));
    EXPECT_TRUE(testing_support::processEventsUntil([] { return !TAnaF::RunInProgress(); }, 30000));
}

TEST_F(JobEditor, CancellingClosesOnlyAnUnsavedNewJob)
{
    ASSERT_TRUE(f.start());
    addJob(f, 1, 1);
    // A new job: the cancel closes the editor.
    withEditor(newJob(1), [](TK_YedeklemeF& e) {
        e.Yedek_Ds->Cancel();
        EXPECT_TRUE(testing_support::processEventsUntil([&] { return !e.isVisible(); }, 10000));
    });
    // Closing asks to save a record being inserted: cancel keeps the editor open, no drops the record and
    // closes it.
    withEditor(newJob(1), [](TK_YedeklemeF& e) {
        setField(e, "ADI", "Yarım");
        {
            ScopedDialogSeam cancel(qo::IDCANCEL);
            e.Kapat->trigger();
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(cancel.texts(), QStringList{"Kart üzerindeki değişiklikleri kaydetmek ister misiniz?"});
        }
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.Yedek_Ds->State(), dsInsert);
        ScopedDialogSeam no(qo::IDNO);
        e.Kapat->trigger();
        EXPECT_TRUE(testing_support::processEventsUntil([&] { return !e.isVisible(); }, 10000));
    });
    EXPECT_EQ(f.connect()->scalar("SELECT COUNT(*) FROM YEDEK").toInt(), 1);
    // An edit and a copy stay open.
    withEditor(editJob(1, 1), [](TK_YedeklemeF& e) {
        setField(e, "ACIKLAMA", "değişti");
        e.Yedek_Ds->Cancel();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(e.isVisible());
    });
    TQoIBQuery source(nullptr);
    source.SetDatabase(D_Genel->Yedek_DB);
    source.SQL().SetText("SELECT * FROM YEDEK WHERE BLKODU=1");
    source.Open();
    app::JobEditorRequest copy;
    copy.YedekTipi = 1;
    copy.AppendDataset = &source;
    withEditor(copy, [](TK_YedeklemeF& e) {
        EXPECT_EQ(e.Yedek_Ds->State(), dsInsert);
        EXPECT_TRUE(e.Yedek_Ds->FieldByName("ADI")->AsString().isEmpty());
        EXPECT_EQ(e.Yedek_Ds->FieldByName("KAYNAK")->AsString(), "/kaynak");
        e.Yedek_Ds->Cancel();
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(e.isVisible());
    });
}

TEST_F(JobEditor, TheTypedPasswordIsStoredOnlyEnciphered)
{
    ASSERT_TRUE(f.start());
    qint64 key = 0;
    withEditor(newJob(2), [&](TK_YedeklemeF& e) {
        EXPECT_EQ(e.QOFormHeader1->Title(), "Firebird Yedekleme");
        EXPECT_EQ(e.Yedek_Ds->FieldByName("DBUSERNAME")->AsString(), "SYSDBA");
        setField(e, "ADI", "Muhasebe");
        setField(e, "KAYNAK", "/veri/muhasebe.fdb");
        setField(e, "HEDEF", root.path());
        setField(e, "CHANGE_MD5", "abc");
        e.QoDBBtnEditFbPassword->setFocus();
        e.QoDBBtnEditFbPassword->insert("gizli şifre");
        e.Yedek_Ds->UpdateRecord();
        e.Yedek_Ds->Post();
        key = e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt();
        EXPECT_TRUE(e.QoDBBtnEditFbPassword->text().isEmpty());
    });
    ASSERT_GT(key, 0);
    EXPECT_TRUE(column(f, key, "DBPASSWORD").toString().isEmpty());
    EXPECT_TRUE(column(f, key, "CHANGE_MD5").toString().isEmpty());
    const QString stored = column(f, key, "DBPASSWORD_ENC").toString();
    EXPECT_EQ(DecryptFromBase64(stored), "gizli şifre");

    execCommitted(f, QStringLiteral("UPDATE YEDEK SET CHANGE_MD5='x' WHERE BLKODU=%1").arg(key));
    withEditor(editJob(int(key), 2), [&](TK_YedeklemeF& e) {
        EXPECT_TRUE(e.QoDBBtnEditFbPassword->text().isEmpty());
        setField(e, "ACIKLAMA", "yeni açıklama");
        e.Yedek_Ds->Post();
    });
    EXPECT_EQ(column(f, key, "DBPASSWORD_ENC").toString(), stored);
    EXPECT_TRUE(column(f, key, "CHANGE_MD5").toString().isEmpty());
    EXPECT_EQ(column(f, key, "ACIKLAMA").toString(), "yeni açıklama");

    qint64 copyKey = 0;
    withCopyOf(key, 2, [&](TK_YedeklemeF& e) {
        EXPECT_TRUE(e.Yedek_Ds->FieldByName("ADI")->AsString().isEmpty());
        setField(e, "ADI", "Muhasebe kopya");
        e.Yedek_Ds->Post();
        copyKey = e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt();
    });
    ASSERT_GT(copyKey, key);
    EXPECT_EQ(column(f, copyKey, "DBPASSWORD_ENC").toString(), stored);
    EXPECT_TRUE(column(f, copyKey, "DBPASSWORD").toString().isEmpty());
    EXPECT_EQ(column(f, copyKey, "KAYNAK").toString(), "/veri/muhasebe.fdb");
}

TEST_F(JobEditor, ACopyWhosePasswordCannotBeReadAsksForItOnceAndStaysUsable)
{
    ASSERT_TRUE(f.start());
    const QString unreadable = QStringLiteral("Kopyalanan yedeklemenin veritabanı şifresi okunamadı. Lütfen "
                                              "veritabanı şifresini tekrar giriniz.");
    // Written with another key, or damaged.
    addJob(f, 5, 2, {{"KAYNAK", "/veri/stok.fdb"}, {"DBUSERNAME", "SYSDBA"}, {"DBPASSWORD_ENC", "YmFza2EgYmlyIGFuYWh0YXI="}});
    qint64 copyKey = 0;
    withCopyOf(5, 2, [&](TK_YedeklemeF& e) {
        ASSERT_TRUE(testing_support::processEventsUntil([&] { return f.dialogs.texts().contains(unreadable); }, 10000));
        EXPECT_EQ(f.dialogs.texts(), QStringList{unreadable});
        EXPECT_EQ(e.Yedek_Ds->State(), dsInsert);
        EXPECT_EQ(e.Yedek_Ds->FieldByName("KAYNAK")->AsString(), "/veri/stok.fdb");
        EXPECT_TRUE(e.Yedek_Ds->FieldByName("DBPASSWORD")->AsString().isEmpty());
        EXPECT_TRUE(e.Yedek_Ds->FieldByName("DBPASSWORD_ENC")->AsString().isEmpty());

        setField(e, "ADI", "Stok kopya");
        setField(e, "HEDEF", root.path());
        ScopedDialogSeam seam;
        clickButton(*e.BiDiDBNavigator1, nbPost);
        EXPECT_EQ(seam.texts(), QStringList{"Veritabanı kullanıcı şifresini giriniz."});
        EXPECT_EQ(e.Yedek_Ds->State(), dsInsert);
        setField(e, "DBPASSWORD", "yeni şifre");
        clickButton(*e.BiDiDBNavigator1, nbPost);
        EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);
        copyKey = e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt();
        testing_support::processEventsUntil([] { return false; }, 100);
    });
    EXPECT_EQ(f.dialogs.texts().count(unreadable), 1);
    ASSERT_GT(copyKey, 0);
    ASSERT_NE(copyKey, 5);
    EXPECT_EQ(DecryptFromBase64(column(f, copyKey, "DBPASSWORD_ENC").toString()), "yeni şifre");
    EXPECT_EQ(column(f, 5, "DBPASSWORD_ENC").toString(), "YmFza2EgYmlyIGFuYWh0YXI=");
}

TEST_F(JobEditor, TheControlsFollowTheTypeOfTheShownJob)
{
    ASSERT_TRUE(f.start());
    addJob(f, 1, 3, {{"GRUBU", "Sunucular"}});
    addJob(f, 2, 1, {{"GRUBU", "Belgeler"}});
    addJob(f, 3, 4, {{"GRUBU", "Sunucular"}});
    addJob(f, 4, 2, {{"GRUBU", "Belgeler"}});
    withEditor(editJob(1, 3), [](TK_YedeklemeF& e) {
        // The group list offers the groups in use, without a blank item.
        EXPECT_EQ(e.DBComboBoxGrup->Items().ToStringList(), QStringList({"Belgeler", "Sunucular"}));
        EXPECT_EQ(e.DBComboBoxGrup->currentText(), "Sunucular");
        const struct {
            qint64 Key;
            const char* Title;
            QGroupBox* Box;
            bool SourceEdit, SourceButton, DatabaseCombo, FirebirdNote, Special;
            const char* SourceLabel;
        } cases[] = {
            {1, "MS SQLServer Yedekleme", e.GroupBoxMSSQL, false, false, true, false, true, "Kaynak"},
            {2, "Dizin Yedekleme", e.GroupBoxDizin, true, true, false, false, false, "Kaynak"},
            {3, "MySql Yedekleme", e.GroupBoxMySQL, true, false, false, false, false, "Şema Adı"},
            {4, "Firebird Yedekleme", e.GroupBoxFirebird, true, true, false, true, true, "Kaynak"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Title);
            if (e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt() != c.Key)
                e.BiDiDBNavigator1->Buttons(nbNext)->click();
            ASSERT_EQ(e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt(), c.Key);
            EXPECT_EQ(e.QOFormHeader1->Title(), c.Title);
            for (QGroupBox* box : {e.GroupBoxDizin, e.GroupBoxFirebird, e.GroupBoxMSSQL, e.GroupBoxMySQL})
                EXPECT_EQ(shown(box), box == c.Box) << box->title().toStdString();
            EXPECT_EQ(shown(e.QoDBBtnEditKaynak), c.SourceEdit);
            EXPECT_EQ(shown(e.QoDBBtnEditKaynak->QoWinButton()), c.SourceButton);
            EXPECT_EQ(shown(e.ComboVT), c.DatabaseCombo);
            EXPECT_EQ(shown(e.LabelFirebirdNot), c.FirebirdNote);
            EXPECT_EQ(shown(e.HelpBtnFirbirdKaynak), c.FirebirdNote);
            EXPECT_EQ(shown(e.GrpNBackupOzel), c.Special);
            EXPECT_EQ(e.LabelKaynak->text(), c.SourceLabel);
        }
        // Page Up goes back to the MySQL job; an insert after it makes a MySQL job.
        QAction* pageUp = keyAction(e, QKeySequence(Qt::Key_PageUp));
        ASSERT_NE(pageUp, nullptr);
        pageUp->trigger();
        EXPECT_EQ(e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt(), 3);
        e.BiDiDBNavigator1->Buttons(nbInsert)->click();
        EXPECT_EQ(e.Yedek_Ds->FieldByName("TIPI")->AsInteger(), 4);
        EXPECT_EQ(e.Yedek_Ds->FieldByName("DBUSERNAME")->AsString(), "root");
        EXPECT_EQ(e.Yedek_Ds->FieldByName("DBINSTANCE")->AsString(), "127.0.0.1");
        e.Yedek_Ds->Cancel();
        QAction* pageDown = keyAction(e, QKeySequence(Qt::Key_PageDown));
        ASSERT_NE(pageDown, nullptr);
        pageDown->trigger();
        EXPECT_EQ(e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt(), 4);
    });
}

// The name edit shows a name of its column's 50 characters whole; the page stays as wide as its widest row.
TEST_F(JobEditor, TheNameEditShowsAFiftyCharacterNameWhole)
{
    ASSERT_TRUE(f.start());
    const QString name = QStringLiteral("Muhasebe Belgeleri – Çağlayan Şubesi Günlük Yedeği");
    ASSERT_EQ(name.size(), 50);
    addJob(f, 1, 1, {{"ADI", name}});
    withEditor(editJob(1, 1), [&](TK_YedeklemeF& e) {
        ASSERT_EQ(e.EditYEDEKNAME->text(), name);
        QStyleOptionFrame option;
        option.initFrom(e.EditYEDEKNAME);
        option.rect = e.EditYEDEKNAME->rect();
        const QRect room = e.EditYEDEKNAME->style()->subElementRect(QStyle::SE_LineEditContents, &option,
                                                                     e.EditYEDEKNAME);
        EXPECT_GE(room.width() - 4, e.EditYEDEKNAME->fontMetrics().horizontalAdvance(name)); // Qt's text margins
        EXPECT_LE(e.EditYEDEKNAME->geometry().right(), e.GroupBoxBilgi->width());
    });
}

TEST_F(JobEditor, TheIntervalShowsItsOwnControls)
{
    ASSERT_TRUE(f.start());
    addJob(f, 1, 1, {{"YEDEKLEME_ARALIK", 4}, {"GUN_NO", 100}});
    withEditor(editJob(1, 1), [](TK_YedeklemeF& e) {
        EXPECT_EQ(e.DBComboBoxGun2->currentText(), "Ayın Son Günü");
        EXPECT_EQ(e.DBComboBoxGun2->pos(), e.DBComboBoxGun1->pos());
        const struct {
            int Index;
            bool Time, Her, Cron, Period, Weekday, MonthDay, Gunu;
            const char* Bir;
        } cases[] = {
            {3, true, true, false, false, true, false, true, "bir"},
            {0, false, true, false, true, false, false, false, "bir yedekle"},
            {1, false, true, false, true, false, false, false, "bir yedekle"},
            {2, true, true, false, true, false, false, false, "bir"},
            {4, true, true, false, false, false, true, true, "bir"},
            {5, false, false, true, false, false, false, false, "bir"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Index);
            jobEditorChoose(e.RxDBComboBoxAralik, c.Index);
            EXPECT_EQ(shown(e.QoDBTimeEditYedeklemeSaati), c.Time);
            EXPECT_EQ(shown(e.LabelSaat), c.Time);
            EXPECT_EQ(shown(e.LabelDeYedekle), c.Time);
            EXPECT_EQ(shown(e.LabelHer), c.Her);
            EXPECT_EQ(shown(e.EditCronTime), c.Cron);
            EXPECT_EQ(shown(e.BtnHelpCron), c.Cron);
            EXPECT_EQ(shown(e.LabelFormul), c.Cron);
            EXPECT_EQ(shown(e.DBEditPeryot), c.Period);
            EXPECT_EQ(shown(e.LabelBir), c.Period);
            EXPECT_EQ(shown(e.DBComboBoxGun1), c.Weekday);
            EXPECT_EQ(shown(e.DBComboBoxGun2), c.MonthDay);
            EXPECT_EQ(shown(e.LabelGunu), c.Gunu);
            EXPECT_TRUE(shown(e.GroupBoxOtoSil));
            if (c.Period) {
                EXPECT_EQ(e.LabelBir->text(), c.Bir);
            }
            if (c.Index == 3) { // the monthly job's last day is no weekday
                EXPECT_EQ(e.DBComboBoxGun1->currentText(), "Belirtilmedi");
            }
            if (c.Cron) {
                const QRect combo = e.RxDBComboBoxAralik->geometry();
                EXPECT_EQ(e.EditCronTime->x(), combo.right() + 1 + 15);
                EXPECT_EQ(e.EditCronTime->width(), combo.width() - 25);
                EXPECT_EQ(e.BtnHelpCron->y(), e.EditCronTime->y());
            }
        }
        EXPECT_EQ(e.Yedek_Ds->FieldByName("GUN_NO")->AsInteger(), 0);
        EXPECT_EQ(e.Yedek_Ds->FieldByName("YEDEKLEME_ARALIK")->AsInteger(), 6);

        // Typed texts stop at the column's size.
        const QString sixty(60, QLatin1Char('a'));
        for (QLineEdit* edit : {static_cast<QLineEdit*>(e.EditYEDEKNAME), static_cast<QLineEdit*>(e.EditCronTime)}) {
            edit->setFocus();
            edit->selectAll();
            edit->insert(sixty);
            EXPECT_EQ(edit->text().size(), 50) << edit->objectName().toStdString();
        }
        // The automatic switch hides the schedule.
        e.CheckAKTIF->click();
        EXPECT_FALSE(shown(e.GroupBoxOtoYedek));
        e.CheckZIP->click();
        EXPECT_TRUE(shown(e.ButtonZipSifre));
        EXPECT_TRUE(shown(e.DBEditParcalaMB));
        e.Yedek_Ds->Cancel();
    });
}

namespace {

// The words of the schedule's sentence, left to right, as they show on its row(s): each control whole and
// clear of the next.
QStringList sentenceFaults(TK_YedeklemeF& e)
{
    QStringList faults;
    const QList<QWidget*> words = {e.LabelHer, e.DBEditPeryot, e.RxDBComboBoxAralik, e.LabelBir,
                                   e.LabelSaat, e.QoDBTimeEditYedeklemeSaati, e.LabelDeYedekle};
    const QWidget* previous = nullptr;
    for (QWidget* word : words) {
        if (!shown(word))
            continue;
        if (auto* label = qobject_cast<QLabel*>(word);
            label && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            faults << label->objectName() + " cuts \"" + label->text() + "\"";
        if (previous && word->x() < previous->geometry().right() + 3)
            faults << word->objectName() + " is not clear of " + previous->objectName();
        if (previous && word->y() < previous->geometry().bottom() && word->x() > previous->geometry().right() + 15)
            faults << "a gap before " + word->objectName();
        if (!e.GroupBoxOtoYedek->rect().contains(word->geometry()))
            faults << word->objectName() + " lies outside the schedule";
        previous = word;
    }
    return faults;
}

} // namespace

TEST_F(JobEditor, TheScheduleSentenceReadsWholeAndItsBoxLeavesNoGapWhenHidden)
{
    ASSERT_TRUE(f.start());
    withEditor(newJob(1), [&](TK_YedeklemeF& e) {
        QApplication::processEvents();
        // Her 1 Günde bir saat 15:00 de yedekle
        EXPECT_EQ(sentenceFaults(e), QStringList());
        for (int index : {0, 1, 2}) {
            SCOPED_TRACE(index);
            jobEditorChoose(e.RxDBComboBoxAralik, index);
            QApplication::processEvents();
            EXPECT_EQ(sentenceFaults(e), QStringList());
        }
        jobEditorChoose(e.RxDBComboBoxAralik, 2);

        // Without the automatic run the schedule goes and the type box moves up under the switch.
        const int typeTop = e.GroupBoxDizin->y();
        e.CheckAKTIF->click();
        QApplication::processEvents();
        ASSERT_FALSE(shown(e.GroupBoxOtoYedek));
        EXPECT_LE(e.GroupBoxDizin->y() - e.CheckAKTIF->geometry().bottom(), 10);
        e.CheckAKTIF->click();
        QApplication::processEvents();
        EXPECT_TRUE(shown(e.GroupBoxOtoYedek));
        EXPECT_EQ(e.GroupBoxDizin->y(), typeTop);
        EXPECT_EQ(sentenceFaults(e), QStringList());
    });
}

TEST_F(JobEditor, CancelArrangesTheControlsForTheStoredRecordAgain)
{
    ASSERT_TRUE(f.start());
    addJob(f, 1, 1);
    withEditor(editJob(1, 1), [&](TK_YedeklemeF& e) {
        EXPECT_EQ(e.RxDBComboBoxAralik->currentText(), "Günde");
        jobEditorChoose(e.RxDBComboBoxAralik, 5); // "Cron Time"
        ASSERT_TRUE(shown(e.EditCronTime));
        ASSERT_TRUE(shown(e.LabelFormul));
        QAction* cancel = keyAction(e, QKeySequence(Qt::Key_F3));
        ASSERT_NE(cancel, nullptr);
        cancel->trigger();
        EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);
        EXPECT_EQ(e.RxDBComboBoxAralik->currentText(), "Günde");
        for (QWidget* cron : {static_cast<QWidget*>(e.EditCronTime), static_cast<QWidget*>(e.LabelFormul),
                              static_cast<QWidget*>(e.BtnHelpCron)})
            EXPECT_FALSE(shown(cron)) << cron->objectName().toStdString();
        for (QWidget* daily : {static_cast<QWidget*>(e.LabelHer), static_cast<QWidget*>(e.DBEditPeryot),
                               static_cast<QWidget*>(e.LabelBir), static_cast<QWidget*>(e.LabelSaat),
                               static_cast<QWidget*>(e.QoDBTimeEditYedeklemeSaati)})
            EXPECT_TRUE(shown(daily)) << daily->objectName().toStdString();
    });
}

TEST_F(JobEditor, TheServerControlsFollowTheServerAndNBackup)
{
    ASSERT_TRUE(f.start());
    f.insertRow("YEDEKSUNUCU", {{"BLKODU", 1}, {"SUNUCUTANIMI", "Merkez"}});
    addJob(f, 1, 2);
    withEditor(editJob(1, 2), [&](TK_YedeklemeF& e) {
        EXPECT_EQ(e.DBComboServer->Items().ToStringList(), QStringList({"Sunucuya Gönderme", "Gönder : Merkez"}));
        jobEditorChoose(e.DBComboServer, 1);
        EXPECT_EQ(e.Yedek_Ds->FieldByName("YEDEKSUNUCUBLKODU")->AsInteger(), 1);
        EXPECT_TRUE(shown(e.PanelServer));
        EXPECT_TRUE(shown(e.GroupBoxSunucuOtoSil));
        e.CheckNBackup->click();
        EXPECT_FALSE(shown(e.GroupBoxSunucuOtoSil));
        e.CheckNBackup->click();
        EXPECT_TRUE(shown(e.GroupBoxSunucuOtoSil));
        jobEditorChoose(e.RxDBComboBoxSunucuOtoSil, 2);
        EXPECT_TRUE(shown(e.DBEditSunucuX));
        EXPECT_TRUE(shown(e.LabelSunucuX));
        e.Yedek_Ds->Cancel();

        // A server added while "Sunucular" runs shows in the combo afterwards (any form it opens is closed).
        f.insertRow("YEDEKSUNUCU", {{"BLKODU", 2}, {"SUNUCUTANIMI", "Şube"}});
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal != &e)
                modal->close();
        });
        closer.start(50);
        e.sButton3->click();
        EXPECT_TRUE(e.DBComboServer->Items().ToStringList().contains("Gönder : Şube"));
    });
}

TEST_F(JobEditor, DeletingAsksAndARunRefreshesOnlyABrowsingEditor)
{
    ASSERT_TRUE(f.start());
    addJob(f, 1, 1);
    addJob(f, 2, 1);
    ASSERT_TRUE(diskRequestsTaken());
    withEditor(editJob(1, 1), [&](TK_YedeklemeF& e) {
        {
            ScopedDialogSeam no(qo::IDNO);
            clickButton(*e.BiDiDBNavigator1, nbDelete);
            EXPECT_EQ(no.texts(), QStringList{"Kaydı silmek istiyor musunuz ?"});
        }
        EXPECT_EQ(f.connect()->scalar("SELECT COUNT(*) FROM YEDEK").toInt(), 2);
        EXPECT_FALSE(e.UpdateVar);

        // While browsing, a finished run shows the job's new last-run time.
        execCommitted(f, "UPDATE YEDEK SET SONYEDEKLEMEZAMANI='2026-03-04 05:06:07', ACIKLAMA='a' WHERE BLKODU=1");
        PostMessage(AnaF->Handle(), WM_REFRESHJOBLIST);
        EXPECT_TRUE(testing_support::processEventsUntil(
            [&] { return e.LblSonYedek->text() == "04.03.2026 05:06:07"; }, 10000));
        // While editing, it leaves the edited values alone.
        setField(e, "ACIKLAMA", "elle");
        execCommitted(f, "UPDATE YEDEK SET ACIKLAMA='b' WHERE BLKODU=1");
        PostMessage(AnaF->Handle(), WM_REFRESHJOBLIST);
        EXPECT_TRUE(testing_support::processEventsUntil(
            [&] {
                D_Genel->YedekListe_Q->Locate("BLKODU", 1);
                return D_Genel->YedekListe_Q->FieldByName("ACIKLAMA")->AsString() == "b";
            },
            10000));
        EXPECT_EQ(e.Yedek_Ds->State(), dsEdit);
        EXPECT_EQ(e.Yedek_Ds->FieldByName("ACIKLAMA")->AsString(), "elle");
        e.Yedek_Ds->Cancel();

        // Closing without a change asks for no disk status.
        TCloseAction action = caHide;
        e.FormClose(&e, action);
        EXPECT_EQ(D_Genel->RequestsDiskStatus->Count(), 0);
        EXPECT_NE(action, caNone);

        {
            ScopedDialogSeam yes(qo::IDYES);
            clickButton(*e.BiDiDBNavigator1, nbDelete);
        }
        EXPECT_TRUE(e.UpdateVar);
    });
    EXPECT_EQ(f.connect()->scalar("SELECT COUNT(*) FROM YEDEK").toInt(), 1);
}

TEST_F(JobEditor, DeletingDuringARunIsRefusedAndKeepsTheJob)
{
    testing_support::HeldRun hold;
    f.prepareEngine = [&](TD_Genel& Module) { hold.install(Module); };
    ASSERT_TRUE(f.start());
    addJob(f, 1, 1, {{"YEDEKLEME_SAATI", QTime(0, 0)}}); // due since midnight: the next tick runs it
    addJob(f, 2, 1);
    D_Genel->TimerYedekleme->SetInterval(100);
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return hold.held(); }, 20000));
    ASSERT_TRUE(TAnaF::RunInProgress());
    withEditor(editJob(2, 1), [&](TK_YedeklemeF& e) {
        ScopedDialogSeam yes(qo::IDYES);
        clickButton(*e.BiDiDBNavigator1, nbDelete);
        EXPECT_EQ(yes.texts(), QStringList{"Şu anda devam eden yedekleme işlemi var. Bitmesini bekleyiniz."});
        EXPECT_EQ(e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt(), 2);
    });
    EXPECT_EQ(f.connect()->scalar("SELECT COUNT(*) FROM YEDEK").toInt(), 2);
    hold.release();
    ASSERT_TRUE(testing_support::idleAgain());
}
