// The program settings editor on the running application: what it shows, what "Kaydet" writes and the
// engine then uses, the administrator password through the gate, and the three test buttons against a
// messenger folder, a fake SMS sender (FakeSmsSenderForSettings: the real sender is an outside program)
// and a real SMTP server on loopback, none of which may change the settings file or the live store.

#include "AdminPassGate.h"
#include "AdminPassword.h"
#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "Buttons.h"
#include "CalcEdits.h"
#include "CheckBox.h"
#include "ComboBox.h"
#include "ComboEdit.h"
#include "Crypto.h"
#include "D_Genel.h"
#include "Edits.h"
#include "FormOpeners.h"
#include "K_PrgAyarU.h"
#include "MailPassword.h"
#include "ModalFormWatch.h"
#include "PageControl.h"
#include "QOFormHeader.h"
#include "QoStorage.h"
#include "RunWindowSupport.h"
#include "SmtpTestServer.h"
#include "TestCa.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testing_support::ApplicationFixture;
using testing_support::SmtpTestServer;
using testing_support::TempDir;
using testing_support::TestCa;

namespace {

const QString kMismatch = QStringLiteral("Parola ve Parola Tekrar uyuşmuyor.");
const QString kSettingsDone = QStringLiteral("İşlem tamamlandı");
const QString kMailUser = QStringLiteral("yedek");
const QString kMailPassword = QStringLiteral("Posta Parola 7");

const TestCa& testCa()
{
    static const TestCa ca;
    return ca;
}

// The login form of the gate: records what it was handed and checks the password "typed" into it.
class TypingLoginDialog : public engine::IAdminLoginDialog {
public:
    bool Execute(const QString& AdminPass, bool FirstLogin, bool, bool) override
    {
        ++shown;
        handed = AdminPass;
        firstLogin = FirstLogin;
        return engine::VerifyAdminPassword(typed, AdminPass);
    }

    QString typed;
    int shown = 0;
    QString handed;
    bool firstLogin = true;
};

// A user's click. The form ends a refusal's silent abort itself: none reaches the caller.
void settingsClick(QAbstractButton* Button)
{
    Button->click();
}

void settingsPressEscape(QWidget* Form)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Form, &press);
}

QStringList settingsItemsOf(const TsComboBox* Combo)
{
    QStringList items;
    for (int i = 0; i < Combo->count(); ++i)
        items << Combo->itemText(i) + u'=' + Combo->itemData(i).toString();
    return items;
}

QStringList filesIn(const QString& Folder)
{
    return QDir(Folder).entryList(QDir::Files, QDir::Name);
}

class ProgramSettings : public ::testing::Test {
protected:
    // Writes ayar.ini's section "QoStored" (Lines, CR LF each) with a section "TLS" naming the test CA,
    // then launches.
    void start(const QByteArrayList& Lines = {})
    {
        QDir().mkpath(f.dataFolder() + "Ini");
        QByteArray ini = "[QoStored]\r\n";
        for (const QByteArray& line : Lines)
            ini += line + "\r\n";
        ini += "[TLS]\r\nCABUNDLE=" + testCa().caFile().toUtf8() + "\r\n";
        testing_support::writeBytes(f.settingsFile(), ini);
        launch();
    }

    // Starts the program (without a settings file of the test's own) and installs the typing login form.
    void launch()
    {
        f.copyDatabase();
        ASSERT_TRUE(f.start());
        ASSERT_TRUE(f.jobListOpen()) << f.dialogs.texts().join(" | ").toStdString();
        auto dialog = std::make_unique<TypingLoginDialog>();
        login = dialog.get();
        AnaF->SetAdminLoginDialog(std::move(dialog));
        f.dialogs.requests.clear();
    }

    // Opens the form through its opener and runs Actions on it once it shows; Actions close it.
    void withForm(const std::function<void(TK_PrgAyarF& Form)>& Actions)
    {
        bool seen = false;
        testing_support::ModalFormWatch watch(
            [&](QWidget* Modal) {
                auto* form = qobject_cast<TK_PrgAyarF*>(Modal);
                ASSERT_NE(form, nullptr) << Modal->metaObject()->className();
                seen = true;
                EXPECT_EQ(K_PrgAyarF.data(), form);
                Actions(*form);
            },
            60000);
        app::OpenProgramSettings();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(K_PrgAyarF.isNull()) << "the form is freed when it closes";
    }

