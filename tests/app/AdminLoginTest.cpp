// The administrator login form: the start-up login while the program connects behind it, wrong and empty
// passwords, the remember choices it stores, "Gizle" and minimising, the login of a guarded command, and
// the end of the program when the start-up login is closed.

#include "AdminPassword.h"
#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "Buttons.h"
#include "CheckBox.h"
#include "D_Genel.h"
#include "Edits.h"
#include "ExtCtrls.h"
#include "FirebirdFixture.h"
#include "Genel.h"
#include "K_AdminPassU.h"
#include "ModalFormWatch.h"
#include "QoStorage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using testing_support::ApplicationFixture;
using testing_support::ModalFormWatch;
using testing_support::processEventsUntil;

namespace {

// The bound of every wait for the login form and of its time on screen, which includes the start of the
// program behind it.
constexpr int kFormTimeoutMs = 30000;

// A cheap hash: the check does not depend on the number of rounds.
QString hashOf(const QString& Password)
{
    return engine::HashAdminPassword(Password, 1000);
}

void writeLoginInfo(const ApplicationFixture& f, const engine::LoginInfo& Info)
{
    f.writeSetting(QStringLiteral("LOGININFO"), engine::LoginInfoText(Info), true);
}

engine::LoginInfo storedLoginInfo()
{
    engine::LoginInfo info;
    info.ADMINPASS = QStringLiteral("unread");
    engine::ReadLoginInfo(D_Genel->FsAyar->StoredValue(QStringLiteral("LOGININFO")).toString(), info);
    return info;
}

// A key typed into the widget with the focus, as the keyboard delivers it.
void typeKey(QWidget* Target, int Key, const QString& Text = QString())
{
    QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &press);
    QKeyEvent release(QEvent::KeyRelease, Key, Qt::NoModifier, Text);
    QApplication::sendEvent(Target, &release);
}

void typeText(QWidget* Target, const QString& Text)
{
    for (QChar c : Text)
        typeKey(Target, c.isLetter() ? Qt::Key_A + (c.toLower().unicode() - 'a') : Qt::Key_Space, QString(c));
}

QWidget* loginForm()
{
    return K_AdminPassF.data();
}

TK_AdminPassF* form()
{
    return qobject_cast<TK_AdminPassF*>(K_AdminPassF.data());
}

bool minimised(const QWidget* W)
{
    return W->windowState() & Qt::WindowMinimized;
}

// Records whether a login form showed; closes it at once so that nothing waits.
class LoginFormSpy {
public:
    LoginFormSpy()
    {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (K_AdminPassF) {
                shown = true;
                K_AdminPassF->close();
            }
        });
        FTimer.start(10);
    }
    bool shown = false;

private:
    QTimer FTimer;
};

} // namespace

TEST(AdminLogin, TheStartUpLoginChecksThePasswordWhileTheJobsAreListedBehindIt)
{
    ApplicationFixture f;
    f.copyDatabase();
    f.insertRow(QStringLiteral("YEDEK"), {{"BLKODU", 1}, {"ADI", "Belgeler"}, {"TIPI", 1}, {"KAYNAK", "/k"}, {"HEDEF", "/h"}});
    const QString hash = hashOf(QStringLiteral("abc"));
    writeLoginInfo(f, {false, false, hash});

    QStringList seen;
    ModalFormWatch watch(loginForm, [&](QWidget*) {
        TK_AdminPassF* k = form();
        ASSERT_TRUE(processEventsUntil([&] { return f.jobListOpen(); }, 10000));
        seen << k->Caption() << k->LabelBaslik->text() << k->ButtonVazgec->text() << k->EditPass->Text();
        EXPECT_FALSE(k->ButtonVazgec->icon().isNull());
        EXPECT_TRUE(k->FirstLogin);
        EXPECT_EQ(k->AdminPass, hash);
        EXPECT_FALSE(k->CheckAdminHat1->Checked());
        EXPECT_FALSE(k->CheckAdminHat2->Checked());
        EXPECT_EQ(k->EditPass->MaxLength(), 16);
        EXPECT_EQ(k->EditPass->echoMode(), QLineEdit::Password);
        EXPECT_EQ(k->size(), QSize(453, 283));
        EXPECT_FALSE(k->TmrFirst->Enabled()); // nothing remembered: no automatic login

        // A blank is swallowed; "Tamam" on an empty edit refuses with the translated text.
        k->EditPass->setFocus();
        typeKey(k->EditPass, Qt::Key_Space, QStringLiteral(" "));
        EXPECT_EQ(k->EditPass->Text(), "");
        k->ButtonLogin->click();
        EXPECT_EQ(f.dialogs.texts(), QStringList{"Hatalı yetkili şifresi."});

        // A wrong password and Enter: the untranslated text, and both buttons work again.
        typeText(k->EditPass, QStringLiteral("abd"));
        typeKey(k->EditPass, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(f.dialogs.texts().value(1), "Hatalı yetkili şifresi");
        EXPECT_TRUE(k->ButtonLogin->isEnabled());
        EXPECT_TRUE(k->ButtonVazgec->isEnabled());
        EXPECT_FALSE(AdminPassAccepted);

        // Pasted with blanks around it: compared without them.
        k->EditPass->selectAll();
        k->EditPass->PasteText(QStringLiteral(" abc "));
        k->CheckAdminHat2->SetChecked(true);
        k->ButtonLogin->click();
    }, kFormTimeoutMs);

    ASSERT_TRUE(f.start());
    EXPECT_TRUE(watch.answered());
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0], AnaF->Caption());
    EXPECT_EQ(seen[1], "Yetkili Girişi");
    EXPECT_EQ(seen[2], "Gizle");
    EXPECT_EQ(seen[3], "");
    EXPECT_EQ(f.dialogs.texts().size(), 2);
    EXPECT_TRUE(f.jobListOpen());
    EXPECT_EQ(f.exitCode(), -1);
    EXPECT_TRUE(AdminPassAccepted);
    EXPECT_TRUE(K_AdminPassF.isNull());

    const engine::LoginInfo stored = storedLoginInfo();
    EXPECT_EQ(stored.ADMINPASS, hash);
    EXPECT_FALSE(stored.PWDHAT);
    EXPECT_TRUE(stored.PWDHAT2);
    // Saved to the file too.
    TQoStorage file;
    file.StoredValues().Add(QStringLiteral("LOGININFO"), QString(), true);
    file.SetFileName(f.settingsFile());
    EXPECT_EQ(file.StoredValue(QStringLiteral("LOGININFO")).toString(), engine::LoginInfoText(stored));
}

