#include "RecordingApplicationView.h"

#include "Application.h"
#include "Messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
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
    FMainWindow = receiver(QStringLiteral("AnaF"));
    FMain.store(FMainWindow->Handle());
}

RecordingApplicationView::~RecordingApplicationView() = default;

std::unique_ptr<TMessageWindow> RecordingApplicationView::receiver(const QString& Name)
{
    return std::make_unique<TMessageWindow>(nullptr, [this, Name](TMessage& m) {
        QMutexLocker guard(&FLock);
        FReceived.append({Name, m.Msg, m.WParam, m.LParam, IsMainThread()});
    });
}

void RecordingApplicationView::openProgressForm()
{
    FProgressWindow = receiver(QStringLiteral("ProgressFormF"));
    FProgress.store(FProgressWindow->Handle());
}

void RecordingApplicationView::closeProgressForm()
{
    FProgress.store(0);
    FProgressWindow.reset();
}

void RecordingApplicationView::openFtpLogForm()
{
    FFtpLogWindow = receiver(QStringLiteral("F_FtpLogF"));
    FFtpLog.store(FFtpLogWindow->Handle());
}

void RecordingApplicationView::closeFtpLogForm()
{
    FFtpLog.store(0);
    FFtpLogWindow.reset();
}

QList<RecordingApplicationView::Received> RecordingApplicationView::received()
{
    QCoreApplication::sendPostedEvents();
    QMutexLocker guard(&FLock);
    return FReceived;
}

bool RecordingApplicationView::waitForMessages(int Count, int TimeoutMs)
{
    QDeadlineTimer deadline(TimeoutMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QMutexLocker guard(&FLock);
        if (FReceived.size() >= Count)
            return true;
    }
    return false;
}

} // namespace testing_support