    // Starts the SMTP sink (STARTTLS, the test CA, one login) into sink.
    void startSink()
    {
        ASSERT_TRUE(testCa().isValid()) << testCa().errorText().toStdString();
        sink = std::make_unique<SmtpTestServer>(SmtpTestServer::Mode::StartTls, &testCa(), kMailUser, kMailPassword);
        ASSERT_TRUE(sink->isRunning()) << sink->errorText().toStdString();
    }

    // Puts the sink's settings on the form's mail page, automatic mail on, one recipient.
    void fillMail(TK_PrgAyarF& Form) const
    {
        Form.edtMailSunucusu->SetText("127.0.0.1");
        Form.edtMailPort->SetText(QString::number(sink->port()));
        Form.edtMailAdres->SetText("yedek@example.com");
        Form.edtMailKullaniciAdi->SetText(kMailUser);
        Form.edtMailKullaniciSifre->SetText(kMailPassword);
        Form.ChkMailSLL->SetChecked(true);
        Form.ChkMailOtomatik->SetChecked(true);
        Form.edtMailAdresList->SetText("bilgi@example.com");
    }

    // Remembers the settings file's bytes and the live store's values; expectSettingsUntouched compares.
    void rememberSettings()
    {
        fileBefore = testing_support::readBytes(f.settingsFile());
        liveBefore = liveValues();
    }
    void expectSettingsUntouched() const
    {
        EXPECT_EQ(testing_support::readBytes(f.settingsFile()), fileBefore);
        EXPECT_EQ(liveValues(), liveBefore);
    }

    // The plain values of the live store, by name.
    static QMap<QString, QString> liveValues()
    {
        QMap<QString, QString> values;
        TStoredValues& items = D_Genel->FsAyar->StoredValues();
        for (int i = 0; i < items.Count(); ++i)
            values[items.Items(i).Name()] = D_Genel->FsAyar->StoredValue(items.Items(i).Name()).toString();
        return values;
    }

    // A value as ayar.ini holds it now, read by a store of its own (LOGININFO unscrambled).
    QString fileValue(const QString& Name) const
    {
        TQoStorage storage;
        storage.StoredValues().Add(Name, QStringLiteral("<yok>"), Name == QStringLiteral("LOGININFO"));
        storage.SetFileName(f.settingsFile());
        return storage.StoredValue(Name).toString();
    }

    engine::LoginInfo fileLogin() const
    {
        engine::LoginInfo info{false, false, QStringLiteral("<okunamadı>")};
        EXPECT_TRUE(engine::ReadLoginInfo(fileValue(QStringLiteral("LOGININFO")), info));
        return info;
    }

    // The last message shown, and that the control of a refusal has the focus.
    QString lastMessage() const { return f.dialogs.texts().value(f.dialogs.texts().size() - 1); }

    ApplicationFixture f;
    TempDir dir;
    TypingLoginDialog* login = nullptr;
    std::unique_ptr<SmtpTestServer> sink;
    QByteArray fileBefore;
    QMap<QString, QString> liveBefore;
};

} // namespace

// The fake SMS sender: writes its arguments after the first into args[0].
QO_TEST_CHILD(FakeSmsSenderForSettings)
{
    testing_support::writeBytes(args.value(0), args.mid(1).join('|').toUtf8());
    return 0;
}