TEST(AdminLogin, AGuardedCommandAsksAgainAndEscCancelsIt)
{
    ApplicationFixture f;
    f.copyDatabase();
    const QString hash = hashOf(QStringLiteral("abc"));
    writeLoginInfo(f, {true, false, hash}); // remembered at start-up only
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen());

    struct Case {
        const char* name;
        std::function<void(TK_AdminPassF*)> answer;
        bool accepted;
    };
    const Case cases[] = {
        {"Esc", [](TK_AdminPassF* k) { typeKey(k->EditPass, Qt::Key_Escape); }, false},
        {"Vazgeç", [](TK_AdminPassF* k) { k->ButtonVazgec->click(); }, false},
        {"title bar", [](TK_AdminPassF* k) { k->close(); }, false},
        {"password",
         [](TK_AdminPassF* k) {
             k->EditPass->SetText(QStringLiteral("abc"));
             k->ButtonLogin->click();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString cancelText;
        bool firstLogin = true;
        ModalFormWatch watch(loginForm, [&](QWidget*) {
            cancelText = form()->ButtonVazgec->text();
            firstLogin = form()->FirstLogin;
            EXPECT_TRUE(form()->CheckAdminHat1->Checked());
            EXPECT_FALSE(form()->CheckAdminHat2->Checked());
            c.answer(form());
        }, kFormTimeoutMs);
        EXPECT_EQ(D_Genel->YetkiliPassKontrol(false), c.accepted);
        EXPECT_TRUE(watch.answered());
        EXPECT_EQ(cancelText, "Vazgeç");
        EXPECT_FALSE(firstLogin);
        EXPECT_TRUE(K_AdminPassF.isNull());
    }
    EXPECT_TRUE(f.dialogs.requests.isEmpty());
    EXPECT_EQ(storedLoginInfo().ADMINPASS, hash);
    EXPECT_TRUE(storedLoginInfo().PWDHAT);
    EXPECT_FALSE(storedLoginInfo().PWDHAT2);
}

TEST(AdminLogin, AStartUpFormShownWithAPasswordLogsInByItself)
{
    ApplicationFixture f;
    f.copyDatabase();
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen());

    struct Case {
        const char* name;
        QString filled;
        bool accepted;
    };
    const Case cases[] = {
        {"matching", " abc ", true},
        {"no longer matching", "abd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.dialogs.requests.clear();
        QPointer<TK_AdminPassF> k;
        ShowFormModal(k, false);
        ASSERT_FALSE(k.isNull());
        k->AdminPass = hashOf(QStringLiteral("abc"));
        k->EditPass->SetText(c.filled);
        bool timerOnShow = false;
        ModalFormWatch watch([&] { return k.data(); }, [&](QWidget* w) {
            timerOnShow = k->TmrFirst->Enabled();
            // A failed automatic login leaves the form open for typing: close it once the message came.
            if (processEventsUntil([&] { return !f.dialogs.requests.isEmpty() || !w->isVisible(); }, 10000) &&
                w->isVisible()) {
                EXPECT_TRUE(k->ButtonLogin->isEnabled());
                w->close();
            }
        }, kFormTimeoutMs);
        k->ShowModal();
        EXPECT_TRUE(watch.answered());
        EXPECT_TRUE(timerOnShow);
        EXPECT_EQ(AdminPassAccepted, c.accepted);
        EXPECT_EQ(f.dialogs.texts(), c.accepted ? QStringList() : QStringList{"Hatalı yetkili şifresi"});
        delete k.data();
    }
}

TEST(AdminLogin, GizleAndAMinimisedLoginMinimiseTheProgramAndTheFormWaits)
{
    ApplicationFixture f;
    f.copyDatabase();
    writeLoginInfo(f, {false, false, hashOf(QStringLiteral("abc"))});

    ModalFormWatch watch(loginForm, [&](QWidget* w) {
        TK_AdminPassF* k = form();
        // Under "-startup" the main form goes down once connected; the login form stays up, a window of
        // its own.
        ASSERT_TRUE(processEventsUntil([&] { return f.jobListOpen() && minimised(AnaF); }, 10000));
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(minimised(w));
        ASSERT_NE(w->windowHandle(), nullptr);
        EXPECT_EQ(w->windowHandle()->transientParent(), nullptr);

        // "Gizle" (and Esc, at start-up) minimise the program; the form stays open.
        for (const auto& hide : std::initializer_list<std::function<void()>>{
                 [&] { k->ButtonVazgec->click(); }, [&] { typeKey(k->EditPass, Qt::Key_Escape); }}) {
            AnaF->setWindowState(Qt::WindowMaximized);
            w->setWindowState(Qt::WindowNoState);
            hide();
            EXPECT_TRUE(minimised(AnaF));
            EXPECT_TRUE(minimised(w));
            EXPECT_FALSE(K_AdminPassF.isNull());
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(k->ButtonLogin->isEnabled());
        }

        // Minimising the form itself takes the main form along.
        AnaF->setWindowState(Qt::WindowMaximized);
        w->setWindowState(Qt::WindowNoState);
        w->setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(minimised(AnaF));

        EXPECT_FALSE(AdminPassAccepted);
        k->EditPass->SetText(QStringLiteral("abc"));
        k->ButtonLogin->click();
    }, kFormTimeoutMs);

    ASSERT_TRUE(f.start({QStringLiteral("-startup")}));
    EXPECT_TRUE(watch.answered());
    EXPECT_TRUE(AdminPassAccepted);
    EXPECT_EQ(f.exitCode(), -1);
}

TEST(AdminLogin, NoFormShowsWithoutAPasswordOrWhenTheStartUpLoginIsRemembered)
{
    struct Case {
        const char* name;
        engine::LoginInfo info;
    };
    const Case cases[] = {
        {"remembered at start-up", {true, false, hashOf(QStringLiteral("abc"))}},
        {"no password", {false, false, QString()}},
        {"blanks only", {false, false, QStringLiteral("   ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ApplicationFixture f;
        f.copyDatabase();
        writeLoginInfo(f, c.info);
        LoginFormSpy spy;
        ASSERT_TRUE(f.start());
        EXPECT_TRUE(f.jobListOpen());
        EXPECT_EQ(f.exitCode(), -1);
        EXPECT_FALSE(spy.shown);
    }
}

// The start-up login closed with the title bar's button once the database is connected. Messages would
// leave the file args[0] + ".message".
QO_TEST_CHILD(CloseTheStartUpLogin)
{
    ApplicationFixture f;
    f.dialogs.onRequest = [&](const qo::DialogRequest&) { testing_support::writeBytes(args.value(0) + ".message", {}); };
    f.copyDatabase();
    writeLoginInfo(f, {false, false, hashOf(QStringLiteral("abc"))});
    ModalFormWatch watch(loginForm, [&](QWidget* w) {
        if (processEventsUntil([&] { return f.jobListOpen(); }, 30000))
            testing_support::writeBytes(args.value(0), f.databaseFile().toUtf8());
        w->close();
    }, 60000);
    f.start({}, 60000);
    return 0; // not reached: the refused login ends the process
}

TEST(AdminLogin, ClosingTheStartUpLoginEndsTheConnectedProgramWithAnErrorCodeAndNoMessage)
{
    // The child ends at once, without removing its program folder: it makes it inside a folder of ours.
    testing_support::TempDir tmp;
    const QString report = tmp.file("database");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    child.setProcessEnvironment(env);
    child.start(testing_support::childProgram(), testing_support::childArguments("CloseTheStartUpLogin", {report}));
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1) << child.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(report + ".message"));

    // The database was connected and brought up to date before the login was refused.
    const QString database = QString::fromUtf8(testing_support::readBytes(report));
    ASSERT_FALSE(database.isEmpty());
    testing_support::FirebirdConnection c(database);
    EXPECT_EQ(c.scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='YEDEK' AND "
                       "RDB$FIELD_NAME='CRONTIME'")
                  .toInt(),
              1);
}
