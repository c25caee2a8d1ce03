// The program's start: the main form, the connection to the local database and its failures, the
// start-up message only once, the caption, the message tables, the start-up login.

#include "AnaFormU.h"
#include "ApplicationFixture.h"
#include "D_Genel.h"
#include "EDocServices.h"
#include "ExtCtrls.h"
#include "FirebirdFixture.h"
#include "Genel.h"
#include "InvokeRegistry.h"
#include "JvDBGrid.h"
#include "ProgramIdentity.h"
#include "ProgramMain.h"
#include "QOFormHeader.h"
#include "QORXDBGrid.h"
#include "QoAppInfo.h"
#include "QoGenelU.h"
#include "QoIBQuery.h"
#include "QoStorage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

#include <unistd.h>

using testing_support::ApplicationFixture;

namespace {

const QString kMissingFile = QStringLiteral("Veritabanı dosyası açılamadı.");

// The message for a database file that is not there: the file named, with the system's reason.
QString missingFileMessage(const ApplicationFixture& f)
{
    return kMissingFile + QStringLiteral("\r\n") + f.databaseFile() + QStringLiteral(": ")
           + QString::fromLocal8Bit(std::strerror(ENOENT));
}

void startUpAddJob(const ApplicationFixture& f, qint64 Id, const QString& Name, const QVariantMap& Values = {})
{
    QVariantMap row{{"BLKODU", Id}, {"ADI", Name}, {"TIPI", 1}, {"OTOMATIK_YEDEK", 0}, {"KAYNAK", "/kaynak"},
                    {"HEDEF", "/hedef"}, {"YEDEKLEME_ARALIK", 2}, {"PERYOT", 1}};
    for (auto it = Values.begin(); it != Values.end(); ++it)
        row[it.key()] = it.value();
    f.insertRow(QStringLiteral("YEDEK"), row);
}

// Counts the messages posted to the main form, by number.
class PostedToMainForm {
public:
    PostedToMainForm()
    {
        FId = AddApplicationMessageHook([this](HWND Window, TMessage& Message) {
            if (AnaF && Window == AnaF->Handle())
                ++FCounts[Message.Msg];
            return false;
        });
    }
    ~PostedToMainForm() { RemoveApplicationMessageHook(FId); }
    int count(UINT Msg) const { return FCounts.value(Msg); }

private:
    int FId;
    QHash<UINT, int> FCounts;
};

// The e-document service units whose ports are registered, in the order they were.
QStringList registeredServiceUnits()
{
    QStringList units;
    for (const soap::JournalEntry& e : soap::registrationJournal())
        if (e.operation == QLatin1String("RegisterInterface") && InvRegistry().portByName(e.args.value(0), e.unit))
            units << e.unit;
    return units;
}

} // namespace

TEST(StartUpUnits, TheStartRegistersTheThirteenServiceUnitsInTheProgramsOrder)
{
    // A suite of its own, so a process of its own: nothing has registered them before.
    ASSERT_TRUE(soap::registrationJournal().empty());
    app::RegisterStartUpUnits();
    EXPECT_EQ(registeredServiceUnits(),
              QStringList({"EArsivServis_SUPER", "EFaturaServis_DTP", "EFaturaServis_EDM", "EFaturaServis_IZIBIZ",
                           "AutServis_IZIBIZ", "EIrsaliyeServis_EDM", "EIrsaliyeServis_IZIBIZ", "EIrsaliyeServis_DTP",
                           "GibUserListServis_SUPER", "EIrsaliyeServis_SUPER", "AutServis_SUPER", "EFaturaServis_SUPER",
                           "EArsivServis_IZIBIZ"}));
}

