// The small routines of unit Genel.

#include "Genel.h"

#include "DebugCapture.h"
#include "Exceptions.h"
#include "IBDatabase.h"
#include "IBServices.h"
#include "LoopbackServer.h"
#include "Messages.h"
#include "ModalFormWatch.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using testing_support::TempDir;

TEST(FormatByteSize, WritesBytesKilobytesMegabytesAndGigabytesAtTheirBoundaries)
{
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, ""},
        {-1, ""},
        {1, "(1 Bytes)"},
        {1023, "(1023 Bytes)"},
        {1024, "1,00 KB"},
        {1536, "1,50 KB"},
        {1152, "1,13 KB"}, // 1,125: the general component's rounding takes a half up
        {1048575, "1024,00 KB"},
        {1048576, "1,00 MB"},
        {1073741823, "1024,00 MB"},
        {1073741824, "1,00 GB"},
        {5368709120LL, "5,00 GB"},
        {1099511627776LL, "1024,00 GB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatByteSize(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}

TEST(PathSizeText, SizesAFileAFolderTreeAndNothingForAMissingPath)
{
    TempDir dir;
    QDir().mkpath(dir.file("a/b"));
    testing_support::writeBytes(dir.file("a/one.txt"), QByteArray(1000, 'x'));
    testing_support::writeBytes(dir.file("a/b/two.txt"), QByteArray(536, 'y'));
    testing_support::writeBytes(dir.file("a/b/.hidden"), QByteArray(512, 'z'));

    EXPECT_EQ(PathSizeText(dir.file("a/one.txt")), "(1000 Bytes)");
    EXPECT_EQ(PathSizeText(dir.file("a")), "2,00 KB");
    EXPECT_EQ(PathSizeText(dir.file("missing")), "");
    EXPECT_EQ(PathSizeText(""), "");
}

TEST(PathSizeText, LargeSparseFileIsSizedWithSixtyFourBits)
{
    TempDir dir;
    QFile big(dir.file("big.fbk"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(5LL * 1024 * 1024 * 1024 + 512LL * 1024 * 1024)); // 5.5 GB, no data blocks
    big.close();

    EXPECT_EQ(PathSizeText(big.fileName()), "5,50 GB");
    EXPECT_EQ(PathSizeText(dir.path()), "5,50 GB");
}

TEST(DBErrorMessage, TurnsConnectionErrorsIntoTurkishTextsByTheFirstMatchingRule)
{
    const struct {
        const char* error;
        const char* text;
    } cases[] = {
        {"Unable to complete network request to host \"srv\".", "Server bilgisayar ile bağlantı kurulamadı."},
        {"Error reading data from the connection lost to database", "Veritabanı ile bağlantı kurulamadı."},
        {"Your user name and password are not defined.", "Geçersiz kullanıcı adı veya parolası."},
        {"[FreeTDS]Login failed for user 'sa'.", "Geçersiz kullanıcı adı veya parolası."},
        {"I/O error for file \"/x.fdb\"", "Veritabanı dosyasına bağlanılamadı."},
        {"Connection failed", "Aktif bir internet bağlantısı bulunamadı."},
        {"cONNECTION fAILED: host down", "Aktif bir internet bağlantısı bulunamadı."},
        {"connect time out", "Aktif bir internet bağlantısı bulunamadı."},
        // The first rule wins; "begins with" is not "contains".
        {"Unable to complete network request to host; connection lost to database",
         "Server bilgisayar ile bağlantı kurulamadı."},
        {"Error: connection failed", "Error: connection failed"},
        {"Deadlock", "Deadlock"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DBErrorMessage(QString::fromUtf8(c.error)), QString::fromUtf8(c.text)) << c.error;
}

namespace {

// The text the Firebird client raises when it cannot attach Database (the embedded engine for a path, the
// network for "host/port:path"); empty when the attach succeeds.
QString attachError(const QString& Database)
{
    TIBDatabase database;
    database.SetDatabaseName(Database);
    database.SetLoginPrompt(false);
    database.Params().SetText(QStringLiteral("user_name=SYSDBA\npassword=yanlis"));
    try {
        database.Open();
    } catch (const std::exception& e) {
        return ExceptionMessage(e);
    }
    database.Close();
    return QString();
}

// A stand-in of a Firebird server (none can run here) that refuses every login as a server does for a wrong
// password: it answers the client's first packet with an error response carrying the login error code.
const char* const kLoginRefusingStandIn = R"PY(
import os, socketserver, struct, sys, threading, time
class H(socketserver.BaseRequestHandler):
    def handle(self):
        self.request.recv(65536)
        # op_response, object, blob id, no data, status: isc_arg_gds isc_login, isc_arg_end
        self.request.sendall(struct.pack('>iiqiiii', 9, 0, 0, 0, 1, 335544472, 0))
        self.request.recv(65536)
socketserver.ThreadingTCPServer.allow_reuse_address = True
server = socketserver.ThreadingTCPServer(('127.0.0.1', int(sys.argv[1])), H)
)PY";

} // namespace

TEST(DBErrorMessage, TheFirebirdClientsOwnTextsOfAMissingFileAWrongPasswordAndARefusedHostBecomeTurkish)
{
    TempDir dir;
    const int standInPort = testing_support::freeLoopbackPort();
    QProcess standIn;
    QString error;
    ASSERT_TRUE(testing_support::startServerSayingReady(
        standIn, QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"), QString::fromLatin1(kLoginRefusingStandIn) + QString::fromLatin1(testing_support::pythonServeUntilParentEnds()),
         QString::number(standInPort)},
        QProcessEnvironment(), dir.file(QStringLiteral("standin.log")), error))
        << error.toStdString();

    // The backup service's text for a missing database, as a Firebird job gets it.
    QString serviceError;
    try {
        TIBBackupService service;
        service.Params().Add(QStringLiteral("user_name=SYSDBA"));
        service.Params().Add(QStringLiteral("password=x"));
        service.SetDatabaseName(dir.file(QStringLiteral("yok.fdb")));
        service.BackupFile().Add(dir.file(QStringLiteral("yok.fbk")));
        service.ServiceStart();
        service.WaitForEnd();
    } catch (const std::exception& e) {
        serviceError = ExceptionMessage(e);
    }

    const struct {
        const char* name;
        QString raw;
        const char* start; // how the client's text starts
        const char* text;
    } cases[] = {
        {"a missing file", attachError(dir.file(QStringLiteral("yok.fdb"))), "I/O error during \"open\" operation for file",
         "Veritabanı dosyasına bağlanılamadı."},
        {"a missing file through the backup service", serviceError, "I/O error during \"open\" operation for file",
         "Veritabanı dosyasına bağlanılamadı."},
        {"a wrong password", attachError(QStringLiteral("127.0.0.1/%1:/x.fdb").arg(standInPort)),
         "Your user name and password are not defined.", "Geçersiz kullanıcı adı veya parolası."},
        {"a host that refuses the connection",
         attachError(QStringLiteral("127.0.0.1/%1:/x.fdb").arg(testing_support::freeLoopbackPort())),
         "Unable to complete network request to host \"127.0.0.1\".", "Server bilgisayar ile bağlantı kurulamadı."},
    };
    testing_support::stopServerProcess(standIn, 2000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.raw.startsWith(QString::fromUtf8(c.start))) << c.raw.toStdString();
        EXPECT_EQ(DBErrorMessage(c.raw), QString::fromUtf8(c.text)) << c.raw.toStdString();
    }
}

