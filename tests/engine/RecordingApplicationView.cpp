#include "RecordingApplicationView.h"

#include "Synchronize.h"
#include "Messages.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace testing_support {

bool RecordingLoginDialog::Execute(const QString& AdminPass, bool FirstLogin, bool CheckAdminHat1, bool CheckAdminHat2)
{
    ++shown;
    adminPass = AdminPass;
    firstLogin = FirstLogin;
    check1 = CheckAdminHat1;
    check2 = CheckAdminHat2;
    return answer;
}

RecordingApplicationView::RecordingApplicationView()
{
    open(FMainWindow, FMain, QStringLiteral("AnaF"));
}

RecordingApplicationView::~RecordingApplicationView() = default;

std::unique_ptr<TMessageWindow> RecordingApplicationView::receiver(const QString& Name)
{
    return std::make_unique<TMessageWindow>(nullptr, [this, Name](TMessage& m) {
        QMutexLocker guard(&FLock);
        FReceived.append({Name, m.Msg, m.WParam, m.LParam, IsMainThread()});
    });
}

void RecordingApplicationView::open(std::unique_ptr<TMessageWindow>& Window, std::atomic<HWND>& Handle, const QString& Name)
{
    Window = receiver(Name);
    Handle.store(Window->Handle());
}

void RecordingApplicationView::close(std::unique_ptr<TMessageWindow>& Window, std::atomic<HWND>& Handle)
{
    Handle.store(0);
    Window.reset();
}

HWND RecordingApplicationView::ProgressFormHandle() const
{
    QMutexLocker guard(&FLock);
    FErrorTextWhenProgressAsked = FFields.Progress_HataMesaj();
    return FProgress.load();
}

QString RecordingApplicationView::errorTextWhenProgressAsked() const
{
    QMutexLocker guard(&FLock);
    return FErrorTextWhenProgressAsked;
}

void RecordingApplicationView::openProgressForm()
{
    open(FProgressWindow, FProgress, QStringLiteral("ProgressFormF"));
}

void RecordingApplicationView::closeProgressForm()
{
    close(FProgressWindow, FProgress);
}

void RecordingApplicationView::openFtpLogForm()
{
    open(FFtpLogWindow, FFtpLog, QStringLiteral("F_FtpLogF"));
}

void RecordingApplicationView::closeFtpLogForm()
{
    close(FFtpLogWindow, FFtpLog);
}

QList<RecordingApplicationView::Received> RecordingApplicationView::received()
{
    QCoreApplication::sendPostedEvents();
    QMutexLocker guard(&FLock);
    return FReceived;
}

bool RecordingApplicationView::waitForMessages(int Count, int TimeoutMs)
{
    return processEventsUntil(
        [&] {
            QMutexLocker guard(&FLock);
            return FReceived.size() >= Count;
        },
        TimeoutMs);
}

} // namespace testing_support
