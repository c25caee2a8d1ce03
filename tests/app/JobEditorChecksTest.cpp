// The job editor's checks before a save: each refusal with its message and the control it focuses, the
// question for a missing target folder, the typed password kept over a refusal and the unique job name.

#include "Crypto.h"
#include "D_Genel.h"
#include "CommandsSupport.h"
#include "DateUtils.h"
#include "FirebirdFixture.h"
#include "JobEditorSupport.h"
#include "QoDBEdit.h"
#include "QoQuickHelpBtnU.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

using testing_support::ApplicationFixture;
using namespace job_editor_support;

namespace {

// Posts the editor's record with every dialog answered by Answer; gives the dialogs' texts.
QStringList checksSave(TK_YedeklemeF& E, int Answer = qo::IDOK)
{
    ScopedDialogSeam seam(Answer);
    QStringList errors; // any other error shows as a text, and the editor goes on
    try {
        E.Yedek_Ds->Post();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        errors << QStringLiteral("error: ") + QString::fromUtf8(e.what());
    }
    return seam.texts() + errors;
}

// A new job of type Tipi that every check lets through, in root's existing folder.
void fillValidJob(TK_YedeklemeF& E, int Tipi, const QString& Name, const QString& Target)
{
    setField(E, "ADI", Name);
    setField(E, "KAYNAK", Tipi == 1 ? QStringLiteral("/kaynak") : QStringLiteral("/veri/db.fdb"));
    setField(E, "HEDEF", Target);
    if (Tipi != 1)
        setField(E, "DBPASSWORD", "gizli");
}

class JobEditorChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.copyDatabase();
        ASSERT_TRUE(f.start());
    }
    qint64 rows(const QString& Name) const
    {
        return f.connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM YEDEK WHERE ADI='%1'").arg(Name)).toLongLong();
    }
    // A new job of each name is saved, or refused with the message (empty: saved).
    struct NameCase {
        const char* name;
        QString message;
    };
    void expectNewJobsNamed(std::initializer_list<NameCase> Cases)
    {
        for (const NameCase& c : Cases) {
            SCOPED_TRACE(c.name);
            withEditor(newJob(1), [&](TK_YedeklemeF& e) {
                fillValidJob(e, 1, QString::fromUtf8(c.name), root.path());
                const QStringList texts = checksSave(e);
                if (c.message.isEmpty()) {
                    EXPECT_TRUE(texts.isEmpty()) << texts.join('|').toStdString();
                    return;
                }
                EXPECT_EQ(texts, QStringList{c.message});
                e.Yedek_Ds->Cancel();
            });
        }
    }
    testing_support::TempDir root;
    ApplicationFixture f;
};

const QString kNBackupHours =
    QStringLiteral("NBackup seçili iken otomatik yedekleme ayarları her \"1\"..\"4\" saat aralığında olmalıdır.");
const QString kNBackupSqlServer =
    QStringLiteral("NBackup seçili iken otomatik yedekleme ayarları saatlik, günlük veya haftalık olmalıdır.");
const QString kSplit = QStringLiteral("Zip parçalamada parça boyutu 10MB'dan düşük olamaz.");
const QString kMinutes = QStringLiteral("10 dakikadan düşük periyotlarla yedekleme yapılamaz.");
const QString kRetention = QStringLiteral("Otomatik silme kriterine yanlış veri girdiniz.");
const QString kZipForServer =
    QStringLiteral("Yedeklenmiş dosyaların ftp sunucusuna gönderilmesi için ZIP seçeneği seçilmelidir..");
const QString kCron = QStringLiteral("Geçerli bir Cron Time formülünü giriniz");
const QString kFolderName = QStringLiteral("Yedekleme adı klasör adı olarak kullanılamaz.");
const QString kHours = QStringLiteral("Saatlik yedeklemede periyot 1 saatten düşük olamaz.");
const QString kDays = QStringLiteral("Günlük yedeklemede periyot 1 günden düşük olamaz.");
const QString kCronNoDay =
    QStringLiteral("Cron Time formülü hiç çalışmaz: ayın günü alanındaki günler ay alanındaki aylarda yok.");

QString unstorable(const char* Caption, const char* Character)
{
    return QStringLiteral("\"%1\" alanındaki \"%2\" karakteri veritabanına kaydedilemez.")
        .arg(QString::fromUtf8(Caption), QString::fromUtf8(Character));
}

