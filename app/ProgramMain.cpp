#include "ProgramMain.h"

#include "AnaFormU.h"
#include "Application.h"
#include "D_Genel.h"
#include "FirebirdClient.h"
#include "HelperQo.h"
#include "IBDatabase.h"
#include "ProgramIdentity.h"
#include "QOAbout.h"
#include "SingleInstance.h"

#include <QCoreApplication>
#include <QPointer>
#include <atomic>

#include <unistd.h>

namespace app {

namespace {

QStringList gArguments;
std::atomic<int> gExitCode{-1};
std::atomic<bool> gEndBySignal{false};
QPointer<TD_Genel> gDataModule;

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

void StartProgram(const QStringList& Arguments)
{
    gArguments = Arguments;
    FirstActivate = true;
    // SIGTERM and SIGINT end the program in order, with 0.
    db::setFirebirdTerminationHandler([] { RequestEndBySignal(); });
    gDataModule = new TD_Genel(QCoreApplication::instance());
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

int RunProgram(int argc, char** argv)
{
    db::prepareFirebirdClient();
    db::setFirebirdTerminationHandler([] { RequestEndBySignal(); });

    os::SingleInstanceLock lock(QStringLiteral("QOKORVNS5"));
    if (!os::acquireSingleInstance(lock))
        return 0; // another instance runs: end at once, without a word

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
            StartProgram(application.arguments().mid(1));
            exitCode = application.exec();
            if (EndRequestedBySignal())
                exitCode = 0;
            FinishProgram();
        }
    }
    db::shutdownFirebirdClient();
    return exitCode;
}

} // namespace app