TEST(StartUp, ANormalStartShowsTheJobListInTheMaximisedMainForm)
{
    ApplicationFixture f;
    f.copyDatabase();
    startUpAddJob(f, 1, QStringLiteral("Belgeler"), {{"GRUBU", "Ofis"}});
    startUpAddJob(f, 2, QStringLiteral("Muhasebe"));

    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen()) << f.dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(f.exitCode(), -1);
    EXPECT_TRUE(f.dialogs.requests.isEmpty());

    EXPECT_EQ(AnaF->windowTitle(), TAnaF::CaptionOf(app::VersionTextOf(QStringLiteral(QO_PROGRAM_VERSION_TEXT))));
    EXPECT_EQ(f.find<TQOFormHeader>("QOFormHeader1")->Title(), "ZEPRALON Yedekleme");
    EXPECT_TRUE(AnaF->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(ui::MainForm(), AnaF);

    auto* grid = f.find<TQORXDBGrid>("QORXDBGrid1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(ApplicationFixture::titles(*grid),
              QStringList({"Yedekleme Adı", "Grubu", "Tipi", "Otomatik", "Kaynak", "Hedef", "Yedekleme Peryodu",
                           "Hedef 2", "Sunucuya Gönder", "Açıklama", "En Son Yedekleme Zamanı"}));
    ASSERT_EQ(ApplicationFixture::rowCount(*grid), 2);
    EXPECT_EQ(ApplicationFixture::cell(*grid, 0, 0), "Belgeler");
    EXPECT_EQ(ApplicationFixture::cell(*grid, 0, 1), "Ofis");
    EXPECT_EQ(ApplicationFixture::cell(*grid, 1, 0), "Muhasebe");
    EXPECT_EQ(grid->QoGenel1(), QoGenel);
    EXPECT_TRUE(grid->ReadOnly());
    EXPECT_EQ(f.find<QLabel>("StatusPanel0")->text(), "Toplam Yedekleme Sayısı");
    EXPECT_EQ(f.find<QLabel>("StatusPanel1")->text(), "2");

    EXPECT_EQ(QoGenelVarsayilan, QoGenel);
    EXPECT_EQ(QoGenel->parent(), AnaF);
    EXPECT_EQ(D_Genel->TimerYedekleme->Interval(), 300000);
    EXPECT_TRUE(D_Genel->TimerYedekleme->Enabled());
    EXPECT_EQ(D_Genel->ApplicationView(), AnaF);
    int units = 0;
    edoc::EDocUnitNames(&units);
    EXPECT_EQ(registeredServiceUnits().size(), units); // the start registered them

    // The settings file was made with the default login information.
    EXPECT_EQ(testing_support::fileMode(f.settingsFile()), 0600);
    const QJsonObject login =
        QJsonDocument::fromJson(D_Genel->FsAyar->StoredValue(QStringLiteral("LOGININFO")).toString().toUtf8()).object();
    EXPECT_EQ(login.value("PWDHAT").toBool(), true);
    EXPECT_EQ(login.value("PWDHAT2").toBool(), true);
    EXPECT_EQ(login.value("ADMINPASS").toString(), "");

    // Every update script ran.
    auto c = f.connect();
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='YEDEK' AND "
                        "RDB$FIELD_NAME='CRONTIME'")
                  .toInt(),
              1);
}

