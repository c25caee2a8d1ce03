#include "JvThread.h"

#include "Exceptions.h"
#include "Genel.h"

#include <exception>

TJvThread::TJvThread(QObject* AOwner) : QObject(AOwner) {}

TJvThread::~TJvThread()
{
    Terminate();
    WaitFor();
}

bool TJvThread::Execute(const QVariant& Params)
{
    std::lock_guard<std::mutex> guard(FLock);
    if (!OnExecute || FRunning.load())
        return false;
    if (FThread.joinable())
        FThread.join(); // it has left OnExecute: only its last steps remain
    FTerminated.store(false);
    FRunning.store(true);
    FThread = std::thread([this, Params] { run(Params); });
    return true;
}

void TJvThread::run(const QVariant& Params)
{
    try {
        OnExecute(this, Params);
    } catch (const std::exception& e) {
        DebugLog(objectName() + QStringLiteral(" : ") + ExceptionMessage(e));
    } catch (...) {
        DebugLog(objectName() + QStringLiteral(" : unknown error"));
    }
    FRunning.store(false);
}

void TJvThread::WaitFor()
{
    std::lock_guard<std::mutex> guard(FLock);
    if (!FThread.joinable() || FThread.get_id() == std::this_thread::get_id())
        return;
    FThread.join();
}