struct SaveCase {
    const char* what;
    int tipi;
    QVariantMap values;
    QString message; // empty: the save goes through
    const char* focus = nullptr; // the control that takes the focus
};

} // namespace

TEST_F(JobEditorChecks, EachCheckRefusesItsSaveAtItsControl)
{
    const QList<SaveCase> cases = {
        {"NBackup daily", 2, {{"NBACKUP", 1}, {"YEDEKLEME_ARALIK", 2}}, kNBackupHours},
        {"NBackup every 5 hours", 2, {{"NBACKUP", 1}, {"YEDEKLEME_ARALIK", 1}, {"PERYOT", 5}}, kNBackupHours},
        {"NBackup every 4 hours", 2, {{"NBACKUP", 1}, {"YEDEKLEME_ARALIK", 1}, {"PERYOT", 4}}, {}},
        {"NBackup not automatic", 2, {{"NBACKUP", 1}, {"OTOMATIK_YEDEK", 0}, {"YEDEKLEME_ARALIK", 2}}, {}},
        {"SQL Server NBackup monthly", 3, {{"NBACKUP", 1}, {"YEDEKLEME_ARALIK", 4}}, kNBackupSqlServer},
        {"SQL Server NBackup weekly", 3, {{"NBACKUP", 1}, {"YEDEKLEME_ARALIK", 3}}, {}},
        {"split size 5", 1, {{"ZIP", 1}, {"ZIP_PARCAMB", 5}}, kSplit},
        {"split size 0", 1, {{"ZIP", 1}, {"ZIP_PARCAMB", 0}}, {}},
        {"split size 10", 1, {{"ZIP", 1}, {"ZIP_PARCAMB", 10}}, {}},
        {"zipped NBackup", 2, {{"NBACKUP", 1}, {"OTOMATIK_YEDEK", 0}, {"ZIP", 1}},
         QStringLiteral("NBackup seçili iken zip sıkıştırma işlemi kullanılamaz.")},
        {"every 9 minutes", 1, {{"YEDEKLEME_ARALIK", 5}, {"PERYOT", 9}}, kMinutes, "DBEditPeryot"},
        {"every 10 minutes", 1, {{"YEDEKLEME_ARALIK", 5}, {"PERYOT", 10}}, {}},
        {"daily retention X 0", 1, {{"YEDEKSIL", 1}, {"YEDEKSIL_GUN", 0}}, {}},
        {"hourly retention X 0", 1, {{"YEDEKLEME_ARALIK", 1}, {"YEDEKSIL", 1}, {"YEDEKSIL_GUN", 0}}, kRetention,
         "DBEditX"},
        {"hourly server retention X 0", 2,
         {{"OTOMATIK_YEDEK", 0}, {"YEDEKLEME_ARALIK", 1}, {"YEDEKSUNUCUBLKODU", 1}, {"SUNUCUYEDEKSIL", 1},
          {"SUNUCUYEDEKSIL_GUN", 0}},
         QStringLiteral("Otomatik sunucu silme kriterine yanlış veri girdiniz."), "DBEditSunucuX"},
        {"daily server retention X 0", 2,
         {{"YEDEKSUNUCUBLKODU", 1}, {"SUNUCUYEDEKSIL", 1}, {"SUNUCUYEDEKSIL_GUN", 0}}, {}},
        {"directory job with a server, no zip", 1, {{"YEDEKSUNUCUBLKODU", 1}}, kZipForServer,
         "CheckZIP"},
        {"database job with a server, no zip", 2, {{"YEDEKSUNUCUBLKODU", 1}}, {}},
        {"blank name", 1, {{"ADI", "  "}}, QStringLiteral("Yedekleme kaydının adını giriniz."),
         "EditYEDEKNAME"},
        {"blank source", 1, {{"KAYNAK", " "}}, QStringLiteral("Yedekleme kaynağını belirtiniz"),
         "QoDBBtnEditKaynak"},
        {"blank target", 1, {{"HEDEF", ""}}, QStringLiteral("Yedeklemenin nereye yapılacağını belirtiniz"),
         "QoDBBtnEditHedef"},
        {"empty cron", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", ""}}, QStringLiteral("Cron Time formülünü giriniz"),
         "EditCronTime"},
        {"invalid cron", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "her yarım saat"}}, kCron, "EditCronTime"},
        {"valid cron", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "*/30 * * * *"}}, {}},
        {"cron text of a daily job", 1, {{"YEDEKLEME_ARALIK", 2}, {"CRONTIME", "her yarım saat"}}, {}},
        {"hourly, period 0", 1, {{"YEDEKLEME_ARALIK", 1}, {"PERYOT", 0}}, kHours, "DBEditPeryot"},
        {"hourly, period -2", 1, {{"YEDEKLEME_ARALIK", 1}, {"PERYOT", -2}}, kHours, "DBEditPeryot"},
        {"hourly, period 1", 1, {{"YEDEKLEME_ARALIK", 1}, {"PERYOT", 1}}, {}},
        {"daily, period 0", 1, {{"YEDEKLEME_ARALIK", 2}, {"PERYOT", 0}}, kDays, "DBEditPeryot"},
        {"daily, period 1", 1, {{"YEDEKLEME_ARALIK", 2}, {"PERYOT", 1}}, {}},
        {"weekly, period 0", 1, {{"YEDEKLEME_ARALIK", 3}, {"PERYOT", 0}}, {}},
        {"cron: 31 February", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 0 31 2 *"}}, kCronNoDay, "EditCronTime"},
        {"cron: 30 February", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 0 30 2 *"}}, kCronNoDay, "EditCronTime"},
        {"cron: 31 April and June", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 0 31 4,6 *"}}, kCronNoDay, "EditCronTime"},
        {"cron: 29 February comes in leap years", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 0 29 2 *"}}, {}},
        {"cron: 31 in every month has its months", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 0 31 * *"}}, {}},
        {"cron: a year gone by", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 0 1 1 * 2020"}},
         QStringLiteral("Cron Time formülü bundan sonra hiç çalışmaz: yıl alanındaki yıllarda formüle uyan bir zaman yok."),
         "EditCronTime"},
        {"cron: minute 60", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "60 * * * *"}},
         QStringLiteral("Cron Time formülünün dakika alanındaki 60 değeri 0-59 aralığının dışında."), "EditCronTime"},
        {"cron: hour 24", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 24 * * *"}},
         QStringLiteral("Cron Time formülünün saat alanındaki 24 değeri 0-23 aralığının dışında."), "EditCronTime"},
        {"cron: day 32", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 0 32 * *"}},
         QStringLiteral("Cron Time formülünün ayın günü alanındaki 32 değeri 1-31 aralığının dışında."), "EditCronTime"},
        {"cron: a range ending beyond the month field", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 0 1 6-13 *"}},
         QStringLiteral("Cron Time formülünün ay alanındaki 13 değeri 1-12 aralığının dışında."), "EditCronTime"},
        {"cron: Sunday as 0", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 0 * * 0"}},
         QStringLiteral("Cron Time formülünün haftanın günü alanındaki 0 değeri 1-7 aralığının dışında."), "EditCronTime"},
        {"cron: names, steps and ranges in range", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "*/15 8-18 1,15 Jan-Dec Mon-Fri"}}, {}},
        // A range written backwards would run at its start alone.
        {"cron: hours 22-2", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 22-2 * * *"}},
         QStringLiteral("Cron Time formülünün saat alanındaki 22-2 aralığı ters yazılmış: aralığın başı sonundan büyük olamaz."),
         "EditCronTime"},
        {"cron: minutes 59-0", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "59-0 * * * *"}},
         QStringLiteral("Cron Time formülünün dakika alanındaki 59-0 aralığı ters yazılmış: aralığın başı sonundan büyük olamaz."),
         "EditCronTime"},
        {"cron: minutes 1-0 with a step, after a good item", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "5,1-0/2 * * * *"}},
         QStringLiteral("Cron Time formülünün dakika alanındaki 1-0/2 aralığı ters yazılmış: aralığın başı sonundan büyük olamaz."),
         "EditCronTime"},
        {"cron: days Fri-Mon", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 0 * * Fri-Mon"}},
         QStringLiteral("Cron Time formülünün haftanın günü alanındaki Fri-Mon aralığı ters yazılmış: aralığın başı sonundan "
                        "büyük olamaz."),
         "EditCronTime"},
        {"cron: a range of one value", 1, {{"YEDEKLEME_ARALIK", 6}, {"CRONTIME", "0 5-5 * * *"}}, {}},
        {"name a/b", 1, {{"ADI", "a/b"}}, kFolderName, "EditYEDEKNAME"},
        {"name ..", 1, {{"ADI", ".."}}, kFolderName, "EditYEDEKNAME"},
        {"name with a backslash", 1, {{"ADI", "a\\b"}}, kFolderName, "EditYEDEKNAME"},
        {"no user name", 4, {{"DBUSERNAME", " "}}, QStringLiteral("Veritabanı kullanıcı adını giriniz.")},
        {"no password", 2, {{"DBPASSWORD", ""}}, QStringLiteral("Veritabanı kullanıcı şifresini giriniz."),
         "BiDiDBNavigator1"},
        // A character the database's code page lacks would be stored as "?": refused at its field.
        {"a lira sign in the description", 1, {{"ACIKLAMA", "1.234,50 ₺"}}, unstorable("Açıklama", "₺"), "DBEdit2"},
        {"Cyrillic in the description", 1, {{"ACIKLAMA", "Жук и ёж"}}, unstorable("Açıklama", "Ж"), "DBEdit2"},
        {"an emoji in the name", 1, {{"ADI", "yedek 😀 tamam"}}, unstorable("Yedekleme Adı", "😀"), "EditYEDEKNAME"},
        {"Cyrillic in the group", 1, {{"GRUBU", "Жук"}}, unstorable("Yedekleme Grubu", "Ж"), "DBComboBoxGrup"},
        {"a lira sign in the source", 1, {{"KAYNAK", "/kaynak/₺"}}, unstorable("Kaynak", "₺"),
         "QoDBBtnEditKaynak"},
        {"an emoji in the password", 2, {{"DBPASSWORD", "gizli 😀"}}, {}},
        {"Turkish and the code page's signs", 1, {{"ACIKLAMA", "Şişli “ölçü” € …"}}, {}},
    };
    f.insertRow(QStringLiteral("YEDEKSUNUCU"), {{"BLKODU", 1}, {"SUNUCUTANIMI", "Merkez"}, {"TIP", "FTP"}});
    int n = 0;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Kontrol %1").arg(++n);
        withEditor(newJob(c.tipi), [&](TK_YedeklemeF& e) {
            fillValidJob(e, c.tipi, name, root.path());
            for (auto it = c.values.begin(); it != c.values.end(); ++it)
                setField(e, it.key().toLatin1().constData(), it.value());
            // The controls as the user's choices arrange them.
            e.RxDBComboBoxAralikChange(nullptr);
            e.RxDBComboBoxOtoSilChange(nullptr);
            e.DBComboServerChange(nullptr);
            e.RxDBComboBoxSunucuOtoSilChange(nullptr);
            const QStringList texts = checksSave(e);
            if (c.message.isEmpty()) {
                EXPECT_TRUE(texts.isEmpty()) << texts.join('|').toStdString();
                EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);
                return;
            }
            EXPECT_EQ(texts, QStringList{c.message});
            EXPECT_EQ(e.Yedek_Ds->State(), dsInsert);
            if (c.focus) {
                const QWidget* control = e.findChild<QWidget*>(QLatin1String(c.focus));
                const QWidget* focused = e.focusWidget();
                ASSERT_NE(control, nullptr);
                EXPECT_TRUE(focused && (focused == control || control->isAncestorOf(focused)))
                    << (focused ? focused->objectName().toStdString() : "none");
            }
            e.Yedek_Ds->Cancel();
        });
        EXPECT_EQ(rows(name), c.message.isEmpty() ? 1 : 0);
    }
}