TEST(GenelRoutines, TypeNamesUrlSlashPathPartsAndBase64)
{
    EXPECT_EQ(BackupTypeName(1), "Dizin");
    EXPECT_EQ(BackupTypeName(2), "Firebird");
    EXPECT_EQ(BackupTypeName(3), "MS SQLServer");
    EXPECT_EQ(BackupTypeName(4), "MySql");
    EXPECT_EQ(BackupTypeName(0), "");
    EXPECT_EQ(BackupTypeName(5), "");

    EXPECT_EQ(IncludeUrlSlash(""), "");
    EXPECT_EQ(IncludeUrlSlash("https://h/dav"), "https://h/dav/");
    EXPECT_EQ(IncludeUrlSlash("https://h/dav/"), "https://h/dav/");

    const struct { const char* source; const char* name; } names[] = {
        {"D:\\DB\\ERP.FDB", "ERP.FDB"}, {"srv.local:/data/x.fdb", "x.fdb"}, {"erp", "erp"},
        {"srv\\SQLEXPRESS:Muhasebe", "Muhasebe"}, {"/data/dir/", ""}, {"", ""},
    };
    for (const auto& c : names)
        EXPECT_EQ(SourceFileName(QString::fromUtf8(c.source)), QString::fromUtf8(c.name)) << c.source;

    const struct { const char* path; const char* base; const char* relative; } relatives[] = {
        {"/yedek//alt/iç/", "/yedek/", "alt/iç"}, {"/yedek/alt/x.fdb", "/yedek", "alt/x.fdb"},
        {"/yedek/./a/../b", "/yedek//", "b"},      {"/yedek", "/yedek/", ""},
        {"/yedek2/x", "/yedek", ""},              {"/diğer/yedek/x", "/yedek", ""},
        {"/Yedek/x", "/yedek", ""},               {"/a/b", "/", "a/b"},
        {"yedek/alt", "yedek", "alt"},            {"", "/yedek", ""},
    };
    for (const auto& c : relatives)
        EXPECT_EQ(RelativePath(QString::fromUtf8(c.path), QString::fromUtf8(c.base)), QString::fromUtf8(c.relative))
            << c.path << " below " << c.base;

    EXPECT_EQ(EncodeBase64UTF8("şı"), "xZ/EsQ==");
    EXPECT_EQ(EncodeBase64UTF8(QString(100, u'a')).size(), 136); // no line breaks
}

TEST(GenelRoutines, RandomNamesUseTheUnambiguousAlphabetAndDifferFromCallToCall)
{
    QSet<QString> names;
    for (int i = 0; i < 200; ++i) {
        const QString name = RandomName(10);
        ASSERT_EQ(name.size(), 10);
        for (QChar c : name)
            ASSERT_TRUE(QStringLiteral("23456789ABCDEFGHJKLMNPQRSTUVWXYZ").contains(c)) << name.toStdString();
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 200); // calls within one clock tick do not repeat a name
    EXPECT_EQ(RandomName(0), "");
}

