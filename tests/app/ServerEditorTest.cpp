// The server editor on the running program: adding, editing and deleting servers, the stored passwords,
// the WebDAV connection test against rclone on loopback, the cloud helper's authorisation (a stand-in
// helper: the real one needs a person in a browser) and the disk-status refresh after closing.

#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "Buttons.h"
#include "CalcEdits.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "DBControls.h"
#include "DiskReportPanel.h"
#include "Exceptions.h"
#include "ExtCtrls.h"
#include "FirebirdFixture.h"
#include "FormOpeners.h"
#include "Genel.h"
#include "IBCustomDataSet.h"
#include "JvBalloonHint.h"
#include "K_ServerU.h"
#include "PageControl.h"
#include "QoDBComboBox.h"
#include "Panel.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoIBQuery.h"
#include "QuotaPropfindStandIn.h"
#include "UThreadStringList.h"
#include "WebDavTestServer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTime>
#include <QTimer>

#include <gtest/gtest.h>

using testing_support::ApplicationFixture;
using testing_support::processEventsUntil;

namespace {

const QString kNameMissing = QStringLiteral("Yedekleme sunucunuzun tanımını giriniz.");
const QString kAddressMissing = QStringLiteral("Yedekleme sunucunuzun adresini giriniz.");
const QString kPortMissing = QStringLiteral("Yedekleme sunucunuzun portunu giriniz.");
const QString kUserMissing = QStringLiteral("Yedekleme sunucunuzun kullanıcı adını giriniz.");
const QString kPasswordMissing = QStringLiteral("Yedekleme sunucunuzun şifrenizi giriniz.");
const QString kInUse = QStringLiteral("Bu sunucu yedekleme kayıtlarında kullanılıyor. Silinemez.");

// The value of Key in a helper's parameter file (UTF-8 with the mark, CR LF).
QString parameter(const QString& File, const QString& Key)
{
    QByteArray bytes = testing_support::readBytes(File);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    for (const QString& line : QString::fromUtf8(bytes).split(QStringLiteral("\r\n")))
        if (line.startsWith(Key + u'='))
            return line.mid(Key.size() + 1);
    return QString();
}

} // namespace

// A stand-in for the cloud helper: says it runs (the file answer + ".running"), waits until the test has
// looked at the editor (the file answer + ".go"; 20 s at most), copies its parameter file beside the answer
// file given first and writes that file's bytes as its result.
QO_TEST_CHILD(FakeCloudHelper)
{
    const QString answer = args.value(0), parameters = args.value(1);
    testing_support::writeBytes(answer + ".running", "");
    testing_support::waitForFile(answer + ".go", 20000);
    testing_support::writeBytes(answer + ".params", testing_support::readBytes(parameters));
    testing_support::writeBytes(parameter(parameters, QStringLiteral("OUTFILE")), testing_support::readBytes(answer));
    return 0;
}

namespace {

// Runs Seen whenever the widget is shown.
class ShowWatch : public QObject {
public:
    ShowWatch(QWidget* Widget, std::function<void()> Seen) : FSeen(std::move(Seen)) { Widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Show)
            FSeen();
        return false;
    }

private:
    std::function<void()> FSeen;
};

class ServerEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.copyDatabase();
        ASSERT_TRUE(f.start());
        ASSERT_TRUE(f.jobListOpen());
        ASSERT_TRUE(processEventsUntil(
            [] {
                return D_Genel->RequestsDiskStatus->Count() == 0 && D_Genel->TimerDiskStatus->Tag() == 0 &&
                       !D_Genel->TimerDiskStatus->Enabled();
            },
            20000));
        ShowFormModal(form, false);
        ASSERT_TRUE(form);
        K_ServerF = form.data();
        form->show();
    }
    void TearDown() override { delete form.data(); }

    // Runs Fill on the panel dialog that Open opens (within 10 s), then closes the dialog if Fill left it
    // open. Fill's refusals (the silent abort) are caught and counted.
    void withPanel(const std::function<void()>& Open, const std::function<void()>& Fill)
    {
        bool seen = false;
        QTimer timer;
        QElapsedTimer waited;
        waited.start();
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* dialog = form->PanelSunucu->window();
            if (seen || dialog == form.data() || !dialog->isVisible()) {
                if (waited.elapsed() > 10000)
                    timer.stop();
                return;
            }
            seen = true;
            timer.stop();
            Fill();
            if (dialog->isVisible())
                if (auto* d = qobject_cast<TForm*>(dialog))
                    d->SetModalResult(mrCancel);
        });
        timer.start(20);
        Open();
        EXPECT_TRUE(seen) << "the panel dialog did not open";
    }

    // Presses "Kaydet" and returns the refusal's text (empty when it saved).
    QString save()
    {
        const qsizetype before = f.dialogs.requests.size();
        try {
            form->ButtonFTPKaydetClick(form->ButtonFTPKaydet);
        } catch (const EAbort&) {
            return f.dialogs.requests.size() > before ? f.dialogs.requests.last().Text : QStringLiteral("(silent)");
        }
        return QString();
    }

    // save() inside a panel dialog: any other error is given as "error: <text>" too, so that the dialog still closes.
    QString saveInDialog()
    {
        try {
            return save();
        } catch (const std::exception& e) {
            return QStringLiteral("error: ") + QString::fromUtf8(e.what());
        }
    }

    void set(const char* Field, const QVariant& Value)
    {
        form->Server_Ds->FieldByName(QString::fromLatin1(Field))->SetAsVariant(Value);
    }
    void setKind(const char* Kind)
    {
        set("TIP", QString::fromLatin1(Kind));
        form->DBComboSunucuTipiChange(form->DBComboSunucuTipi);
    }
    QWidget* focused() const { return form->PanelSunucu->window()->focusWidget(); }

    // Adds a server with the fields given (through the dialog and "Kaydet"); the saved key.
    qint64 addServer(const char* Kind, const QVariantMap& Values)
    {
        withPanel([&] { form->ButtonEkleClick(form->ButtonEkle); },
                  [&] {
                      setKind(Kind);
                      for (auto it = Values.begin(); it != Values.end(); ++it)
                          set(it.key().toLatin1().constData(), it.value());
                      EXPECT_EQ(save(), QString());
                  });
        return f.connect()->scalar(QStringLiteral("SELECT MAX(BLKODU) FROM YEDEKSUNUCU")).toLongLong();
    }

    // Opens the row of Key for editing and runs Fill in the dialog.
    void editServer(qint64 Key, const std::function<void()>& Fill)
    {
        ASSERT_TRUE(form->ServerList_Q->Locate(QStringLiteral("BLKODU"), Key));
        withPanel([&] { form->ButtonDuzenleClick(form->ButtonDuzenle); }, Fill);
    }

    QVariant column(qint64 Key, const QString& Column)
    {
        return f.connect()->scalar(QStringLiteral("SELECT %1 FROM YEDEKSUNUCU WHERE BLKODU=%2").arg(Column).arg(Key));
    }

    QStringList listedRow(qint64 Key)
    {
        if (!form->ServerList_Q->Locate(QStringLiteral("BLKODU"), Key))
            return {};
        return {form->ServerList_Q->FieldByName(QStringLiteral("SUNUCUTANIMI"))->AsString(),
                form->ServerList_Q->FieldByName(QStringLiteral("FTP_SUNUCUADRESI"))->AsString()};
    }

    ApplicationFixture f;
    QPointer<TK_ServerF> form;
};

} // namespace

TEST_F(ServerEditor, AddStartsAnFtpServerAndSaveAsksForEachFieldInTurn)
{
    ASSERT_EQ(ApplicationFixture::titles(*form->QORXDBGrid1), (QStringList{"Sunucu Tanımı", "Sunucu Adresi"}));
    withPanel([&] { form->ButtonEkleClick(form->ButtonEkle); },
              [&] {
                  TIBDataSet& ds = *form->Server_Ds;
                  EXPECT_EQ(ds.FieldByName("TIP")->AsString(), "FTP");
                  EXPECT_EQ(ds.FieldByName("FTP_PORT")->AsInteger(), 21);
                  EXPECT_EQ(ds.FieldByName("FTP_PASIFMOD")->AsInteger(), 0);
                  EXPECT_EQ(ds.FieldByName("FTP_KLASORAYNI")->AsInteger(), 0);
                  EXPECT_TRUE(form->TabSheetFTP->isVisible());
                  EXPECT_FALSE(form->PageControlInfo->tabBar()->isVisible());
                  EXPECT_FALSE(form->DBCheckBoxFTP_PASIFMOD->isChecked());

                  set("FTP_PORT", 0);
                  struct Step {
                      QString Refusal;
                      QWidget* Focus;
                      const char* Field;
                      QVariant Value;
                  };
                  const Step steps[] = {
                      {kNameMissing, form->DBEditTanimi, "SUNUCUTANIMI", "Yedek FTP"},
                      {kAddressMissing, form->DbEditFTP_SUNUCUADRESI, "FTP_SUNUCUADRESI", "ftp.example.test"},
                      {kPortMissing, form->DbCalcEditFTP_PORT, "FTP_PORT", 2121},
                      {kUserMissing, form->DbEditFTP_KULLANICI, "FTP_KULLANICI", "yedekci"},
                  };
                  for (const Step& s : steps) {
                      EXPECT_EQ(save(), s.Refusal);
                      EXPECT_EQ(focused(), s.Focus) << s.Refusal.toStdString();
                      EXPECT_TRUE(form->PanelSunucu->window()->isVisible());
                      set(s.Field, s.Value);
                  }
                  EXPECT_EQ(save(), QString());
              });
    const qint64 key = f.connect()->scalar("SELECT MAX(BLKODU) FROM YEDEKSUNUCU").toLongLong();
    EXPECT_EQ(listedRow(key), (QStringList{"Yedek FTP", "ftp.example.test"}));
    EXPECT_EQ(column(key, "FTP_PORT").toInt(), 2121);
    EXPECT_TRUE(form->UpdateVar);
}

