#include "RunStop.h"

#include <chrono>

namespace engine {

void RunStop::Raise()
{
    std::lock_guard<std::mutex> guard(FLock);
    if (FRaised)
        return;
    FRaised = true;
    FWake.notify_all();
    for (auto& [id, action] : FActions)
        action();
}

bool RunStop::Raised() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FRaised;
}

void RunStop::Sleep(int Ms)
{
    std::unique_lock<std::mutex> guard(FLock);
    FWake.wait_for(guard, std::chrono::milliseconds(Ms > 0 ? Ms : 0), [this] { return FRaised; });
}

int RunStop::Add(std::function<void()> Action)
{
    std::lock_guard<std::mutex> guard(FLock);
    const int id = FNextId++;
    if (FRaised)
        Action();
    else
        FActions.emplace(id, std::move(Action));
    return id;
}

void RunStop::Remove(int Id)
{
    std::lock_guard<std::mutex> guard(FLock);
    FActions.erase(Id);
}

RunStop::BlockingAbort::BlockingAbort(RunStop& Stop, std::function<void()> Abort, int RetryMs)
    : FAbort(std::move(Abort)), FRetryMs(RetryMs > 0 ? RetryMs : 1), FThread([this] { run(); }),
      FScope(Stop, [this] {
          std::lock_guard<std::mutex> guard(FLock);
          FRaised = true;
          FWake.notify_all();
      })
{
}

RunStop::BlockingAbort::~BlockingAbort()
{
    {
        std::lock_guard<std::mutex> guard(FLock);
        FEnded = true;
        FWake.notify_all();
    }
    FThread.join();
}

void RunStop::BlockingAbort::run()
{
    std::unique_lock<std::mutex> guard(FLock);
    FWake.wait(guard, [this] { return FRaised || FEnded; });
    while (!FEnded) {
        guard.unlock();
        try {
            FAbort();
        } catch (...) {
            // the next try follows
        }
        guard.lock();
        FWake.wait_for(guard, std::chrono::milliseconds(FRetryMs), [this] { return FEnded; });
    }
}

} // namespace engine
