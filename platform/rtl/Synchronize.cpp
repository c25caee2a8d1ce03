#include "Synchronize.h"

#include <QCoreApplication>
#include <QThread>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

bool IsMainThread()
{
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void Synchronize(const std::function<void()>& fn)
{
    if (IsMainThread()) {
        fn();
        return;
    }
    std::exception_ptr error;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                fn();
            } catch (...) {
                error = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (error)
        std::rethrow_exception(error);
}

void Synchronize(const std::function<void()>& fn, const std::function<void()>& Posted)
{
    if (IsMainThread()) {
        fn();
        return;
    }
    struct Call {
        std::mutex lock;
        std::condition_variable done;
        bool finished = false;
        std::exception_ptr error;
    };
    // Marks the call finished when the last copy of the queued functor goes, whether it ran or not.
    struct Finisher {
        explicit Finisher(std::shared_ptr<Call> c) : call(std::move(c)) {}
        Finisher(const Finisher&) = delete;
        Finisher& operator=(const Finisher&) = delete;
        ~Finisher()
        {
            std::lock_guard guard(call->lock);
            call->finished = true;
            call->done.notify_all();
        }
        std::shared_ptr<Call> call;
    };
    auto call = std::make_shared<Call>();
    auto finisher = std::make_shared<Finisher>(call);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&fn, call, finisher]() {
            try {
                fn();
            } catch (...) {
                call->error = std::current_exception();
            }
        },
        Qt::QueuedConnection);
    finisher.reset();
    if (Posted)
        Posted();
    std::unique_lock guard(call->lock);
    call->done.wait(guard, [&] { return call->finished; });
    if (call->error)
        std::rethrow_exception(call->error);
}