TEST_F(ServerEditor, EachKindShowsItsOwnPageAndSavesWhatItNeeds)
{
    struct Case {
        const char* Kind;
        TsTabSheet* TK_ServerF::*Page;
        QVariantMap Values;
        QString Address; // shown under "Sunucu Adresi"
    };
    const Case cases[] = {
        {"WEBDAV", &TK_ServerF::TabSheetWebDAV,
         {{"SUNUCUTANIMI", "Dav"}, {"WDV_SUNUCUADRESI", "https://dav.example.test/dav"}, {"WDV_KULLANICI", "u"}},
         "https://dav.example.test/dav"},
        {"GDRIVE", &TK_ServerF::TabSheetGDRIVE, {{"SUNUCUTANIMI", "Drive"}}, ""},
        {"ONEDRIVE", &TK_ServerF::TabSheetOneDrive, {{"SUNUCUTANIMI", "One"}}, ""},
        {"DROPBOX", &TK_ServerF::TabSheetDROPBOX, {{"SUNUCUTANIMI", "Box"}}, ""},
        {"YANDEX", &TK_ServerF::TabSheetYANDEX, {{"SUNUCUTANIMI", "Ya"}}, ""},
    };
    for (const Case& c : cases) {
        withPanel([&] { form->ButtonEkleClick(form->ButtonEkle); },
                  [&] {
                      setKind(c.Kind);
                      for (int i = 0; i < form->PageControlInfo->PageCount(); ++i) {
                          TsTabSheet* page = form->PageControlInfo->Pages(i);
                          EXPECT_EQ(page->isVisible(), page == form->*c.Page) << c.Kind << " " << i;
                          EXPECT_EQ(form->PageControlInfo->currentWidget() == page, page == form->*c.Page);
                      }
                      for (auto it = c.Values.begin(); it != c.Values.end(); ++it)
                          set(it.key().toLatin1().constData(), it.value());
                      EXPECT_EQ(save(), QString()) << c.Kind;
                  });
        const qint64 key = f.connect()->scalar("SELECT MAX(BLKODU) FROM YEDEKSUNUCU").toLongLong();
        EXPECT_EQ(listedRow(key), (QStringList{c.Values.value("SUNUCUTANIMI").toString(), c.Address})) << c.Kind;
        EXPECT_EQ(column(key, "TIP").toString(), QString::fromLatin1(c.Kind));
    }

    // A double-click on a row opens that server for editing.
    const qint64 dav = f.connect()->scalar("SELECT BLKODU FROM YEDEKSUNUCU WHERE TIP='WEBDAV'").toLongLong();
    ASSERT_TRUE(form->ServerList_Q->Locate("BLKODU", dav));
    withPanel([&] { form->QORXDBGrid1->OnDblClick(form->QORXDBGrid1); },
              [&] {
                  EXPECT_EQ(form->Server_Ds->State(), dsEdit);
                  EXPECT_EQ(form->DBEditTanimi->text(), "Dav");
                  EXPECT_TRUE(form->TabSheetWebDAV->isVisible());
              });
}

