#include "AdminPassGate.h"
#include "AdminPassword.h"
#include "DebugCapture.h"
#include "IniFiles.h"
#include "QoMessageBox.h"
#include "QoStorage.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using testing_support::TempDir;

namespace {

// Stands in for the administrator login form, which the application supplies. With a typed password
// it behaves as the form must: it checks the password and, on success, stores LOGININFO with the hash
// it was handed and its check boxes; without one it gives the scripted answer.
class FakeAdminLoginForm : public engine::IAdminLoginDialog {
public:
    explicit FakeAdminLoginForm(TQoStorage& store) : FStore(store) {}

    bool Execute(const QString& AdminPass, bool FirstLogin, bool CheckAdminHat1, bool CheckAdminHat2) override
    {
        ++shown;
        adminPass = AdminPass;
        firstLogin = FirstLogin;
        check1 = CheckAdminHat1;
        check2 = CheckAdminHat2;
        if (!typed)
            return answer;
        if (!engine::VerifyAdminPassword(*typed, AdminPass))
            return false; // the form stays open; the user gives up
        engine::StoreLoginInfo(FStore, {CheckAdminHat1, CheckAdminHat2, AdminPass});
        return true;
    }

    std::optional<QString> typed;
    bool answer = false;
    int shown = 0;
    QString adminPass;
    bool firstLogin = false, check1 = false, check2 = false;

private:
    TQoStorage& FStore;
};

// The program's settings store on a file: LOGININFO is kept scrambled.
std::unique_ptr<TQoStorage> openStore(const QString& file)
{
    auto store = std::make_unique<TQoStorage>();
    store->StoredValues().Add("PASSWORD", "", true);
    store->StoredValues().Add("SEVENZIPDIR", "", false);
    store->StoredValues().Add("LOGININFO", "", true);
    store->SetFileName(file);
    return store;
}

void writeLoginInfo(const QString& file, const QString& json)
{
    auto store = openStore(file);
    store->SetStoredValue("LOGININFO", json);
    store->SaveValues();
}

// LOGININFO as ayar.ini holds it, unscrambled and parsed.
QJsonObject loginInfoInFile(const QString& file)
{
    TMemIniFile ini(file, TEncoding::UTF8);
    const QString scrambled = ini.ReadString("QoStored", "LOGININFO", "");
    return QJsonDocument::fromJson(TStoredValue::EnDeCrypt(scrambled).toUtf8()).object();
}

QString hashOf(const QString& password)
{
    return engine::HashAdminPassword(password, 1000);
}

QString loginInfo(bool pwdhat, bool pwdhat2, const QString& pass)
{
    return engine::LoginInfoText({pwdhat, pwdhat2, pass});
}

// Records every modal dialog instead of showing it, and answers OK.
class RecordedDialogs {
public:
    RecordedDialogs()
    {
        FOld = qo::setDialogSeam([this](const qo::DialogRequest& r) -> std::optional<int> {
            texts << r.Text;
            return qo::IDOK;
        });
    }
    ~RecordedDialogs() { qo::setDialogSeam(FOld); }
    QStringList texts;

private:
    qo::DialogSeam FOld;
};

// Puts a folder where the settings file is, so that saving it fails; gives the file back on going.
class UnsavableFile {
public:
    explicit UnsavableFile(const QString& file) : FFile(file)
    {
        FBytes = testing_support::readBytes(file);
        QFile::remove(file);
        QDir().mkdir(file);
    }
    ~UnsavableFile() { mend(); }
    void mend()
    {
        if (QDir(FFile).exists()) {
            QDir().rmdir(FFile);
            testing_support::writeBytes(FFile, FBytes);
        }
    }

private:
    QString FFile;
    QByteArray FBytes;
};

} // namespace

TEST(AdminPassGate, EmptyLoginInfoIsWrittenAndSavedWithoutAsking)
{
    TempDir dir;
    const QString file = dir.file("ayar.ini");
    auto store = openStore(file);
    FakeAdminLoginForm form(*store);
    EXPECT_TRUE(YetkiliPassKontrol(*store, form, true));
    EXPECT_EQ(form.shown, 0);

    const QJsonObject info = loginInfoInFile(file);
    EXPECT_EQ(info.value("PWDHAT"), QJsonValue(true));
    EXPECT_EQ(info.value("PWDHAT2"), QJsonValue(true));
    EXPECT_EQ(info.value("ADMINPASS"), QJsonValue(""));
    EXPECT_FALSE(testing_support::readBytes(file).contains("PWDHAT")); // scrambled on disk
    EXPECT_EQ(testing_support::fileMode(file), 0600);
}