TEST_F(ProgramSettings, AFreshSettingsFileShowsTheDefaultsAndEscLeavesTheFileAsItWas)
{
    ASSERT_FALSE(QFile::exists(f.settingsFile()));
    ASSERT_NO_FATAL_FAILURE(launch());
    // The start-up gate has written the login object with both flags and no password.
    EXPECT_EQ(fileValue("LOGININFO"), R"({"PWDHAT":true,"PWDHAT2":true,"ADMINPASS":""})");
    rememberSettings();

    withForm([&](TK_PrgAyarF& form) {
        EXPECT_EQ(form.QOFormHeader1->Title(), "Program Ayarları");
        QStringList pages;
        for (int i = 0; i < form.SAYFAKONTROL->PageCount(); ++i)
            pages << form.SAYFAKONTROL->Pages(i)->objectName() + u'=' +
                         form.SAYFAKONTROL->Pages(i)->Caption().remove(u'&'); // the form display adds accelerators
        EXPECT_EQ(pages, QStringList({"PageGenel=Genel", "PagePRLBildirim=Parlenti Bildirim",
                                      "PageSMSBildirim=SMS Bildirim", "PageMAILBildirim=Mail Bildirim",
                                      "PageYetkiliGirisi=Yetkili"}));
        EXPECT_EQ(form.SAYFAKONTROL->ActivePage(), form.PageGenel);

        EXPECT_EQ(settingsItemsOf(form.CmbMINIMUM_DISK_KONTROL_TIPI), QStringList({"MB=MB", "GB=GB"}));
        EXPECT_EQ(settingsItemsOf(form.CmbBildirimSureType), QStringList({"Dakikada=0", "Saatte=1", "Günde=2"}));
        EXPECT_EQ(form.CmbMINIMUM_DISK_KONTROL_TIPI->Text(), "GB");
        EXPECT_EQ(form.edtMINIMUM_DISK_KONTROL_DEGERI->Value(), 0.0);
        EXPECT_EQ(form.edtMINIMUM_DISK_KONTROL_DEGERI->text(), "0");
        EXPECT_EQ(form.EdtBildirimSure->value(), 1);
        EXPECT_EQ(form.EdtBildirimSure->minimum(), 1);
        EXPECT_EQ(form.EdtBildirimSure->maximum(), 9999);
        EXPECT_EQ(form.EdtBildirimSure->singleStep(), 5);
        EXPECT_EQ(form.CmbBildirimSureType->Text(), "Saatte");
        EXPECT_FALSE(form.ChkMailSLL->Checked());
        EXPECT_FALSE(form.ChkMailOtomatik->Checked());
        EXPECT_EQ(form.EditPass->Text(), "");
        EXPECT_EQ(form.EditPass2->Text(), "");
        for (TCustomEdit* edit : {form.EditPass, form.EditPass2, form.edtMailKullaniciSifre})
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << edit->objectName().toStdString();
        EXPECT_EQ(form.EditPass->MaxLength(), 16);
        EXPECT_EQ(form.EditPass2->MaxLength(), 16);
        EXPECT_TRUE(form.CheckAdminHat1->Checked());
        EXPECT_TRUE(form.CheckAdminHat2->Checked());
        EXPECT_EQ(form.sButton1->text(), "Vazgeç");
        EXPECT_EQ(form.sButton2->text(), "Kaydet");
        QStringList shown;
        for (const QLabel* label : form.findChildren<QLabel*>())
            shown << label->text().remove(u'&');
        for (const QGroupBox* group : form.findChildren<QGroupBox*>())
            shown << group->title();
        for (const QAbstractButton* button : form.findChildren<QAbstractButton*>())
            shown << button->objectName() + u'=' + button->text();
        for (const char* text :
             {"Hedef Disk Minimum Alan Boyutu", "Alt Sınır",
              "Hedef diskteki boş alan boyutu yukarıdaki değere düşünce yedekleme işlemleri durdurulur ve tanımlı ise "
              "bildirim gönderilir.",
              "Bildirim Ayarları", "Azami her", "bir hata oluşursa bildirim gönder.", "Zip Ayarları",
              "7Zip Kurulum Dizini", "Dizin seçimi yapılır ise zip sıkıştırma işlemleri 7Zip ile yapılacaktır.",
              "Parlenti Çalışma Dizini", "Kişiler",
              "Yedekleme esnasında karşılaşılan problemler yukarıdaki kullanıcı veya kullanıcılara mesaj olarak "
              "gönderilecektir. Kişilerin kullanıcı adlarını yazınız. Virgülle ayırabilirsiniz.",
              "Telefonlar",
              "Yedekleme esnasında karşılaşılan problemler yukarıdaki telefon numarası veya telefon numaralarına mesaj "
              "olarak gönderilecektir. Kişilerin telefon numaralarını yazınız. Virgülle ayırabilirsiniz.",
              "Örn : 542XXXXXXX,507XXXXXXX (10 Haneli)", "Mail Ayarları", "Mail Sunucusu", "Görüntü Adı", "Mail Adresi",
              "Kullanıcı Adı", "Parola", "Port", "Mail Adresleri",
              "Yedekleme esnasında karşılaşılan problemler yukarıdaki e-posta veya e-postalara mail olarak "
              "gönderilecektir. Kişilerin e-posta adreslerini yazınız. Noktalı virgülle ayırabilirsiniz.",
              "Yetkili Girişi", "Parola Tekrar", "ChkMailSLL=SSL Kullan",
              "ChkMailOtomatik=Otomatik mail bildirimi kullanılsın", "CheckAdminHat1=Girişte Şifremi Hatırla",
              "CheckAdminHat2=Programı Kullanırken Şifremi Hatırla", "BtnPRLTest=Test", "BtnSMSTest=Test",
              "BtnMailTest=Test"})
            EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;

        form.EditPRLN->SetText("degisti");
        settingsPressEscape(&form);
    });
    expectSettingsUntouched();
    EXPECT_EQ(f.dialogs.texts(), QStringList());
}