TEST_F(ServerEditor, PasswordsAreStoredOnlyCipheredAndKeptUntilTypedAgain)
{
    const qint64 ftp = addServer("FTP", {{"SUNUCUTANIMI", "F"}, {"FTP_SUNUCUADRESI", "h"}, {"FTP_KULLANICI", "u"},
                                         {"FTP_SIFRE", "ftp şifre"}});
    const qint64 dav = addServer("WEBDAV", {{"SUNUCUTANIMI", "D"}, {"WDV_SUNUCUADRESI", "http://h/"},
                                            {"WDV_KULLANICI", "u"}, {"WDV_SIFRE", "dav şifre"}});
    auto stored = [&](qint64 Key, const char* Column) { return DecryptFromBase64(column(Key, Column).toString()); };
    auto plainEmpty = [&](qint64 Key) {
        EXPECT_EQ(column(Key, "FTP_SIFRE").toString(), QString());
        EXPECT_EQ(column(Key, "WDV_SIFRE").toString(), QString());
    };
    EXPECT_EQ(stored(ftp, "FTP_SIFRE_ENC"), "ftp şifre");
    EXPECT_EQ(stored(dav, "WDV_SIFRE_ENC"), "dav şifre");
    plainEmpty(ftp);
    plainEmpty(dav);

    // Saved again without typing: the stored passwords stay.
    for (qint64 key : {ftp, dav})
        editServer(key, [&] {
            EXPECT_EQ(form->DbEditFTP_SIFRE->text(), QString());
            EXPECT_EQ(form->DbEditWDV_SIFRE->text(), QString());
            set("FTP_KULLANICI", "u2");
            set("WDV_KULLANICI", "u2");
            EXPECT_EQ(save(), QString());
        });
    EXPECT_EQ(column(ftp, "FTP_KULLANICI").toString(), "u2");
    EXPECT_EQ(stored(ftp, "FTP_SIFRE_ENC"), "ftp şifre");
    EXPECT_EQ(stored(dav, "WDV_SIFRE_ENC"), "dav şifre");

    // Typed again: replaced.
    editServer(ftp, [&] {
        set("FTP_SIFRE", "yeni");
        EXPECT_EQ(save(), QString());
    });
    EXPECT_EQ(stored(ftp, "FTP_SIFRE_ENC"), "yeni");
    plainEmpty(ftp);
    plainEmpty(dav);
}