TEST(StartUp, TheCaptionCarriesTheVersionTextAndABetaSuffix)
{
    struct Case {
        QString version, text, caption;
    };
    const Case cases[] = {
        {"5.6.4", "s5.06.04", "ZEPRALON Yedekleme s5.06.04"},
        {"5.6.4.3", "s5.06.04.03", "ZEPRALON Yedekleme s5.06.04 (Beta-03)"},
        {"6.12.0", "s6.12.00", "ZEPRALON Yedekleme s6.12.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        EXPECT_EQ(app::VersionTextOf(c.version), c.text);
        EXPECT_EQ(TAnaF::CaptionOf(c.text), c.caption);
    }
    EXPECT_EQ(TAnaF::BetaSuffixOf("s5.06.04"), "");
    EXPECT_EQ(TAnaF::BetaSuffixOf("s5.06.04.03"), " (Beta-03)");
    EXPECT_EQ(app::ApplicationTitle(), "ZEPRALON Yedekleme");
}

TEST(StartUp, TheLibraryCatalogueKnowsThisProgramByItsProductCode)
{
    EXPECT_EQ(QString::fromUtf16(kAppCodeSelf), QString::fromUtf16(app::kProductCode));
    EXPECT_TRUE(AppInfoCodes().contains(QString::fromUtf16(app::kProductCode)));
}

TEST(StartUp, MinimisingRestoringOrActivatingAgainStartsNothing)
{
    ApplicationFixture f;
    f.copyDatabase();
    PostedToMainForm posted;
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen());

    AnaF->showMinimized();
    testing_support::processEventsUntil([] { return false; }, 200);
    AnaF->showMaximized();
    AnaF->activateWindow();
    QApplication::setActiveWindow(AnaF);
    testing_support::processEventsUntil([] { return false; }, 200);
    AnaF->hide();
    AnaF->show();
    QApplication::setActiveWindow(AnaF);
    testing_support::processEventsUntil([] { return false; }, 200);

    EXPECT_EQ(posted.count(WM_STARTUP), 1);
    EXPECT_EQ(posted.count(WM_CONNECTDB), 1);
    EXPECT_FALSE(FirstActivate);
    EXPECT_EQ(f.exitCode(), -1);

    // Closing the main form ends the program normally.
    AnaF->close();
    EXPECT_EQ(f.exitCode(), 0);
}

