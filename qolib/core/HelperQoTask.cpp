#include "HelperQoTask.h"

#include "DateUtils.h"
#include "DebugOutput.h"
#include "QoDebugViewerLib.h"
#include "SysUtils.h"

#include <QDateTime>
#include <nlohmann/json.hpp>

namespace {

// Runs Step; an error of the program's hierarchy is dropped (false), anything else passes on.
bool runDroppingErrors(const std::function<void()>& Step)
{
    try {
        Step();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

void reportFatal(const QString& Who, const QString& Text)
{
    os::sendDebugOutput(Who + QStringLiteral(": ") + Text);
}

} // namespace

// --- TQoTask ---

TQoTask::TQoTask() : FJson(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {}

TQoTask::TQoTask(TTaskProc AProc) : TQoTask()
{
    FExecuteProc = std::move(AProc);
}

TQoTask::~TQoTask()
{
    TerminateAndWait();
}

TQoTask* TQoTask::SetName(const QString& AName)
{
    FName = AName;
    NameThreadForDebugging(AName);
    return this;
}

TQoTask* TQoTask::AddValue(const QString& AName, const QVariant& AValue)
{
    nlohmann::ordered_json& json = *FJson;
    const std::string name = AName.toStdString();
    QString shown;
    switch (AValue.metaType().id()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime value = AValue.metaType().id() == QMetaType::QDate ? AValue.toDate().startOfDay()
                                                                            : AValue.toDateTime();
        json[name] = value.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString();
        shown = DateTimeToStr(QDateTimeToDateTime(value));
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        json[name] = AValue.toDouble();
        shown = FloatToStr(AValue.toDouble());
        break;
    case QMetaType::Int:
        json[name] = AValue.toInt();
        shown = QString::number(AValue.toInt());
        break;
    case QMetaType::Bool:
        shown = AValue.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        json[name] = shown.toStdString();
        break;
    default:
        shown = AValue.toString();
        json[name] = shown.toStdString();
        break;
    }
    DebugViewerSend(QStringLiteral("SetValue: ") + AName + QStringLiteral(" = ") + shown + QStringLiteral(", JSON: ") +
                    QString::fromStdString(json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)));
    return this;
}

TQoTask* TQoTask::Wait(int BeforeSecond, int AfterSecond)
{
    FBeforeWait = BeforeSecond;
    FAfterWait = AfterSecond;
    return this;
}

TQoTask* TQoTask::SetRepeat(int ARepeat, bool ExceptContinue)
{
    FRepeatCount.store(ARepeat);
    FRepeatOnException = ExceptContinue;
    return this;
}

TQoTask* TQoTask::OnBefore(TTaskProc AProc)
{
    FOnBefore = std::move(AProc);
    return this;
}

TQoTask* TQoTask::OnExec(TTaskProc AProc)
{
    FExecuteProc = std::move(AProc);
    return this;
}

TQoTask* TQoTask::OnSuccess(TTaskProc AProc)
{
    FOnSuccessProc = std::move(AProc);
    return this;
}

TQoTask* TQoTask::SetOnTerminate(TTaskProc AProc)
{
    FOnTerminateProc = std::move(AProc);
    return this;
}

TQoTask* TQoTask::OnException(TTaskExceptionProc AProc)
{
    FOnExceptionProc = std::move(AProc);
    return this;
}

void TQoTask::Execute()
{
    using std::chrono::seconds;
    while (FRepeatCount.load() != 0 && !Terminated()) {
        if (FBeforeWait > 0 && !WaitTerminable(seconds(FBeforeWait)))
            break;
        std::exception_ptr fatal;
        try {
            runDroppingErrors([this] {
                if (FOnBefore)
                    Synchronize([this] { FOnBefore(this); });
                if (FExecuteProc)
                    FExecuteProc(this);
                if (FOnSuccessProc)
                    Synchronize([this] { FOnSuccessProc(this); });
            });
        } catch (...) {
            fatal = std::current_exception(); // passes on after the repetition's end, below
        }
        if (FRepeatCount.load() > 0)
            FRepeatCount.fetch_sub(1);
        if (fatal)
            std::rethrow_exception(fatal); // kept by the thread as FatalException; DoTerminate reports it
        if (FAfterWait > 0)
            WaitTerminable(seconds(FAfterWait));
    }
}

void TQoTask::DoTerminate()
{
    const QString who = QStringLiteral("TQoTask ") + FName;
    if (!FatalException().isEmpty())
        reportFatal(who, FatalException());
    try {
        if (FOnTerminateProc)
            runDroppingErrors([this] { Synchronize([this] { FOnTerminateProc(this); }); });
    } catch (...) {
        reportFatal(who, CurrentExceptionMessage());
    }
    FTerminatedEvent.store(true);
    WakeWaiters();
}

void TQoTask::StartWait(bool AFree, quint32 TimeoutMS)
{
    using namespace std::chrono;
    SetFreeOnTerminate(false);
    // Afterwards the task is freed now (AFree, or its thread already ended) or by its thread.
    const auto release = [this, AFree] {
        if (AFree) {
            WaitFor();
            delete this;
        } else if (!SetFreeOnTerminateUnlessFinished(true)) {
            delete this;
        }
    };
    try {
        FTerminatedEvent.store(false);
        Start();
        const auto deadline = TimeoutMS == INFINITE ? steady_clock::time_point::max()
                                                    : steady_clock::now() + milliseconds(TimeoutMS);
        if (!WaitUntil(deadline, true, true, [this] { return FTerminatedEvent.load(); })) {
            Terminate();
            throw Exception(QStringLiteral("Task timed out after %1 ms").arg(TimeoutMS));
        }
    } catch (const Exception& e) {
        try {
            if (FOnExceptionProc)
                FOnExceptionProc(this, e);
        } catch (...) {
            release();
            throw;
        }
        release();
        throw;
    }
    release();
}

// --- TAnonymousThread ---

TAnonymousThread::TAnonymousThread(std::function<void()> AProc) : FProc(std::move(AProc)) {}

TAnonymousThread::~TAnonymousThread()
{
    TerminateAndWait();
}

void TAnonymousThread::Execute()
{
    try {
        if (FProc)
            FProc();
    } catch (...) {
        reportFatal(QStringLiteral("TAnonymousThread"), CurrentExceptionMessage());
        throw;
    }
}

TAnonymousThread* CreateAnonymousThread(std::function<void()> AProc)
{
    return new TAnonymousThread(std::move(AProc));
}

TQoTask* Run(TQoTask::TTaskProc AProc)
{
    return new TQoTask(std::move(AProc));
}