TEST_F(JobEditorChecks, AMissingTargetFolderIsCreatedOnlyWhenTheUserAgrees)
{
    const QString target = root.path() + "/yeni/alt/hedef";
    const QString second = root.path() + "/ikinci/hedef";
    const QString question =
        QStringLiteral("Yedeklemenin yapılacağı hedef dizin bulunamadı. Oluşturmak ister misiniz ?");
    withEditor(newJob(1), [&](TK_YedeklemeF& e) {
        fillValidJob(e, 1, "Klasörsüz", "  " + target + " ");
        setField(e, "HEDEF2", second);
        EXPECT_EQ(checksSave(e, qo::IDNO), QStringList{question});
        EXPECT_EQ(e.Yedek_Ds->State(), dsInsert);
        EXPECT_EQ(e.Yedek_Ds->FieldByName("HEDEF")->AsString(), "  " + target + " ");
        EXPECT_EQ(e.Yedek_Ds->FieldByName("ADI")->AsString(), "Klasörsüz");
        EXPECT_FALSE(QFileInfo::exists(root.path() + "/yeni"));

        EXPECT_EQ(checksSave(e, qo::IDYES),
                  (QStringList{question, "2. Yedeklemenin yapılacağı hedef dizin bulunamadı. Oluşturmak ister misiniz ?"}));
        EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);
    });
    EXPECT_TRUE(QFileInfo(target).isDir());
    EXPECT_TRUE(QFileInfo(second).isDir());
    EXPECT_EQ(rows("Klasörsüz"), 1);

    // The second target alone; then a folder that cannot be made (a file stands in its path): the save goes on.
    const QString blocked = root.path() + "/dosya/hedef";
    testing_support::writeBytes(root.path() + "/dosya", "bir dosya");
    withEditor(newJob(1), [&](TK_YedeklemeF& e) {
        fillValidJob(e, 1, "İkinci hedefsiz", root.path());
        setField(e, "HEDEF2", root.path() + "/yine/yok");
        EXPECT_EQ(checksSave(e, qo::IDNO),
                  QStringList{"2. Yedeklemenin yapılacağı hedef dizin bulunamadı. Oluşturmak ister misiniz ?"});
        EXPECT_EQ(e.Yedek_Ds->State(), dsInsert);
        setField(e, "HEDEF2", "");
        setField(e, "HEDEF", blocked);
        EXPECT_EQ(checksSave(e, qo::IDYES), QStringList{question});
        EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);
    });
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/yine"));
    EXPECT_FALSE(QFileInfo::exists(blocked));
    EXPECT_EQ(rows("İkinci hedefsiz"), 1);
}