TEST(AdminPassGate, AsksOnlyWhenAPasswordIsSetAndNotRemembered)
{
    const QString hash = hashOf("gizli");
    auto info = [&](const char* pwdhat, const char* pwdhat2, const QString& pass) {
        return QString(R"({"PWDHAT":%1,"PWDHAT2":%2,"ADMINPASS":"%3"})").arg(pwdhat, pwdhat2, pass);
    };
    struct Case {
        const char* what;
        QString loginInfo;
        bool login;
        bool answer;
        bool shown;
        bool result;
    } const cases[] = {
        {"no password, start-up", info("false", "false", ""), true, false, false, true},
        {"no password, guarded action", info("false", "false", ""), false, false, false, true},
        {"blanks only count as no password", info("false", "false", "   "), true, false, false, true},
        {"unreadable login data count as no password", "{\"PWDHAT\":false,", false, false, false, true},
        {"remembered while running: actions pass", info("false", "true", hash), false, false, false, true},
        {"remembered while running: start-up still asks", info("false", "true", hash), true, true, true, true},
        {"start-up refused", info("false", "true", hash), true, false, true, false},
        {"not remembered: every action asks", info("true", "false", hash), false, true, true, true},
        {"not remembered: cancelled action", info("true", "false", hash), false, false, true, false},
        {"remembered at start-up: no prompt", info("true", "false", hash), true, false, false, true},
        {"missing members are remembered", QString(R"({"ADMINPASS":"%1"})").arg(hash), false, false, false, true},
        {"missing members are remembered at start-up too", QString(R"({"ADMINPASS":"%1"})").arg(hash), true, false, false, true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const QString file = dir.file("ayar.ini");
        writeLoginInfo(file, c.loginInfo);
        auto store = openStore(file);
        FakeAdminLoginForm form(*store);
        form.answer = c.answer;
        EXPECT_EQ(YetkiliPassKontrol(*store, form, c.login), c.result) << c.what;
        EXPECT_EQ(form.shown, c.shown ? 1 : 0) << c.what;
        if (form.shown) {
            EXPECT_EQ(form.adminPass, hash) << c.what;
            EXPECT_EQ(form.firstLogin, c.login) << c.what;
            EXPECT_EQ(form.check1, c.loginInfo.contains("\"PWDHAT\":true")) << c.what;
            EXPECT_EQ(form.check2, c.loginInfo.contains("\"PWDHAT2\":true")) << c.what;
        }
        EXPECT_EQ(store->StoredValue("LOGININFO").toString(), c.loginInfo) << c.what << ": nothing rewritten";
    }
}

TEST(AdminPassGate, AStoredHashAcceptsTheRightPasswordOnly)
{
    TempDir dir;
    const QString file = dir.file("ayar.ini");
    const QString hash = hashOf(QString::fromUtf8("Yönetici 1"));
    writeLoginInfo(file, QString(R"({"PWDHAT":false,"PWDHAT2":false,"ADMINPASS":"%1"})").arg(hash));
    auto store = openStore(file);
    FakeAdminLoginForm form(*store);

    form.typed = "yanlış";
    EXPECT_FALSE(YetkiliPassKontrol(*store, form, false));
    form.typed = QString::fromUtf8("Yönetici 1");
    EXPECT_TRUE(YetkiliPassKontrol(*store, form, false));
    EXPECT_EQ(form.shown, 2);
    EXPECT_EQ(loginInfoInFile(file).value("ADMINPASS").toString(), hash); // written back unchanged
}

TEST(AdminPassGate, APlainPasswordIsAcceptedOnceAndReplacedByAHash)
{
    // Older versions kept the password itself, as typed, in LOGININFO; a value of another scheme is
    // such a password too.
    const QString plains[] = {QString::fromUtf8("Eski Şifre"), "pbkdf2-sha1$1$AAAA$BBBB"};
    for (const QString& plain : plains) {
        TempDir dir;
        const QString file = dir.file("ayar.ini");
        writeLoginInfo(file, QString(R"({"PWDHAT":false,"PWDHAT2":false,"ADMINPASS":"%1"})").arg(plain));
        {
            auto store = openStore(file);
            FakeAdminLoginForm form(*store);
            form.typed = plain;
            EXPECT_TRUE(YetkiliPassKontrol(*store, form, true)) << plain.toStdString();
            EXPECT_TRUE(engine::IsAdminPasswordHash(form.adminPass)); // the form never sees the plain value
        }

        const QByteArray bytes = testing_support::readBytes(file);
        EXPECT_FALSE(bytes.contains(plain.toUtf8()));
        EXPECT_FALSE(bytes.contains(TStoredValue::EnDeCrypt(plain).toUtf8()));
        const QJsonObject info = loginInfoInFile(file);
        const QString stored = info.value("ADMINPASS").toString();
        EXPECT_TRUE(engine::IsAdminPasswordHash(stored)) << stored.toStdString();
        EXPECT_TRUE(engine::VerifyAdminPassword(plain, stored));
        EXPECT_EQ(info.value("PWDHAT"), QJsonValue(false));
        EXPECT_EQ(info.value("PWDHAT2"), QJsonValue(false));

        // After a restart the hash is used: the password still opens, another does not.
        auto store = openStore(file);
        FakeAdminLoginForm form(*store);
        form.typed = plain;
        EXPECT_TRUE(YetkiliPassKontrol(*store, form, false));
        form.typed = plain + "x";
        EXPECT_FALSE(YetkiliPassKontrol(*store, form, false));
        EXPECT_EQ(loginInfoInFile(file).value("ADMINPASS").toString(), stored);
    }
}

TEST(AdminPassGate, PasswordSetInTheSettingsEditorGuardsTheProgram)
{
    TempDir dir;
    const QString file = dir.file("ayar.ini");
    writeLoginInfo(file, QString(R"({"PWDHAT":false,"PWDHAT2":false,"ADMINPASS":"%1"})").arg(hashOf("eski")));
    auto store = openStore(file);
    FakeAdminLoginForm form(*store);

    // The editor loads the stored value behind the placeholder, the user types a new pair, it stores.
    engine::LoginInfo info{false, false, ""};
    ASSERT_TRUE(engine::ReadLoginInfo(store->StoredValue("LOGININFO").toString(), info));
    ASSERT_EQ(engine::AdminPasswordEditText(info.ADMINPASS), engine::AdminPasswordPlaceholder());
    info.ADMINPASS = engine::AdminPasswordFromEdits(" yeni ", " yeni ", info.ADMINPASS).value();
    engine::StoreLoginInfo(*store, info);

    form.typed = "eski";
    EXPECT_FALSE(YetkiliPassKontrol(*store, form, false));
    form.typed = "yeni";
    EXPECT_TRUE(YetkiliPassKontrol(*store, form, false));

    // Clearing both edits removes the password: nothing is asked any more.
    info.ADMINPASS = engine::AdminPasswordFromEdits("", "", info.ADMINPASS).value();
    engine::StoreLoginInfo(*store, info);
    form.shown = 0;
    EXPECT_TRUE(YetkiliPassKontrol(*store, form, true));
    EXPECT_EQ(form.shown, 0);
    EXPECT_EQ(loginInfoInFile(file).value("ADMINPASS"), QJsonValue(""));
}

TEST(AdminPassGate, ADamagedStoredHashRefusesWithAMessageAndIsKept)
{
    const QString good = hashOf("gizli");
    const QString damaged = good.left(good.size() - 4);
    const QString texts[] = {damaged, "pbkdf2-sha256$1$AAAA$BBBB"};
    struct Case {
        const char* what;
        bool pwdhat, pwdhat2, login;
    } const cases[] = {
        {"start-up", false, false, true},
        {"guarded action", false, false, false},
        {"remembered at start-up", true, true, true},
        {"remembered while running", true, true, false},
    };
    for (const QString& stored : texts) {
        for (const Case& c : cases) {
            TempDir dir;
            const QString file = dir.file("ayar.ini");
            writeLoginInfo(file, loginInfo(c.pwdhat, c.pwdhat2, stored));
            auto store = openStore(file);
            FakeAdminLoginForm form(*store);
            form.typed = stored; // the stored text itself opens nothing
            RecordedDialogs dialogs;
            testing_support::CapturedDebugChannel channel(false);

            EXPECT_FALSE(YetkiliPassKontrol(*store, form, c.login)) << c.what;
            EXPECT_EQ(form.shown, 0) << c.what;
            EXPECT_EQ(dialogs.texts, QStringList({QString::fromUtf8(
                                         "Kayıtlı yetkili şifresi okunamıyor. Şifre sıfırlanmadan devam edilemez.")}))
                << c.what;
            ASSERT_EQ(channel.records.size(), 1) << c.what;
            EXPECT_TRUE(channel.records.first().contains(QString::fromUtf8("yetkili şifresi okunamıyor"))) << c.what;
            EXPECT_FALSE(channel.records.first().contains(stored)) << c.what; // the stored value is not logged
            EXPECT_EQ(loginInfoInFile(file).value("ADMINPASS").toString(), stored) << c.what << ": not replaced";
        }
    }
}

TEST(AdminPassGate, APlainPasswordIsCheckedFromMemoryWhileTheSettingsFileCannotBeSaved)
{
    TempDir dir;
    const QString file = dir.file("ayar.ini");
    const QString plain = QString::fromUtf8("Eski Şifre");
    writeLoginInfo(file, loginInfo(false, false, plain));
    auto store = openStore(file);
    FakeAdminLoginForm form(*store);
    testing_support::CapturedDebugChannel channel(false);

    UnsavableFile broken(file);
    for (bool answer : {true, false, true}) {
        form.answer = answer;
        bool result = !answer;
        EXPECT_NO_THROW(result = YetkiliPassKontrol(*store, form, false));
        EXPECT_EQ(result, answer);
        // The form is handed the hash of the value read, never the plain value.
        EXPECT_TRUE(engine::IsAdminPasswordHash(form.adminPass)) << form.adminPass.toStdString();
        EXPECT_TRUE(engine::VerifyAdminPassword(plain, form.adminPass));
    }
    EXPECT_EQ(form.shown, 3);
    ASSERT_EQ(channel.records.size(), 1) << "the failed save is reported once";
    EXPECT_TRUE(channel.records.first().contains("ayar.ini")) << channel.records.first().toStdString();

    // Once the file can be saved again, the next check stores the hash.
    broken.mend();
    EXPECT_EQ(loginInfoInFile(file).value("ADMINPASS").toString(), plain);
    form.answer = true;
    EXPECT_TRUE(YetkiliPassKontrol(*store, form, false));
    const QString stored = loginInfoInFile(file).value("ADMINPASS").toString();
    EXPECT_TRUE(engine::IsAdminPasswordHash(stored)) << stored.toStdString();
    EXPECT_TRUE(engine::VerifyAdminPassword(plain, stored));
    EXPECT_FALSE(testing_support::readBytes(file).contains(TStoredValue::EnDeCrypt(plain).toUtf8()));
    EXPECT_EQ(channel.records.size(), 1);
}

TEST(AdminPassGate, TheFirstLoginInfoIsSavedAtTheNextCheckWhenTheFileCannotBeSavedNow)
{
    TempDir dir;
    const QString file = dir.file("ayar.ini");
    writeLoginInfo(file, "");
    auto store = openStore(file);
    FakeAdminLoginForm form(*store);
    testing_support::CapturedDebugChannel channel(false);
    {
        UnsavableFile broken(file);
        EXPECT_TRUE(YetkiliPassKontrol(*store, form, true));
        EXPECT_TRUE(YetkiliPassKontrol(*store, form, false));
    }
    EXPECT_EQ(channel.records.size(), 1);
    EXPECT_TRUE(loginInfoInFile(file).isEmpty());
    EXPECT_TRUE(YetkiliPassKontrol(*store, form, false));
    EXPECT_EQ(loginInfoInFile(file).value("PWDHAT2"), QJsonValue(true));
    EXPECT_EQ(form.shown, 0);
}
