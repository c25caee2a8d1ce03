#include "ProgramMain.h"

#include "AnaFormU.h"
#include "Application.h"
#include "D_Genel.h"
#include "EDocServices.h"
#include "FirebirdClient.h"
#include "HelperQo.h"
#include "HttpClient.h"
#include "IBDatabase.h"
#include "MessageBox.h"
#include "ProgramIdentity.h"
#include "RestoreWorkFiles.h"
#include "QOAbout.h"
#include "QoControlsClasses.h"
#include "QoGenelClasses.h"
#include "QoGenelFolders.h"
#include "QoGridClasses.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <atomic>
#include <cstdio>
#include <utility>

#include <unistd.h>

namespace app {

namespace {

QStringList gArguments;
std::atomic<int> gExitCode{-1};
std::atomic<bool> gEndBySignal{false};
QPointer<TD_Genel> gDataModule;

// The texts of Qt that its Turkish translation lacks: the kinds of entries the file dialogs list.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* Context, const char* SourceText, const char* Disambiguation, int N) const override
    {
        Q_UNUSED(Disambiguation);
        Q_UNUSED(N);
        static const std::pair<const char*, const char16_t*> kinds[] = {
            {"Drive", u"Sürücü"}, {"File", u"Dosya"}, {"%1 File", u"%1 Dosyası"}, {"Folder", u"Klasör"}};
        if (qstrcmp(Context, "QAbstractFileIconProvider") == 0)
            for (const auto& [english, turkish] : kinds)
                if (qstrcmp(SourceText, english) == 0)
                    return QString::fromUtf16(turkish);
        return QString();
    }
};

// Qt's own texts (the folder picker and file dialogs, the standard buttons of Qt's dialogs) in Turkish, from
// Qt's translation (package qt6-translations-l10n; without the file they stay as Qt has them) and the few
// it lacks, and Turkish the locale of Qt's controls (the kinds of files the file dialogs describe). Once per
// process.
void installQtTranslation()
{
    static QPointer<QTranslator> installed;
    if (installed || !QCoreApplication::instance())
        return;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    installed = new MissingQtTexts(QCoreApplication::instance());
    QCoreApplication::installTranslator(installed);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

QStringList ProgramArguments()
{
    return gArguments;
}

void EndProgram(int ExitCode)
{
    if (gEndBySignal.load())
        return;
    gExitCode.store(ExitCode);
    QCoreApplication::exit(ExitCode);
}

int RequestedExitCode()
{
    return gExitCode.load();
}

bool EndRequestedBySignal()
{
    return gEndBySignal.load();
}

void RequestEndBySignal()
{
    if (gEndBySignal.exchange(true))
        return;
    gExitCode.store(0);
    if (auto* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    else
        ::_exit(0); // before the application exists (waiting for the instance lock) nothing is open yet
}

void ResetEndRequest()
{
    gExitCode.store(-1);
    gEndBySignal.store(false);
}

void RegisterStartUpUnits()
{
    edoc::RegisterEDocServices();
}

void StartProgram(const QStringList& Arguments)
{
    // The e-document service units register their ports and types before the data module and the first form
    // (once per process: in-process tests start the program more than once).
    RegisterStartUpUnits();
    // Before anything uses the data folder: a start-up killed during the dated copy left the database with
    // its plain passwords there.
    TAnaF::RemoveDatedCopyLeftovers(qo::DataDizini());
    // A restore killed before it ended left its new database, or an archive's backup unpacked in clear.
    RestoreWorkFiles::RemoveLeftovers(qo::DataDizini());
    gArguments = Arguments;
    FirstActivate = true;
    installQtTranslation();
    // The libraries' classes that code creates or finds by name.
    RegisterQoGenelClasses();
    RegisterQoControlsClasses();
    RegisterQoGridClasses();
    // SIGTERM and SIGINT end the program in order, with 0.
    db::setFirebirdTerminationHandler([] { RequestEndBySignal(); });
    gDataModule = new TD_Genel(QCoreApplication::instance());
    // HTTP requests that name no CA file of their own trust the settings' CA bundle besides the system's store.
    net::setDefaultCaFile(D_Genel->TlsCaBundle());
    // The about box that the main form's menu opens (the engine cannot make it).
    D_Genel->QOAbout1 = new TQOAbout(D_Genel);
    AnaF = ui::CreateForm<TAnaF>(nullptr);
    ui::SetMainForm(AnaF);
    D_Genel->SetApplicationView(AnaF);
    // Centred and maximised.
    AnaF->setWindowState(AnaF->windowState() | Qt::WindowMaximized);
    AnaF->Show();
}

void FinishProgram()
{
    if (D_Genel) {
        // The running worker is cancelled and joined while the view it posts to still exists.
        D_Genel->Stop();
        for (TIBDatabase* db : {D_Genel->Yedek_DB, D_Genel->ThreadYedek_DB, D_Genel->ThreadDiskStatus_DB})
            if (db->Connected())
                db->Close();
        D_Genel->SetApplicationView(nullptr);
    }
    if (TApplication* application = TApplication::Instance())
        application->OnException = nullptr;
    if (AnaF) {
        ui::SetMainForm(nullptr);
        delete AnaF;
    }
    delete gDataModule.data();
    QoGenel = nullptr;
}

void WriteStartUpFailure(const QString& Detail)
{
    QString text = QStringLiteral("ZEPRALON Yedekleme başlatılamadı:\n") + Detail;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    std::fflush(stderr);
}

namespace {

// Tells the user why the program cannot start: on standard error always, and in a message box where someone can
// answer one.
void ReportStartUpFailure(const QString& Detail)
{
    WriteStartUpFailure(Detail);
    if (qo::DialogsCanBeAnswered())
        qo::messageBox(QStringLiteral("ZEPRALON Yedekleme başlatılamadı:\n") + Detail, ApplicationTitle(),
                       qo::MB_OK | qo::MB_ICONHAND);
}

// Ends a start that cannot go on before the program's application exists: one is made to tell why, and 1 is the
// exit code.
int EndBeforeTheStart(int argc, char** argv, const QString& Detail)
{
    TApplication application(argc, argv);
    QCoreApplication::setApplicationName(ApplicationTitle());
    ReportStartUpFailure(Detail);
    return 1;
}

} // namespace

int RunProgram(int argc, char** argv)
{
    // The engine's lock folder and signals come first, while the program has no other thread; what goes wrong
    // there is told once the application can show it.
    QString preparationError;
    try {
        db::prepareFirebirdClient();
    } catch (const std::exception& e) {
        preparationError = ExceptionMessage(e);
    }
    if (!preparationError.isEmpty())
        return EndBeforeTheStart(argc, argv, preparationError);
    db::setFirebirdTerminationHandler([] { RequestEndBySignal(); });

    os::SingleInstanceLock lock(QStringLiteral("QOKORVNS5"));
    if (!os::acquireSingleInstance(lock)) {
        if (!lock.errorText().isEmpty())
            return EndBeforeTheStart(argc, argv, lock.errorText());
        return 0; // another instance runs: end at once, without a word
    }

    int exitCode = 0;
    {
        TApplication application(argc, argv);
        // The helper unit first (picture formats, the logger's file, the key store); it ends before the
        // application does.
        qo::HelperUnitScope helperUnit;
        application.setQuitOnLastWindowClosed(false);
        // The title as the application's name: message boxes read it through applicationDisplayName(); an
        // explicitly set display name would be appended to every window title.
        QCoreApplication::setApplicationName(ApplicationTitle());
        if (!EndRequestedBySignal()) {
            // A start that fails (a settings file the user cannot open, say) ends in order with the reason, never
            // in an abort.
            QString startError;
            try {
                StartProgram(application.arguments().mid(1));
            } catch (const std::exception& e) {
                startError = ExceptionMessage(e);
            }
            if (startError.isEmpty()) {
                exitCode = application.exec();
                if (EndRequestedBySignal())
                    exitCode = 0;
            } else {
                ReportStartUpFailure(startError);
                exitCode = 1;
            }
            FinishProgram();
        }
    }
    db::shutdownFirebirdClient();
    return exitCode;
}

} // namespace app