// A character the database's code page lacks would be stored as "?" (another address, another user): the save is
// refused at its field, with what was typed kept; a password, stored enciphered, may hold any character.
TEST_F(ServerEditor, TextTheDatabaseCannotHoldIsRefusedAtItsField)
{
    struct Case {
        const char* Kind;
        const char* Field;
        const char* Value;
        TsDBEdit* TK_ServerF::*Focus;
        QString Refusal;
    };
    const auto says = [](const char* Caption, const char* Character) {
        return QStringLiteral("\"%1\" alanındaki \"%2\" karakteri veritabanına kaydedilemez.")
            .arg(QString::fromUtf8(Caption), QString::fromUtf8(Character));
    };
    const Case cases[] = {
        {"FTP", "SUNUCUTANIMI", "Жук и ёж", &TK_ServerF::DBEditTanimi,
         says("Tanımı", "Ж")},
        {"FTP", "FTP_SUNUCUADRESI", "ftp.₺.test", &TK_ServerF::DbEditFTP_SUNUCUADRESI,
         says("Sunucu Adresi", "₺")},
        {"WEBDAV", "WDV_KULLANICI", "yedek 😀 tamam",
         &TK_ServerF::DbEditWDV_KULLANICI, says("Kullanıcı Adı", "😀")},
    };
    const QVariantMap valid[] = {{{"SUNUCUTANIMI", "F"}, {"FTP_SUNUCUADRESI", "h"}, {"FTP_KULLANICI", "u"}},
                                 {{"SUNUCUTANIMI", "D"}, {"WDV_SUNUCUADRESI", "http://h/"}, {"WDV_KULLANICI", "u"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Field);
        withPanel([&] { form->ButtonEkleClick(form->ButtonEkle); },
                  [&] {
                      setKind(c.Kind);
                      const QVariantMap& values = valid[QByteArray(c.Kind) == "FTP" ? 0 : 1];
                      for (auto it = values.begin(); it != values.end(); ++it)
                          set(it.key().toLatin1().constData(), it.value());
                      set(c.Field, QString::fromUtf8(c.Value));
                      EXPECT_EQ(saveInDialog(), c.Refusal);
                      EXPECT_EQ(focused(), form->*c.Focus);
                      EXPECT_EQ(form->Server_Ds->State(), dsInsert);
                      EXPECT_EQ(form->Server_Ds->FieldByName(QString::fromLatin1(c.Field))->AsString(),
                                QString::fromUtf8(c.Value));
                  });
    }
    EXPECT_EQ(f.connect()->scalar("SELECT COUNT(*) FROM YEDEKSUNUCU").toInt(), 0);

    const qint64 key = addServer("FTP", {{"SUNUCUTANIMI", "F"}, {"FTP_SUNUCUADRESI", "h"}, {"FTP_KULLANICI", "u"},
                                         {"FTP_SIFRE", "şifre 😀 Ж"}});
    EXPECT_EQ(DecryptFromBase64(column(key, "FTP_SIFRE_ENC").toString()), "şifre 😀 Ж");
}

// A password is stored only as its cipher, which takes more room than the password: one whose cipher would not
// fit its column of 200 is refused at its field, naming the characters that fit, and the one stored before stays
// (a cipher cut to its column could never be read again). The longest that fits comes back exactly.
TEST_F(ServerEditor, APasswordWhoseCipherWouldNotFitIsRefusedAndTheLongestThatFitsComesBack)
{
    const QString letters = QStringLiteral("ğüşıöçĞÜŞİ");
    const QString emoji = QStringLiteral("😀");
    const QString turkish71 = letters.repeated(8).left(71);
    const struct {
        const char* Kind;
        const char* Field;
        QString Password;
        QString Refusal; // empty: stored
        TsDBEdit* TK_ServerF::*Edit;
    } cases[] = {
        {"FTP", "FTP_SIFRE", turkish71, {}, &TK_ServerF::DbEditFTP_SIFRE},
        {"FTP", "FTP_SIFRE", turkish71 + u'ş', "\"Şifre\" alanı en fazla 71 karakter olabilir.", &TK_ServerF::DbEditFTP_SIFRE},
        {"WEBDAV", "WDV_SIFRE", emoji.repeated(35), {}, &TK_ServerF::DbEditWDV_SIFRE},
        {"WEBDAV", "WDV_SIFRE", emoji.repeated(36), "\"Şifre\" alanı en fazla 35 karakter olabilir.", &TK_ServerF::DbEditWDV_SIFRE},
        {"FTP", "FTP_SIFRE", u'İ' + emoji.repeated(35), {}, &TK_ServerF::DbEditFTP_SIFRE},
        {"FTP", "FTP_SIFRE", QString(100, u'ç'), "\"Şifre\" alanı en fazla 71 karakter olabilir.", &TK_ServerF::DbEditFTP_SIFRE},
    };
    const QVariantMap valid[] = {{{"SUNUCUTANIMI", "F"}, {"FTP_SUNUCUADRESI", "h"}, {"FTP_KULLANICI", "u"}},
                                 {{"SUNUCUTANIMI", "D"}, {"WDV_SUNUCUADRESI", "http://h/"}, {"WDV_KULLANICI", "u"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Password.toStdString());
        const bool ftp = QByteArray(c.Kind) == "FTP";
        const QString cipherColumn = QString::fromLatin1(c.Field) + QStringLiteral("_ENC");
        QVariantMap first = valid[ftp ? 0 : 1];
        first[QString::fromLatin1(c.Field)] = QStringLiteral("önceki");
        const qint64 key = addServer(c.Kind, first);
        ASSERT_GT(key, 0);
        // Typed on a new server and on one stored before.
        for (const bool adding : {true, false}) {
            SCOPED_TRACE(adding ? "adding" : "editing");
            const qint64 before = f.connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM YEDEKSUNUCU")).toLongLong();
            const auto fill = [&] {
                if (adding) {
                    setKind(c.Kind);
                    const QVariantMap& values = valid[ftp ? 0 : 1];
                    for (auto it = values.begin(); it != values.end(); ++it)
                        set(it.key().toLatin1().constData(), it.value());
                }
                set(c.Field, c.Password);
                EXPECT_EQ(saveInDialog(), c.Refusal);
                if (c.Refusal.isEmpty())
                    return;
                EXPECT_EQ(focused(), form->*c.Edit);
                EXPECT_EQ(form->Server_Ds->State(), adding ? dsInsert : dsEdit);
                EXPECT_EQ(form->Server_Ds->FieldByName(QString::fromLatin1(c.Field))->AsString(), c.Password);
            };
            if (adding)
                withPanel([&] { form->ButtonEkleClick(form->ButtonEkle); }, fill);
            else
                editServer(key, fill);
            const qint64 after = f.connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM YEDEKSUNUCU")).toLongLong();
            const qint64 saved = adding ? f.connect()->scalar(QStringLiteral("SELECT MAX(BLKODU) FROM YEDEKSUNUCU")).toLongLong() : key;
            if (c.Refusal.isEmpty()) {
                EXPECT_EQ(after, before + (adding ? 1 : 0));
                EXPECT_EQ(DecryptFromBase64(column(saved, cipherColumn).toString()), c.Password);
            } else {
                EXPECT_EQ(after, before);
                EXPECT_EQ(DecryptFromBase64(column(key, cipherColumn).toString()), QStringLiteral("önceki"));
            }
            EXPECT_EQ(column(saved, QString::fromLatin1(c.Field)).toString(), QString());
        }
    }
}

TEST_F(ServerEditor, TheWebDavTestReachesTheServerWithTheTypedValues)
{
    testing_support::WebDavTestServer server(QStringLiteral("yedekci"), QStringLiteral("doğru şifre"));
    ASSERT_TRUE(server.isRunning()) << server.errorText().toStdString();
    const QString address = server.address().chopped(1); // the test adds the closing "/"
    struct Case {
        QString Password;
        QString Answer;
    };
    const Case cases[] = {
        {"doğru şifre", "Test başarılı."},
        {"yanlış", "WebDAV bağlantısı kurulamadı. Sunucu adresini ve diğer bilgileri kontrol ediniz."},
    };
    for (const Case& c : cases)
        withPanel([&] { form->ButtonEkleClick(form->ButtonEkle); },
                  [&] {
                      setKind("WEBDAV");
                      set("SUNUCUTANIMI", "Dav");
                      set("WDV_SUNUCUADRESI", address);
                      set("WDV_KULLANICI", "yedekci");
                      set("WDV_SIFRE", c.Password);
                      // The button is as wide as its text needs, not as the edits above it.
                      QCoreApplication::processEvents();
                      EXPECT_EQ(form->BtnTest->width(), form->BtnTest->sizeHint().width());
                      EXPECT_LT(form->BtnTest->width(), form->DbEditWDV_SUNUCUADRESI->width() / 2);
                      form->BtnTestClick(form->BtnTest);
                      EXPECT_EQ(f.dialogs.texts().last(), c.Answer);
                      EXPECT_EQ(form->Server_Ds->State(), dsInsert); // the test saves nothing
                  });
    EXPECT_EQ(f.connect()->scalar("SELECT COUNT(*) FROM YEDEKSUNUCU WHERE TIP='WEBDAV'").toInt(), 0);

    // A saved server shows no password: the test asks for it.
    const qint64 key = addServer("WEBDAV", {{"SUNUCUTANIMI", "Dav"}, {"WDV_SUNUCUADRESI", address},
                                            {"WDV_KULLANICI", "yedekci"}, {"WDV_SIFRE", "doğru şifre"}});
    editServer(key, [&] {
        EXPECT_THROW(form->BtnTestClick(form->BtnTest), EAbort);
        EXPECT_EQ(f.dialogs.texts().last(), kPasswordMissing);
        EXPECT_EQ(focused(), form->DbEditWDV_SIFRE) << (focused() ? focused()->objectName().toStdString() : "");
    });
}

TEST_F(ServerEditor, AuthoriseAndRevokeAskTheCloudHelperAndShowItsAnswerAtTheButton)
{
    testing_support::TempDir dir;
    const QString answer = dir.file("answer");
    QDir().mkpath(f.programFolder() + "Fendralu");
    testing_support::writeArgumentPassingChildScript(f.programFolder() + "Fendralu/qofendralu",
                                                     QStringLiteral("FakeCloudHelper"), {answer});
    // Refused before anything runs: a cloud server needs its name.
    withPanel([&] { form->ButtonEkleClick(form->ButtonEkle); },
              [&] {
                  setKind("GDRIVE");
                  EXPECT_THROW(form->ButtonGDriveAuthClick(form->AuthButtons[0]), EAbort);
                  EXPECT_EQ(f.dialogs.texts().last(), kNameMissing);
                  EXPECT_FALSE(QFile::exists(answer + ".params"));
              });

    struct Case {
        bool Login;
        QByteArray Answer;
        QString Balloon;
    };
    const Case cases[] = {
        {true, "RESULT=OK\r\n", "Yetkilendirme işlemi başarılı."},
        {true, "RESULT=ERROR\r\nDESC=Tarayıcı kapatıldı.\r\n", "Yetkilendirme işlemi tamamlanamadı.\r\nTarayıcı kapatıldı."},
        {false, "RESULT=OK\r\n", "Verdiğiniz erişim yetkisi kaldırılmıştır."},
        {false, "RESULT=ERROR\r\nDESC=Hesap bulunamadı.\r\n",
         "Erişim yetkisi kaldırma işlemi tamamlanamadı.\r\nHesap bulunamadı."},
    };
    for (const Case& c : cases) {
        testing_support::writeBytes(answer, c.Answer);
        for (const char* suffix : {".params", ".running", ".go"})
            QFile::remove(answer + suffix);
        withPanel([&] { form->ButtonEkleClick(form->ButtonEkle); },
                  [&] {
                      setKind("DROPBOX");
                      set("SUNUCUTANIMI", "Kutu");
                      TsBitBtn* button = c.Login ? form->AuthButtons[2] : form->ResetButtons[2];
                      // Whether the editor takes input while the helper runs: looked at once the helper says it
                      // runs, and the helper goes on only after that.
                      bool looked = false, busy = false, editorEnabled = true, dialogEnabled = true;
                      QTimer watch;
                      QObject::connect(&watch, &QTimer::timeout, [&] {
                          if (looked || !QFile::exists(answer + ".running"))
                              return;
                          looked = true;
                          busy = form->CloudBusy();
                          editorEnabled = form->isEnabled();
                          dialogEnabled = form->PanelSunucu->window()->isEnabled();
                          form->KapatExecute(form->ButtonKapat); // does nothing meanwhile
                          testing_support::writeBytes(answer + ".go", "");
                      });
                      watch.start(5);
                      c.Login ? form->ButtonGDriveAuthClick(button) : form->ButtonGDriveResetClick(button);
                      watch.stop();
                      ASSERT_TRUE(looked);
                      EXPECT_TRUE(busy);
                      EXPECT_FALSE(editorEnabled);
                      EXPECT_FALSE(dialogEnabled);
                      EXPECT_TRUE(form->isVisible());
                      EXPECT_TRUE(form->isEnabled());

                      QWidget* balloon = D_Genel->JvBalloonHint1->Balloon();
                      ASSERT_NE(balloon, nullptr);
                      EXPECT_EQ(balloon->findChild<QLabel*>("Text")->text(), c.Balloon);
                      const qint64 key = form->Server_Ds->FieldByName("BLKODU")->AsLargeInt();
                      EXPECT_EQ(parameter(answer + ".params", "COMMAND"), c.Login ? "LOGIN" : "LOGOUT");
                      EXPECT_EQ(parameter(answer + ".params", "CLOUDTYPE"), "DROPBOX");
                      EXPECT_EQ(parameter(answer + ".params", "CLOUDID"), QString::number(key));
                      // Saved before the helper ran, whatever it answered.
                      EXPECT_EQ(column(key, "SUNUCUTANIMI").toString(), "Kutu");
                  });
    }
}

TEST_F(ServerEditor, AServerThatJobsUseCannotBeDeleted)
{
    const qint64 used = addServer("GDRIVE", {{"SUNUCUTANIMI", "Kullanılan"}});
    const qint64 unused = addServer("YANDEX", {{"SUNUCUTANIMI", "Boşta"}});
    f.insertRow("YEDEK", {{"BLKODU", 1}, {"ADI", "İş"}, {"TIPI", 1}, {"OTOMATIK_YEDEK", 0}, {"KAYNAK", "/k"},
                          {"HEDEF", "/h"}, {"HEDEFUZERINEYAZ", 0}, {"ALTDIZIN", 1}, {"ZIP", 1}, {"DOSYALAR", "*.*"},
                          {"MANUELYEDEKAL", 0}, {"YEDEKLEME_ARALIK", 2}, {"PERYOT", 1},
                          {"YEDEKLEME_SAATI", QTime(0, 0)}, {"YEDEKSUNUCUBLKODU", used}});

    f.dialogs.requests.clear();
    ASSERT_TRUE(form->ServerList_Q->Locate("BLKODU", used));
    EXPECT_THROW(form->ButtonSilClick(form->ButtonSil), EAbort);
    EXPECT_EQ(f.dialogs.texts(), QStringList{kInUse}); // refused before the question
    EXPECT_EQ(f.connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM YEDEKSUNUCU WHERE BLKODU=%1").arg(used)).toInt(), 1);

    f.dialogs.requests.clear();
    ASSERT_TRUE(form->ServerList_Q->Locate("BLKODU", unused));
    form->UpdateVar = false;
    {
        ScopedDialogSeam yes(qo::IDYES);
        form->ButtonSilClick(form->ButtonSil);
        EXPECT_EQ(yes.texts(), QStringList{"Kaydı silmek istiyor musunuz ?"});
    }
    EXPECT_EQ(f.connect()->scalar(QStringLiteral("SELECT COUNT(*) FROM YEDEKSUNUCU WHERE BLKODU=%1").arg(unused)).toInt(), 0);
    EXPECT_TRUE(listedRow(unused).isEmpty());
    EXPECT_TRUE(form->UpdateVar);

    // "No" keeps it.
    ASSERT_TRUE(form->ServerList_Q->Locate("BLKODU", used));
    f.insertRow("YEDEKSUNUCU", {{"BLKODU", 900}, {"SUNUCUTANIMI", "Kalan"}, {"TIP", "GDRIVE"}});
    form->ServerList_Q->Close();
    form->ServerList_Q->Open();
    ASSERT_TRUE(form->ServerList_Q->Locate("BLKODU", 900));
    {
        ScopedDialogSeam no(qo::IDNO);
        EXPECT_THROW(form->ButtonSilClick(form->ButtonSil), EAbort);
    }
    EXPECT_EQ(f.connect()->scalar("SELECT COUNT(*) FROM YEDEKSUNUCU WHERE BLKODU=900").toInt(), 1);
}

TEST_F(ServerEditor, ClosingAfterAChangeRefreshesTheDiskStrip)
{
    testing_support::QuotaPropfindStandIn responder(QStringLiteral("u"), QStringLiteral("p"),
                                                    QString::number(30LL << 30), QString::number(70LL << 30));
    ASSERT_TRUE(responder.isRunning()) << responder.errorText().toStdString();

    // Closing without a change asks for nothing.
    form->Close();
    EXPECT_EQ(D_Genel->RequestsDiskStatus->Count(), 0);
    EXPECT_FALSE(D_Genel->TimerDiskStatus->Enabled());
    form->show();

    const qint64 key = addServer("WEBDAV", {{"SUNUCUTANIMI", "Dav kota"}, {"WDV_SUNUCUADRESI", responder.address()},
                                            {"WDV_KULLANICI", "u"}, {"WDV_SIFRE", "p"}});
    // What the new server's part showed after each layout, in order.
    QStringList shown;
    auto record = [&] {
        if (TDiskPartPanel* part = DiskPanel->FindPanelById(QString::number(key))) {
            const QString now = part->UsagePanel()->isHidden() ? part->DescriptionLabel()->text()
                                                               : part->TotalValueLabel()->text();
            if (shown.isEmpty() || shown.last() != now)
                shown << now;
        }
    };
    ASSERT_TRUE(DiskPanel->isVisible());
    ShowWatch layouts(DiskPanel, record); // every layout shows the strip again
    form->Close();
    EXPECT_TRUE(processEventsUntil(
        [&] {
            return !shown.isEmpty() && shown.last() == FormatByteSize(100LL << 30) &&
                   D_Genel->RequestsDiskStatus->Count() == 0;
        },
        20000))
        << shown.join(" | ").toStdString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), "Sorgulanıyor.");
    TDiskPartPanel* part = DiskPanel->FindPanelById(QString::number(key));
    EXPECT_EQ(part->NameLabel()->text(), "Dav kota");
    EXPECT_EQ(part->UsedValueLabel()->text(), FormatByteSize(30LL << 30));
    EXPECT_EQ(part->AvailableValueLabel()->text(), FormatByteSize(70LL << 30));
}

TEST(ServerEditorOpener, OpensTheEditorModallyAndFreesIt)
{
    ApplicationFixture f;
    f.copyDatabase();
    ASSERT_TRUE(f.start());
    QPointer<QWidget> seen;
    QString title;
    ApplicationFixture::answerNextModal([&](QWidget* Modal) {
        seen = Modal;
        if (auto* header = Modal->findChild<TQOFormHeader*>("QOFormHeader1"))
            title = header->Title();
        EXPECT_EQ(K_ServerF.data(), Modal);
        EXPECT_TRUE(qobject_cast<TK_ServerF*>(Modal)->ServerList_Q->Active());
        qobject_cast<TK_ServerF*>(Modal)->KapatExecute(nullptr);
    });
    app::OpenServerEditor();
    EXPECT_FALSE(K_ServerF);
    EXPECT_EQ(title, "Bulut Yedek Sunucuları");
    EXPECT_TRUE(processEventsUntil([&] { return seen.isNull(); }, 10000));
}