TEST_F(ProgramSettings, KaydetWritesEveryKeyAndTheEnginesNextFailureNotificationUsesThem)
{
    ASSERT_NO_FATAL_FAILURE(startSink());
    ASSERT_NO_FATAL_FAILURE(start({"PRLNDIR=" + dir.file("eski").toUtf8(), "PRLNUSERS=eski"}));
    QDir().mkpath(dir.file("prln"));

    withForm([&](TK_PrgAyarF& form) {
        form.edtMINIMUM_DISK_KONTROL_DEGERI->SetValue(2.5);
        form.CmbMINIMUM_DISK_KONTROL_TIPI->SetItemIndex(0);
        form.EdtBildirimSure->setValue(25);
        form.CmbBildirimSureType->SetItemIndex(0);
        form.EdtSevenZip->SetText("/opt/7zip");
        form.DirectoryEditPrln->SetText(dir.file("prln"));
        form.EditPRLN->SetText("ali,veli");
        form.edtSMSTelefonList->SetText("5421234567,5071234567");
        fillMail(form);
        form.edtMaiGoruntuAdi->SetText("Yedek Şirket");
        form.edtMailAdresList->SetText("bilgi@example.com;destek@example.com");
        form.CheckAdminHat1->SetChecked(false);
        settingsClick(form.sButton2);
    });

    const struct {
        const char* key;
        QString value;
    } expected[] = {
        {"PRLNUSERS", "ali,veli"},
        {"PRLNDIR", dir.file("prln")},
        {"SMS_TELEFON_LIST", "5421234567,5071234567"},
        {"MAIL_SUNUCUSU", "127.0.0.1"},
        {"MAIL_GORUNTU_ADI", "Yedek Şirket"},
        {"MAIL_ADRESI", "yedek@example.com"},
        {"MAIL_KULLANICI_ADI", kMailUser},
        {"MAIL_PORT", QString::number(sink->port())},
        {"MAIL_SSL_KULLAN", "True"},
        {"MAIL_OTOMATIK_BILDIRIM", "True"},
        {"MAIL_POSTA_LIST", "bilgi@example.com;destek@example.com"},
        {"MINIMUM_DISK_KONTROL_TIPI", "MB"},
        {"MINIMUM_DISK_KONTROL_DEGERI", "2,5"},
        {"BILDIRIM_AZAMI_SURE", "25"},
        {"BILDIRIM_AZAMI_SURE_TYPE", "0"},
        {"SEVENZIPDIR", "/opt/7zip"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(fileValue(e.key), e.value) << e.key;
    const engine::LoginInfo login = fileLogin();
    EXPECT_FALSE(login.PWDHAT);
    EXPECT_TRUE(login.PWDHAT2);
    EXPECT_EQ(login.ADMINPASS, "");
    const QByteArray saved = testing_support::readBytes(f.settingsFile());
    EXPECT_FALSE(saved.contains(kMailPassword.toUtf8())) << saved.constData();
    EXPECT_TRUE(fileValue("MAIL_KULLANICI_PAROLA").startsWith("ENC:"));
    EXPECT_EQ(testing_support::fileMode(f.settingsFile()), 0600);
    EXPECT_TRUE(saved.contains("CABUNDLE=")) << "other sections stay";

    // The engine's next failure goes to the saved messenger folder and users, and by mail with the saved
    // server, login and recipients.
    D_Genel->HataBildirimGonder(QStringLiteral("Disk dolu"));
    EXPECT_EQ(filesIn(dir.file("prln")), QStringList({"command_1.txt"}));
    EXPECT_TRUE(testing_support::readBytes(dir.file("prln/command_1.txt")).contains("USERNAME=ali,veli\r\n"));
    ASSERT_TRUE(sink->waitForMessages(1, 10000)) << sink->log().toStdString();
    const QJsonObject mail = sink->messages().value(0);
    EXPECT_TRUE(mail["authenticated"].toBool());
    EXPECT_EQ(mail["subject"].toString(), "ZEPRALON YEDEKLEME");
    EXPECT_EQ(mail["fromName"].toString(), "Yedek Şirket");
    EXPECT_EQ(mail["rcptTos"].toVariant().toStringList(), QStringList({"bilgi@example.com", "destek@example.com"}));

    // Reopened, the form shows what was saved, the mail password deciphered.
    withForm([&](TK_PrgAyarF& form) {
        EXPECT_EQ(form.edtMINIMUM_DISK_KONTROL_DEGERI->Value(), 2.5);
        EXPECT_EQ(form.CmbMINIMUM_DISK_KONTROL_TIPI->Text(), "MB");
        EXPECT_EQ(form.EdtBildirimSure->value(), 25);
        EXPECT_EQ(form.CmbBildirimSureType->Text(), "Dakikada");
        EXPECT_EQ(form.EditPRLN->Text(), "ali,veli");
        EXPECT_EQ(form.edtMailKullaniciSifre->Text(), kMailPassword);
        EXPECT_EQ(form.edtMailPort->Text(), QString::number(sink->port()));
        EXPECT_TRUE(form.ChkMailSLL->Checked());
        EXPECT_FALSE(form.CheckAdminHat1->Checked());
        EXPECT_TRUE(form.CheckAdminHat2->Checked());
        settingsClick(form.sButton1);
    });
}

TEST_F(ProgramSettings, ASevenZipFolderIsRefusedWhileJobsWouldZipThroughItWithAPasswordItCannotTake)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Zipping jobs with a password 7-Zip cannot take (not printable ASCII: a split job imported so is named too, and
    // a Firebird job whose chain column was never set); and jobs that are no trouble: a printable password, no zip,
    // a chain (never zipped).
    const struct {
        qint64 id;
        const char* name;
        QVariantMap values;
    } jobs[] = {
        {1, "Türkçe Parola", {{"ZIP", 1}, {"ZIPPAROLA_ENC", EncryptToBase64("şifre")}}},
        {2, "Ascii Parola", {{"ZIP", 1}, {"ZIPPAROLA_ENC", EncryptToBase64("Sifre 1!~")}}},
        {3, "Zipsiz", {{"ZIP", 0}, {"ZIPPAROLA_ENC", EncryptToBase64("şifre")}}},
        {4, "Parçalı Eski", {{"ZIP", 1}, {"ZIP_PARCAMB", 10}, {"ZIPPAROLA_ENC", EncryptToBase64("parola\t")}}},
        {5, "Zincir", {{"TIPI", 2}, {"NBACKUP", 1}, {"ZIP", 1}, {"ZIPPAROLA_ENC", EncryptToBase64("ğ")}}},
        {6, "Sekmeli", {{"TIPI", 4}, {"ZIP", 1}, {"ZIPPAROLA_ENC", EncryptToBase64("a\tb")}}},
        {7, "Firebird Eski", {{"TIPI", 2}, {"NBACKUP", QVariant()}, {"ZIP", 1}, {"ZIPPAROLA_ENC", EncryptToBase64("ö")}}},
    };
    for (const auto& j : jobs) {
        QVariantMap row = j.values;
        row.insert({{"BLKODU", j.id}, {"ADI", QString::fromUtf8(j.name)}, {"KAYNAK", "/kaynak"}, {"HEDEF", "/hedef"}});
        if (!row.contains("TIPI"))
            row["TIPI"] = 1;
        f.insertRow("YEDEK", row);
    }
    const QString refused = "Zip parolası yalnızca ASCII karakterlerden oluşabilir. 7-Zip dizini belirtilirse şu "
                            "yedeklemeler çalışamaz, önce zip parolalarını değiştiriniz: Firebird Eski, Parçalı Eski, Sekmeli, "
                            "Türkçe Parola";
    withForm([&](TK_PrgAyarF& form) {
        form.EdtSevenZip->SetText(" /usr/bin/ ");
        settingsClick(form.sButton2);
        EXPECT_EQ(lastMessage(), refused);
        EXPECT_EQ(form.focusWidget(), form.EdtSevenZip->focusProxy() ? form.EdtSevenZip->focusProxy() : form.EdtSevenZip);
        EXPECT_FALSE(K_PrgAyarF.isNull()) << "the form stays open";
        // Left empty, the rest is saved.
        form.EdtSevenZip->SetText(" ");
        form.EditPRLN->SetText("ali");
        settingsClick(form.sButton2);
    });
    EXPECT_EQ(fileValue("PRLNUSERS"), "ali");
    EXPECT_EQ(fileValue("SEVENZIPDIR").trimmed(), "");
    EXPECT_EQ(f.dialogs.texts().count(refused), 1);

    // Once the passwords are printable, the folder is saved; a folder set already is never refused again.
    testing_support::execCommitted(f, "UPDATE YEDEK SET ZIPPAROLA_ENC = '" + EncryptToBase64("sifre") +
                                          "' WHERE BLKODU IN (1, 4, 6, 7)");
    withForm([&](TK_PrgAyarF& form) {
        form.EdtSevenZip->SetText("/usr/bin/");
        settingsClick(form.sButton2);
    });
    EXPECT_EQ(fileValue("SEVENZIPDIR"), "/usr/bin/");
    testing_support::execCommitted(f, "UPDATE YEDEK SET ZIPPAROLA_ENC = '" + EncryptToBase64("şifre") + "' WHERE BLKODU = 1");
    withForm([&](TK_PrgAyarF& form) {
        form.EditPRLN->SetText("veli");
        settingsClick(form.sButton2);
    });
    EXPECT_EQ(fileValue("PRLNUSERS"), "veli");
    EXPECT_EQ(f.dialogs.texts().count(refused), 1);
}

TEST_F(ProgramSettings, UnknownUnitsBrokenLoginDataAndAnUndecipherablePasswordAreHandledAsStored)
{
    ASSERT_NO_FATAL_FAILURE(
        start({"MINIMUM_DISK_KONTROL_TIPI=TB", "BILDIRIM_AZAMI_SURE_TYPE=5", "MAIL_KULLANICI_PAROLA=ENC:bozuk"}));
    D_Genel->FsAyar->SetStoredValue("LOGININFO", "{bozuk");
    D_Genel->FsAyar->SaveValues();

    withForm([&](TK_PrgAyarF& form) {
        EXPECT_EQ(form.CmbMINIMUM_DISK_KONTROL_TIPI->ItemIndex(), -1);
        EXPECT_EQ(form.CmbBildirimSureType->ItemIndex(), -1);
        EXPECT_FALSE(form.CheckAdminHat1->Checked());
        EXPECT_FALSE(form.CheckAdminHat2->Checked());
        EXPECT_EQ(form.EditPass->Text(), "");
        EXPECT_EQ(form.edtMailKullaniciSifre->Text(), "ENC:bozuk") << "shown as it stands";
        settingsClick(form.sButton2);
    });
    EXPECT_EQ(fileValue("MINIMUM_DISK_KONTROL_TIPI"), "TB");
    EXPECT_EQ(fileValue("BILDIRIM_AZAMI_SURE_TYPE"), "5");
    EXPECT_EQ(fileValue("LOGININFO"), R"({"PWDHAT":false,"PWDHAT2":false,"ADMINPASS":""})");
    EXPECT_NE(fileValue("MAIL_KULLANICI_PAROLA"), "ENC:bozuk");
    EXPECT_EQ(engine::MailPasswordFromStored(fileValue("MAIL_KULLANICI_PAROLA")), "ENC:bozuk");
}

TEST_F(ProgramSettings, TheAdministratorPasswordIsCheckedStoredAsAHashKeptAndRemoved)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const QByteArray before = testing_support::readBytes(f.settingsFile());

    // Differing edits: refused at "Parola Tekrar", the form stays open and nothing is written.
    withForm([&](TK_PrgAyarF& form) {
        form.SAYFAKONTROL->SetActivePage(form.PageYetkiliGirisi);
        form.EditPass->SetText("abc ");
        form.EditPass2->SetText("abc");
        settingsClick(form.sButton2);
        EXPECT_EQ(lastMessage(), kMismatch);
        EXPECT_EQ(form.focusWidget(), form.EditPass2);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(testing_support::readBytes(f.settingsFile()), before);

        // "abc " in both, without remembering while the program runs.
        form.EditPass2->SetText("abc ");
        form.CheckAdminHat2->SetChecked(false);
        settingsClick(form.sButton2);
    });
    const engine::LoginInfo first = fileLogin();
    EXPECT_TRUE(engine::IsAdminPasswordHash(first.ADMINPASS)) << first.ADMINPASS.toStdString();
    EXPECT_TRUE(engine::VerifyAdminPassword("abc", first.ADMINPASS));
    EXPECT_FALSE(first.PWDHAT2);

    // The next gated command asks, and "abc" opens it.
    login->typed = "abc";
    EXPECT_TRUE(D_Genel->YetkiliPassKontrol(false));
    EXPECT_EQ(login->shown, 1);
    EXPECT_FALSE(login->firstLogin);
    EXPECT_EQ(login->handed, first.ADMINPASS);
    login->typed = "abd";
    EXPECT_FALSE(D_Genel->YetkiliPassKontrol(false));

    // Reopened: the placeholder in both edits; saved unchanged, the same hash stays.
    withForm([&](TK_PrgAyarF& form) {
        EXPECT_EQ(form.EditPass->Text(), engine::AdminPasswordPlaceholder());
        EXPECT_EQ(form.EditPass2->Text(), engine::AdminPasswordPlaceholder());
        settingsClick(form.sButton2);
    });
    EXPECT_EQ(fileLogin().ADMINPASS, first.ADMINPASS);

    // Both edits emptied: no password, and no login is asked any more.
    withForm([&](TK_PrgAyarF& form) {
        form.EditPass->SetText("");
        form.EditPass2->SetText("");
        settingsClick(form.sButton2);
    });
    EXPECT_EQ(fileLogin().ADMINPASS, "");
    const int asked = login->shown;
    EXPECT_TRUE(D_Genel->YetkiliPassKontrol(false));
    EXPECT_EQ(login->shown, asked);
}

TEST_F(ProgramSettings, TheMessengerTestWritesACommandFileWithTheFormsValuesOnly)
{
    ASSERT_NO_FATAL_FAILURE(start({"PRLNDIR=" + dir.file("dosya").toUtf8(), "PRLNUSERS=dosyadaki"}));
    QDir().mkpath(dir.file("dosya"));
    QDir().mkpath(dir.file("test"));
    rememberSettings();

    withForm([&](TK_PrgAyarF& form) {
        const struct {
            QString folder, users, message;
            QWidget* focus;
        } refusals[] = {
            {"", "ali", "Parlenti Çalışma Dizini boş olamaz", form.DirectoryEditPrln},
            {"   ", "ali", "Parlenti Çalışma Dizini boş olamaz", form.DirectoryEditPrln},
            {dir.file("test"), "", "Kişiler boş olamaz", form.EditPRLN},
        };
        for (const auto& r : refusals) {
            form.DirectoryEditPrln->SetText(r.folder);
            form.EditPRLN->SetText(r.users);
            settingsClick(form.BtnPRLTest);
            EXPECT_EQ(lastMessage(), r.message) << r.folder.toStdString() << "/" << r.users.toStdString();
            EXPECT_EQ(form.focusWidget(), r.focus) << r.message.toStdString();
        }
        EXPECT_EQ(filesIn(dir.file("test")), QStringList());

        const int shown = f.dialogs.requests.size();
        form.EditPRLN->SetText("veli,ayşe");
        settingsClick(form.BtnPRLTest);
        EXPECT_EQ(f.dialogs.requests.size(), shown) << "the messenger test reports nothing";
        EXPECT_EQ(testing_support::readBytes(dir.file("test/command_1.txt")),
                  "KOMUT=MESAJ\r\nUSERNAME=veli,ay\xFE" "e\r\n"
                  "MESAJ=ZEPRALON Yedekleme Uyar\xFDs\xFD : Test mesaj\xFD.\r\n");
        settingsClick(form.sButton1);
    });
    EXPECT_EQ(filesIn(dir.file("dosya")), QStringList());
    expectSettingsUntouched();
}

TEST_F(ProgramSettings, TheSmsTestRunsTheSenderAndShowsItsOutcome)
{
    ASSERT_NO_FATAL_FAILURE(start({"SMS_TELEFON_LIST=5000000000"}));
    const QString sender = f.programFolder() + "kaltrevo";
    const QString smsFolder = f.programFolder() + "SMS";
    rememberSettings();

    withForm([&](TK_PrgAyarF& form) {
        form.edtSMSTelefonList->SetText("  ");
        settingsClick(form.BtnSMSTest);
        EXPECT_EQ(lastMessage(), "Telefonlar boş olamaz");
        EXPECT_EQ(form.focusWidget(), form.edtSMSTelefonList);
        EXPECT_EQ(filesIn(smsFolder), QStringList());

        testing_support::writeArgumentPassingChildScript(sender, "FakeSmsSenderForSettings", {dir.file("sender.txt")});
        form.edtSMSTelefonList->SetText("5421234567");
        settingsClick(form.BtnSMSTest);
        EXPECT_EQ(lastMessage(), kSettingsDone);
        const QStringList jobs = filesIn(smsFolder);
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(testing_support::readBytes(smsFolder + "/" + jobs[0]),
                  "Test mesaj\xFD.\r\n5421234567|5421234567|\r\n");
        EXPECT_EQ(testing_support::readBytes(dir.file("sender.txt")), "TOPLUSMS_SILENT|" + jobs[0].toUtf8());

        // A sender that cannot run: the engine's error text.
        QFile::remove(sender);
        testing_support::writeBytes(sender, "no program");
        settingsClick(form.BtnSMSTest);
        EXPECT_TRUE(lastMessage().startsWith("Hata : ")) << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().contains("SMS gönderici programı başlatılamadı")) << lastMessage().toStdString();
        settingsClick(form.sButton1);
    });
    expectSettingsUntouched();
}