TEST_F(JobEditorChecks, ARefusedSaveKeepsTheTypedPassword)
{
    qint64 key = 0;
    withEditor(newJob(2), [&](TK_YedeklemeF& e) {
        fillValidJob(e, 2, "Muhasebe", root.path());
        setField(e, "DBPASSWORD", "");
        e.QoDBBtnEditFbPassword->setFocus();
        e.QoDBBtnEditFbPassword->insert("gizli şifre");
        e.Yedek_Ds->UpdateRecord();
        // Hourly with the retention's X left at 0: refused after the password's own check.
        setField(e, "YEDEKLEME_ARALIK", 1);
        setField(e, "YEDEKSIL", 1);
        setField(e, "YEDEKSIL_GUN", 0);
        EXPECT_EQ(checksSave(e), QStringList{kRetention});
        EXPECT_EQ(e.Yedek_Ds->FieldByName("DBPASSWORD")->AsString(), "gizli şifre");
        EXPECT_TRUE(e.Yedek_Ds->FieldByName("DBPASSWORD_ENC")->AsString().isEmpty());

        setField(e, "YEDEKSIL_GUN", 5);
        EXPECT_TRUE(checksSave(e).isEmpty());
        key = e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt();
    });
    ASSERT_GT(key, 0);
    const QString stored = column(f, key, "DBPASSWORD_ENC").toString();
    EXPECT_EQ(DecryptFromBase64(stored), "gizli şifre");
    EXPECT_TRUE(column(f, key, "DBPASSWORD").toString().isEmpty());

    // A saved job passes the password check with its stored password, and keeps it.
    withEditor(editJob(int(key), 2), [&](TK_YedeklemeF& e) {
        setField(e, "ACIKLAMA", "düzeltildi");
        EXPECT_TRUE(checksSave(e).isEmpty());
    });
    EXPECT_EQ(column(f, key, "DBPASSWORD_ENC").toString(), stored);
    EXPECT_EQ(column(f, key, "ACIKLAMA").toString(), "düzeltildi");
}