TEST(StartUp, AMissingDatabaseWithoutStartupEndsAfterOneAttempt)
{
    for (const QStringList& args : {QStringList(), QStringList{"-STARTUP"}, QStringList{"-startupx"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        ApplicationFixture f;
        ASSERT_TRUE(f.start(args));
        EXPECT_EQ(f.dialogs.texts(), QStringList{missingFileMessage(f)});
        EXPECT_EQ(f.retryPauses, 0);
        EXPECT_EQ(f.exitCode(), 1);
        EXPECT_FALSE(f.jobListOpen());
        app::FinishProgram();
        app::ResetEndRequest();
    }
}

TEST(StartUp, StartupRetriesFifteenTimesBeforeItGivesUp)
{
    ApplicationFixture f;
    QList<int> pauses;
    f.retryPause = [&](int Ms) { pauses << Ms; };
    ASSERT_TRUE(f.start({"-startup"}));
    EXPECT_EQ(pauses, QList<int>(15, 1000));
    EXPECT_EQ(AnaF->TryCnt, 15);
    EXPECT_EQ(f.dialogs.texts(), QStringList{missingFileMessage(f)});
    EXPECT_EQ(f.exitCode(), 1);
}

TEST(StartUp, StartupConnectsWhenTheDatabaseAppearsDuringTheRetriesAndHides)
{
    ApplicationFixture f;
    int pauses = 0;
    f.retryPause = [&](int) {
        if (++pauses == 3) {
            const QString temporary = f.dataFolder() + "KORVANIS.FDB.part";
            f.copyDatabase(temporary);
            ASSERT_TRUE(QFile::rename(temporary, f.databaseFile()));
        }
    };
    ASSERT_TRUE(f.start({"-startup"}));
    ASSERT_TRUE(f.jobListOpen()) << f.dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(AnaF->TryCnt, 3);
    EXPECT_TRUE(f.dialogs.requests.isEmpty());
    EXPECT_EQ(f.exitCode(), -1);
    // No tray here (offscreen): hidden means minimised.
    testing_support::processEventsUntil([] { return bool(AnaF->windowState() & Qt::WindowMinimized); }, 2000);
    EXPECT_TRUE(AnaF->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(D_Genel->TimerYedekleme->Enabled());
    EXPECT_EQ(D_Genel->TimerYedekleme->Interval(), 300000);

    // The tray icon's double-click brings it back.
    AnaF->JvTrayIcon1DblClick();
    EXPECT_FALSE(AnaF->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(AnaF->isVisible());
}

TEST(StartUp, TheConnectionMessageFollowsTheErrorText)
{
    struct Case {
        QString error, message;
    };
    const QString file = QStringLiteral("/x/KORVANIS.FDB");
    const Case cases[] = {
        {"Your user name and password are not defined.", "Kullanıcı adı veya şifreniz yanlış"},
        {"I/O error for file \"/x/KORVANIS.FDB\"", kMissingFile + "\r\n/x/KORVANIS.FDB"},
        {"I/O error during \"open\" operation for file \"/x/KORVANIS.FDB\"\r\nError while trying to open file\r\n"
         "İzin reddedildi",
         kMissingFile + "\r\n/x/KORVANIS.FDB: İzin reddedildi"},
        {"I/O error during \"lock\" operation for file \"/x/KORVANIS.FDB\"\nDatabase already opened with engine "
         "instance, incompatible with current",
         "Veritabanı bağlantısı kurulamadı.\r\nHata Mesajı : I/O error during \"lock\" operation for file "
         "\"/x/KORVANIS.FDB\"\nDatabase already opened with engine instance, incompatible with current"},
        {"your user name and password", "Veritabanı bağlantısı kurulamadı.\r\nHata Mesajı : your user name and password"},
        {"", "Veritabanı bağlantısı kurulamadı.\r\nHata Mesajı : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        EXPECT_EQ(TAnaF::ConnectErrorMessage(c.error, file), c.message);
    }
    // Without the file's name, the reason alone follows.
    EXPECT_EQ(TAnaF::ConnectErrorMessage("I/O error for file \"/x/KORVANIS.FDB\"\r\nNo such file or directory"),
              kMissingFile + "\r\nNo such file or directory");
}

TEST(StartUp, TheExceptionMessageFollowsTheErrorText)
{
    struct Case {
        QString error, message;
        bool closes;
    };
    const QString other = QStringLiteral("Programda bir hatayla karşılaşıldı!..\r\n");
    const Case cases[] = {
        {"Unable to complete network request to host \"srv\".", "Veritabanı bağlantısı sağlanamadı.", false},
        {"Connection Failed.", "Aktif bir internet bağlantısı bulunamadı.", false},
        {"Connect timed out.", "Aktif bir internet bağlantısı bulunamadı.", false},
        {"Hata: Connect timed out.", other + "Hata: Connect timed out.", false},
        {"connect timed out.", other + "connect timed out.", false},
        {"Error: connection lost to database", "Veritabanı ile bağlantı kurulamadı.", true},
        {"Connection lost to database", other + "Connection lost to database", false},
        {"Bölme hatası", other + "Bölme hatası", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        bool closes = !c.closes;
        EXPECT_EQ(TAnaF::ExceptionMessageOf(c.error, closes), c.message);
        EXPECT_EQ(closes, c.closes);
    }
}

TEST(StartUp, ALostConnectionClosesTheMainFormAndEndsWithAnErrorCode)
{
    ApplicationFixture f;
    f.copyDatabase();
    ASSERT_TRUE(f.start());
    ASSERT_TRUE(f.jobListOpen());
    D_Genel->ManuelYedekleme = true;

    QMetaObject::invokeMethod(
        AnaF, [] { throw Exception(QStringLiteral("Error reading data: connection lost to database")); },
        Qt::QueuedConnection);
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return f.exitCode() != -1; }, 10000));

    EXPECT_EQ(f.exitCode(), 1);
    EXPECT_EQ(f.dialogs.texts(), QStringList{"Veritabanı ile bağlantı kurulamadı."});
    EXPECT_FALSE(AnaF->isVisible());
    EXPECT_TRUE(D_Genel->ManuelYedekleme); // the run flags are the worker's
}

TEST(StartUp, AnErrorInAHandlerIsShownAndTheProgramGoesOn)
{
    ApplicationFixture f;
    f.copyDatabase();
    ASSERT_TRUE(f.start());
    QMetaObject::invokeMethod(AnaF, [] { throw Exception(QStringLiteral("Bölme hatası")); }, Qt::QueuedConnection);
    ASSERT_TRUE(testing_support::processEventsUntil([&] { return !f.dialogs.requests.isEmpty(); }, 10000));
    EXPECT_EQ(f.dialogs.texts(), QStringList{"Programda bir hatayla karşılaşıldı!..\r\nBölme hatası"});
    EXPECT_EQ(f.exitCode(), -1);
    EXPECT_TRUE(AnaF->isVisible());
}

// A stored administrator password: the start-up login form is closed without a login and the process ends
// at once with an error code.
QO_TEST_CHILD(StartWithStoredPassword)
{
    ApplicationFixture f;
    ApplicationFixture::answerNextModal([](QWidget* Modal) { Modal->close(); }, 60000);
    f.copyDatabase();
    f.writeSetting(QStringLiteral("LOGININFO"), QStringLiteral(R"({"PWDHAT":false,"PWDHAT2":false,"ADMINPASS":"gizli"})"),
                   true);
    f.start();
    return 0; // not reached: the refused login ends the process
}

TEST(StartUp, ARefusedStartUpLoginEndsTheProcessWithAnErrorCode)
{
    // The child ends at once, without removing its program folder: it makes it inside a folder of ours.
    testing_support::TempDir tmp;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    child.setProcessEnvironment(env);
    child.start(testing_support::childProgram(), testing_support::childArguments("StartWithStoredPassword"));
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 1) << child.readAllStandardError().toStdString();
}

// Shows one message box without a display and closes it from a timer.
QO_TEST_CHILD(OffscreenMessageBox)
{
    ApplicationFixture::answerNextModal([](QWidget* Modal) { Modal->close(); });
    qo::messageBox(QStringLiteral("Veritabanı dosyası\r\naçılamadı."), QStringLiteral("ZEPRALON Yedekleme"), qo::MB_OK);
    return 0;
}

TEST(StartUp, AMessageBoxWithoutADisplayWritesItsLineToStandardError)
{
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("OffscreenMessageBox"));
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardError()).split('\n');
    EXPECT_TRUE(lines.contains("ZEPRALON Yedekleme: Veritabanı dosyası açılamadı.")) << lines.join('\n').toStdString();
}