TEST_F(ProgramSettings, TheMailTestSendsWithTheFormsValuesAndReportsTheOutcome)
{
    ASSERT_NO_FATAL_FAILURE(startSink());
    // The file switches mail on but names a port where nothing listens and other recipients.
    ASSERT_NO_FATAL_FAILURE(start({"MAIL_OTOMATIK_BILDIRIM=True", "MAIL_SUNUCUSU=127.0.0.1",
                                   "MAIL_PORT=" + QByteArray::number(testing_support::freeLoopbackPort()),
                                   "MAIL_POSTA_LIST=dosya@example.com"}));
    rememberSettings();

    withForm([&](TK_PrgAyarF& form) {
        EXPECT_TRUE(form.ChkMailOtomatik->Checked());
        form.edtMailAdresList->SetText("");
        settingsClick(form.BtnMailTest);
        EXPECT_EQ(lastMessage(), "Mail adresleri boş olamaz");
        EXPECT_EQ(form.focusWidget(), form.edtMailAdresList);

        fillMail(form);
        form.ChkMailOtomatik->SetChecked(false);
        settingsClick(form.BtnMailTest);
        EXPECT_EQ(lastMessage(), "Otomatik mail bildirimi kullanılsın seçili olmalıdır");
        EXPECT_EQ(form.focusWidget(), form.ChkMailOtomatik);

        form.ChkMailOtomatik->SetChecked(true);
        settingsClick(form.BtnMailTest);
        EXPECT_EQ(lastMessage(), kSettingsDone);
        // Sent synchronously: a mail of the refused click would have come first.
        ASSERT_TRUE(sink->waitForMessages(1, 10000)) << sink->log().toStdString();
        const QList<QJsonObject> mails = sink->messages();
        ASSERT_EQ(mails.size(), 1);
        EXPECT_EQ(mails[0]["subject"].toString(), "TEST");
        EXPECT_EQ(mails[0]["rcptTos"].toVariant().toStringList(), QStringList({"bilgi@example.com"}));
        EXPECT_TRUE(mails[0]["authenticated"].toBool());
        EXPECT_EQ(mails[0]["body"]["parts"][0]["parts"][0]["parts"][0]["text"].toString(), "Test mesajı.")
            << QJsonDocument(mails[0]).toJson().toStdString();

        sink.reset();
        settingsClick(form.BtnMailTest);
        EXPECT_TRUE(lastMessage().startsWith("Hata : ")) << lastMessage().toStdString();
        settingsClick(form.sButton1);
    });
    expectSettingsUntouched();
}