// The database password is stored only as its cipher, in a column of 200: fifty Turkish letters fit, fifty emoji
// (two UTF-16 units each) do not. A password whose cipher would not fit is refused at its edit with what fits,
// never stored cut (a cut cipher could never be read again); the longest that fits comes back exactly.
TEST_F(JobEditorChecks, APasswordWhoseCipherWouldNotFitIsRefusedAndTheLongestThatFitsComesBack)
{
    const QString emoji = QStringLiteral("😀");
    const struct {
        const char* what;
        QString password;
        QString refusal; // empty: saved
    } cases[] = {
        {"fifty Turkish letters", QStringLiteral("ğüşıöçĞÜŞİ").repeated(5), {}},
        {"35 emoji", emoji.repeated(35), {}},
        {"36 emoji", emoji.repeated(36), QStringLiteral("\"Parola\" alanı en fazla 35 karakter olabilir.")},
        {"14 letters and 36 emoji", QStringLiteral("İşçi parolası ") + emoji.repeated(36),
         QStringLiteral("\"Parola\" alanı en fazla 42 karakter olabilir.")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Parola %1").arg(++n);
        qint64 key = 0;
        withEditor(newJob(2), [&](TK_YedeklemeF& e) {
            fillValidJob(e, 2, name, root.path());
            setField(e, "DBPASSWORD", "");
            e.QoDBBtnEditFbPassword->setFocus();
            e.QoDBBtnEditFbPassword->insert(c.password);
            e.Yedek_Ds->UpdateRecord();
            ASSERT_EQ(e.Yedek_Ds->FieldByName("DBPASSWORD")->AsString(), c.password);
            const QStringList texts = checksSave(e);
            if (c.refusal.isEmpty()) {
                EXPECT_TRUE(texts.isEmpty()) << texts.join('|').toStdString();
                key = e.Yedek_Ds->FieldByName("BLKODU")->AsLargeInt();
                return;
            }
            EXPECT_EQ(texts, QStringList{c.refusal});
            EXPECT_EQ(e.Yedek_Ds->State(), dsInsert);
            EXPECT_EQ(e.focusWidget(), e.QoDBBtnEditFbPassword);
            EXPECT_EQ(e.Yedek_Ds->FieldByName("DBPASSWORD")->AsString(), c.password);
            e.Yedek_Ds->Cancel();
        });
        EXPECT_EQ(rows(name), c.refusal.isEmpty() ? 1 : 0);
        if (key > 0) {
            EXPECT_EQ(DecryptFromBase64(column(f, key, "DBPASSWORD_ENC").toString()), c.password);
        }
    }
}

TEST_F(JobEditorChecks, ASaveLeavesTheLastRunAndTheManualRunFlagAsTheRunsLeftThem)
{
    addJob(f, 901, 1, {{"HEDEF", root.path()}, {"SONYEDEKLEMEZAMANI", QDateTime(QDate(2026, 1, 2), QTime(3, 4))}});
    withEditor(editJob(901, 1), [&](TK_YedeklemeF& e) {
        // A run ends and "Şimdi Yedekle" flags the job while the editor shows the old values.
        execCommitted(f, "UPDATE YEDEK SET SONYEDEKLEMEZAMANI='2026-12-15 01:02:03', MANUELYEDEKAL=1 WHERE BLKODU=901");
        setField(e, "ACIKLAMA", "açıklama");
        EXPECT_TRUE(checksSave(e).isEmpty());
    });
    EXPECT_EQ(column(f, 901, "ACIKLAMA").toString(), "açıklama");
    EXPECT_EQ(column(f, 901, "SONYEDEKLEMEZAMANI").toDateTime(), QDateTime(QDate(2026, 12, 15), QTime(1, 2, 3)));
    EXPECT_EQ(column(f, 901, "MANUELYEDEKAL").toInt(), 1);
}

TEST_F(JobEditorChecks, AJobNameIsUsedOnlyOnce)
{
    const QString taken = QStringLiteral("Ali'nin işi");
    const QString duplicate = QStringLiteral("Bu yedekleme adı daha önce kullanılmış. Lütfen farklı bir ad veriniz.");
    // Keys above the generator's, so that a new job's key differs from both.
    addJob(f, 901, 1, {{"ADI", taken}, {"HEDEF", root.path()}});
    addJob(f, 902, 1, {{"ADI", "Başka"}, {"HEDEF", root.path()}});
    withEditor(editJob(902, 1), [&](TK_YedeklemeF& e) {
        setField(e, "ADI", taken);
        EXPECT_EQ(checksSave(e), QStringList{duplicate});
        EXPECT_EQ(e.Yedek_Ds->State(), dsEdit);
        e.Yedek_Ds->Cancel();
    });
    withEditor(newJob(1), [&](TK_YedeklemeF& e) {
        fillValidJob(e, 1, taken, root.path());
        EXPECT_EQ(checksSave(e), QStringList{duplicate});
        e.Yedek_Ds->Cancel();
    });
    withEditor(editJob(901, 1), [&](TK_YedeklemeF& e) {
        setField(e, "ACIKLAMA", "kendi adıyla");
        EXPECT_TRUE(checksSave(e).isEmpty());
    });
    EXPECT_EQ(column(f, 901, "ACIKLAMA").toString(), "kendi adıyla");
    EXPECT_EQ(column(f, 902, "ADI").toString(), "Başka");
    EXPECT_EQ(f.connect()->scalar("SELECT COUNT(*) FROM YEDEK").toInt(), 2);
}

TEST_F(JobEditorChecks, ANameThatMeetsAnotherWhenLetterCaseIsIgnoredIsRefused)
{
    // Servers and drives that ignore letter case keep two such jobs' backups in one folder: whether they pair
    // I with ı and İ with i (the Turkish rules) or I with i.
    const auto meets = [](const QString& Other, bool Blanks = false) {
        return QStringLiteral("Bu yedekleme adı, büyük ve küçük harfler ayrılmadığında%1 \"%2\" yedeklemesinin adıyla "
                              "aynı oluyor; büyük-küçük harf ayırmayan sunucu ve disklerde ikisi aynı klasörü kullanır. "
                              "Lütfen farklı bir ad veriniz.")
            .arg(Blanks ? QStringLiteral(" ve boşluklar \"_\" olarak yazıldığında") : QString(), Other);
    };
    addJob(f, 901, 1, {{"ADI", "İstanbul Yedek"}, {"HEDEF", root.path()}});
    addJob(f, 902, 1, {{"ADI", "YEDEK"}, {"HEDEF", root.path()}});
    addJob(f, 903, 1, {{"ADI", "Irmak"}, {"HEDEF", root.path()}});
    addJob(f, 904, 1, {{"ADI", "Ali nin işi"}, {"HEDEF", root.path()}});
    expectNewJobsNamed({
        {"İSTANBUL YEDEK", meets("İstanbul Yedek")},
        {"istanbul yedek", meets("İstanbul Yedek")},
        {"yedek", meets("YEDEK")},
        {"Yedek", meets("YEDEK")},
        {"ırmak", meets("Irmak")},
        {"irmak", meets("Irmak")},
        {"ali nin işi", meets("Ali nin işi")},
        {"ALİ_NİN_İŞİ", meets("Ali nin işi", true)},
        {"ISTANBUL YEDEK", {}}, // I is no İ by either rule
        {"YEDEKLER", {}},
    });
    // Renaming a job onto another's name in other letters is refused; its own name in other letters is not.
    withEditor(editJob(903, 1), [&](TK_YedeklemeF& e) {
        setField(e, "ADI", "yedek");
        EXPECT_EQ(checksSave(e), QStringList{meets("YEDEK")});
        e.Yedek_Ds->Cancel();
    });
    withEditor(editJob(902, 1), [&](TK_YedeklemeF& e) {
        setField(e, "ADI", "Yedek");
        EXPECT_TRUE(checksSave(e).isEmpty());
    });
    EXPECT_EQ(column(f, 902, "ADI").toString(), "Yedek");
}

TEST_F(JobEditorChecks, ANameThatMeetsAnotherWhereBlanksBecomeUnderscoresIsRefused)
{
    // A WebDAV server keeps a job's backups in its name with blanks written as "_".
    const auto meets = [](const QString& Other) {
        return QStringLiteral("Bu yedekleme adı, boşluklar \"_\" olarak yazıldığında \"%1\" yedeklemesinin adıyla aynı "
                              "oluyor; ikisi sunucuda aynı klasörü kullanır. Lütfen farklı bir ad veriniz.")
            .arg(Other);
    };
    addJob(f, 901, 1, {{"ADI", "Ali nin işi"}, {"HEDEF", root.path()}});
    addJob(f, 902, 1, {{"ADI", "Veli_Yedek"}, {"HEDEF", root.path()}});
    expectNewJobsNamed({
        {"Ali_nin_işi", meets("Ali nin işi")},
        {"Ali_nin işi", meets("Ali nin işi")},
        {"Veli Yedek", meets("Veli_Yedek")},
        {"Ali-nin-işi", {}},
    });
    // Renaming a job onto another's folder is refused as well; its own name is no obstacle.
    withEditor(editJob(902, 1), [&](TK_YedeklemeF& e) {
        setField(e, "ADI", "Ali nin_işi");
        EXPECT_EQ(checksSave(e), QStringList{meets("Ali nin işi")});
        e.Yedek_Ds->Cancel();
    });
    withEditor(editJob(902, 1), [&](TK_YedeklemeF& e) {
        setField(e, "ACIKLAMA", "kendi adıyla");
        EXPECT_TRUE(checksSave(e).isEmpty());
    });
    EXPECT_EQ(column(f, 902, "ADI").toString(), "Veli_Yedek");
    EXPECT_EQ(f.connect()->scalar("SELECT COUNT(*) FROM YEDEK").toInt(), 3);
}

TEST_F(JobEditorChecks, TheCronCheckAndPreviewReadTheProgramsClockAcrossMidnight)
{
    // Half a second before the new year: the plan's only run is at the coming midnight.
    int reads = 0;
    D_Genel->CurrentTime = [&reads] {
        ++reads;
        return QDateTimeToDateTime(QDateTime(QDate(2029, 12, 31), QTime(23, 59, 59, 500)));
    };
    const auto restore = qScopeGuard([] { D_Genel->CurrentTime = Now; });
    withEditor(newJob(1), [&](TK_YedeklemeF& e) {
        fillValidJob(e, 1, "Yılbaşı", root.path());
        setField(e, "YEDEKLEME_ARALIK", 6);
        setField(e, "CRONTIME", "0 0 1 1 * 2030");
        e.RxDBComboBoxAralikChange(nullptr);

        reads = 0;
        e.BtnHelpCronMouseDown(e.BtnHelpCron, Qt::LeftButton, Qt::NoModifier, 0, 0);
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(e.BtnHelpCron->Qo_HtmlLines(),
                  (QStringList{"<ul>", "<li><b>Formüle göre sonraki 20 yedekleme;</b></li>",
                               "<li>01.01.2030 00:00:00</li>"}));

        reads = 0;
        EXPECT_TRUE(checksSave(e).isEmpty());
        EXPECT_GE(reads, 1);
        EXPECT_EQ(e.Yedek_Ds->State(), dsBrowse);
    });
    EXPECT_EQ(rows("Yılbaşı"), 1);
}

namespace {

// Clicks "Şimdi Yedekle" as the user does: a refusal (the silent abort) ends only the click.
void runNow(TK_YedeklemeF& E)
{
    try {
        E.ButtonYedekle->click();
    } catch (const EAbort&) {
    }
}

class JobEditorRunNow : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.copyDatabase();
        f.prepareEngine = [this](TD_Genel& Module) { hold.install(Module); };
        ASSERT_TRUE(f.start());
    }
    testing_support::TempDir root;
    testing_support::HeldRun hold;
    ApplicationFixture f;
};

} // namespace