namespace {

// A start-up login form that stays open until something closes it; once the job list is open it leaves
// the file Marker, so that the parent knows the database is connected.
class WaitingLoginDialog : public engine::IAdminLoginDialog {
public:
    explicit WaitingLoginDialog(QString Marker) : FMarker(std::move(Marker)) {}
    bool Execute(const QString&, bool, bool, bool) override
    {
        TForm form;
        form.SetCaption(QStringLiteral("Yetkili Girişi"));
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (D_Genel->YedekListe_Q->Active()) {
                poll.stop();
                testing_support::writeBytes(FMarker, "open");
            }
        });
        poll.start(20);
        form.ShowModal();
        return false; // closed without a login
    }

private:
    QString FMarker;
};

} // namespace

// A stored password and a login form that waits; the parent sends SIGTERM once the database is connected.
// The exit code is the program's, as its main block would return it.
QO_TEST_CHILD(SigtermDuringStartUpLogin)
{
    ApplicationFixture f;
    f.copyDatabase();
    f.writeSetting(QStringLiteral("LOGININFO"), QStringLiteral(R"({"PWDHAT":false,"PWDHAT2":false,"ADMINPASS":"gizli"})"),
                   true);
    f.prepareEngine = [&](TD_Genel&) { AnaF->SetAdminLoginDialog(std::make_unique<WaitingLoginDialog>(args.value(0))); };
    f.start({}, 60000);
    if (!app::EndRequestedBySignal())
        return 10;
    if (!f.jobListOpen())
        return 11;
    app::FinishProgram();
    return f.exitCode();
}

TEST(StartUp, SigtermWhileTheStartUpLoginIsOpenEndsInOrderWithZero)
{
    testing_support::TempDir dir;
    const QString marker = dir.file("connected");
    QProcess child;
    child.start(testing_support::childProgram(), testing_support::childArguments("SigtermDuringStartUpLogin", {marker}));
    ASSERT_TRUE(testing_support::waitForFile(marker, 60000)) << child.readAllStandardError().toStdString();
    ::kill(pid_t(child.processId()), SIGTERM);
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}