TEST_F(ProgramSettings, MismatchedPasswordsStopEveryTestBeforeAnythingIsSent)
{
    ASSERT_NO_FATAL_FAILURE(startSink());
    ASSERT_NO_FATAL_FAILURE(start());
    QDir().mkpath(dir.file("prln"));
    testing_support::writeArgumentPassingChildScript(f.programFolder() + "kaltrevo", "FakeSmsSenderForSettings",
                                                     {dir.file("sender.txt")});

    withForm([&](TK_PrgAyarF& form) {
        form.DirectoryEditPrln->SetText(dir.file("prln"));
        form.EditPRLN->SetText("ali");
        form.edtSMSTelefonList->SetText("5421234567");
        fillMail(form);
        form.EditPass->SetText("abc");
        form.EditPass2->SetText("abC");
        for (TButton* test : {form.BtnPRLTest, form.BtnSMSTest, form.BtnMailTest}) {
            f.dialogs.requests.clear();
            settingsClick(test);
            EXPECT_EQ(f.dialogs.texts(), QStringList({kMismatch})) << test->objectName().toStdString();
            EXPECT_EQ(form.focusWidget(), form.EditPass2);
        }
        // With matching edits the same values do go out (the sink works), and nothing had been sent before.
        form.EditPass2->SetText("abc");
        settingsClick(form.BtnMailTest);
        EXPECT_EQ(lastMessage(), kSettingsDone);
        settingsClick(form.sButton1);
    });
    EXPECT_EQ(filesIn(dir.file("prln")), QStringList());
    EXPECT_FALSE(QFile::exists(f.programFolder() + "SMS"));
    EXPECT_FALSE(QFile::exists(dir.file("sender.txt")));
    ASSERT_TRUE(sink->waitForMessages(1, 10000)) << sink->log().toStdString();
    EXPECT_EQ(sink->messages().size(), 1);
}