TEST_F(JobEditorRunNow, FlagsTheShownJobUnlessItIsEditedTheListIsEmptyOrARunGoesOn)
{
    app::JobEditorRequest empty = newJob(1);
    empty.CloseAfterCancel = false;
    withEditor(empty, [&](TK_YedeklemeF& e) {
        ScopedDialogSeam seam;
        runNow(e);
        e.Yedek_Ds->Cancel();
        runNow(e);
        EXPECT_EQ(seam.texts(), (QStringList{"Öncelikle kaydı tamamlayınız.", "Öncelikle yedekleme kaydı yapınız."}));
    });
    EXPECT_FALSE(TAnaF::RunInProgress());

    addJob(f, 901, 1, {{"HEDEF", root.path()}});
    addJob(f, 902, 1, {{"HEDEF", root.path()}});
    withEditor(editJob(902, 1), [&](TK_YedeklemeF& e) {
        ScopedDialogSeam seam;
        // A run the user asked for shows its progress window modally before it reaches the hold: what the
        // run must find is read inside that window's loop, once the run waits at the hold.
        bool checked = false;
        testing_support::ModalFormWatch progress(
            [] {
                QWidget* w = ProgressFormF.data();
                return w && w->isVisible() ? w : nullptr;
            },
            [&](QWidget*) {
                if (!testing_support::processEventsUntil([&] { return hold.held(); }, 20000))
                    return;
                checked = true;
                EXPECT_TRUE(seam.texts().isEmpty());
                EXPECT_EQ(column(f, 902, "MANUELYEDEKAL").toInt(), 1);
                EXPECT_EQ(column(f, 901, "MANUELYEDEKAL").toInt(), 0);
                EXPECT_TRUE(D_Genel->ManuelYedekleme);
                runNow(e);
                EXPECT_EQ(seam.texts(), QStringList{"Şu anda devam eden yedekleme işlemi var. Bitmesini bekleyiniz."});
                hold.release();
            },
            20000);
        runNow(e);
        ASSERT_TRUE(testing_support::processEventsUntil([&] { return checked; }, 30000));
    });
    hold.release();
    ASSERT_TRUE(testing_support::idleAgain());
    EXPECT_EQ(column(f, 902, "MANUELYEDEKAL").toInt(), 0);
}