TEST(GenelRoutines, DebugLogWritesEvenWhileTracingIsOffAndClearUrlCacheDoesNothing)
{
    testing_support::CapturedDebugChannel channel(false);
    DebugLog("Yedekleme : bağlantı yok");
    ClearUrlCache();
    EXPECT_EQ(channel.records, QStringList({"Yedekleme : bağlantı yok"}));
}

namespace {

// An application form that records the messages posted to it.
class RecordingDialog : public TForm {
    Q_OBJECT
public:
    Q_INVOKABLE explicit RecordingDialog(QObject* owner = nullptr) : TForm(owner) { ++alive; }
    ~RecordingDialog() override { --alive; }

    QList<UINT> messages;
    static int alive;

protected:
    void WndProc(TMessage& m) override { messages << m.Msg; }
};
int RecordingDialog::alive = 0;

// A form that frees itself when it is closed.
class SelfFreeingDialog : public RecordingDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit SelfFreeingDialog(QObject* owner = nullptr) : RecordingDialog(owner)
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }
};

// A window that is no dialog, shown by the engine's modal routine.
class PlainWindow : public QWidget {
public:
    PlainWindow() { ++alive; }
    ~PlainWindow() override { --alive; }
    static int alive;
};
int PlainWindow::alive = 0;

} // namespace

// ShowFormModal with the modal flag, while the event loop checks that the form is shown modally and then
// closes it with Close; afterwards the form is freed exactly once and the variable empty.
template <class TFormClass>
void expectShownModallyThenFreed(void (*Close)(TFormClass*))
{
    QPointer<TFormClass> form;
    bool wasModal = false;
    testing_support::ModalFormWatch watch([&] { return form.data(); }, [&](QWidget*) {
        wasModal = form->windowModality() == Qt::ApplicationModal;
        Close(form);
    });
    ShowFormModal(form, true);

    EXPECT_TRUE(watch.answered());
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(RecordingDialog::alive, 0);
}

TEST(ShowFormModal, DialogIsShownModallyThenFreedAndTheVariableCleared)
{
    expectShownModallyThenFreed<RecordingDialog>([](RecordingDialog* form) { form->accept(); });
    expectShownModallyThenFreed<RecordingDialog>([](RecordingDialog* form) { form->Close(); });
}

TEST(ShowFormModal, TheFormComesFromTheCreationRoutine)
{
    QPointer<RecordingDialog> form;
    ShowFormModal(form, false);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->objectName(), QStringLiteral("RecordingDialog")); // no leading "T" to drop
    delete form.data();
}

TEST(ShowFormModal, PlainWindowIsShownModallyUntilItIsClosed)
{
    QPointer<PlainWindow> window = new PlainWindow;
    bool wasModal = false;
    testing_support::ModalFormWatch watch([&] { return window.data(); }, [&](QWidget* w) {
        wasModal = w->windowModality() == Qt::ApplicationModal;
        w->close();
    });
    engine::ShowModalAndFree(window.data());
    EXPECT_TRUE(watch.answered());
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(PlainWindow::alive, 0);
}

TEST(ShowFormModal, FormThatFreesItselfOnCloseIsFreedOnce)
{
    expectShownModallyThenFreed<SelfFreeingDialog>([](SelfFreeingDialog* form) { form->accept(); });
}

TEST(ShowFormModal, AFormThatIsNeverAnsweredFailsTheTestWithinSecondsInsteadOfHanging)
{
    struct Case {
        const char* what;
        bool findsTheForm;
        const char* failure;
    } const cases[] = {
        {"the awaited form never opens", false, "did not open"},
        {"the form opens and nobody closes it", true, "still open"},
    };
    for (const Case& c : cases) {
        QPointer<RecordingDialog> form;
        QElapsedTimer clock;
        clock.start();
        EXPECT_NONFATAL_FAILURE(
            {
                testing_support::ModalFormWatch watch([&] { return c.findsTheForm ? form.data() : nullptr; },
                                                      [](QWidget*) {}, 300);
                ShowFormModal(form, true);
            },
            c.failure);
        EXPECT_LT(clock.elapsed(), 3000) << c.what;
        EXPECT_TRUE(form.isNull()) << c.what;
        EXPECT_EQ(RecordingDialog::alive, 0) << c.what;
    }
}

TEST(ShowFormModal, FormThatIsAlreadyOpenGetsTheStartupMessageAndNoSecondCopy)
{
    QPointer<RecordingDialog> form;
    ShowFormModal(form, false); // created, not shown: the caller shows and frees it
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isVisible());
    RecordingDialog* first = form.data();

    ShowFormModal(form, true);
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(form.data(), first);
    EXPECT_EQ(RecordingDialog::alive, 1);
    EXPECT_EQ(first->messages, QList<UINT>({WM_STARTUP}));
    delete first;
}

#include "GenelTest.moc"
