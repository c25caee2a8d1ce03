#include "Messages.h"

#include "Synchronize.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <atomic>

namespace {

class MessageEvent : public QEvent {
public:
    MessageEvent(UINT msg, WPARAM w, LPARAM l) : QEvent(TMessageWindow::EventType()), Message{msg, w, l, 0} {}
    TMessage Message;
};

struct Registry {
    QMutex lock;
    QHash<HWND, TMessageWindow*> windows;
    std::atomic<HWND> next{1};
};

Registry& registry()
{
    static Registry r;
    return r;
}

struct Hooks {
    QMutex lock;
    QList<std::pair<int, TApplicationMessageHook>> list;
    int next = 1;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

// Runs the application hooks on a message posted to a window of the UI thread; true when one handled it.
bool runApplicationHooks(HWND window, TMessage& message)
{
    QList<std::pair<int, TApplicationMessageHook>> list;
    {
        QMutexLocker guard(&hooks().lock);
        list = hooks().list;
    }
    for (auto& [id, hook] : list)
        if (hook(window, message))
            return true;
    return false;
}

} // namespace

QEvent::Type TMessageWindow::EventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TMessageWindow::TMessageWindow(QObject* parent, TMessageHandler handler)
    : QObject(parent), OnMessage(std::move(handler)), FHandle(registry().next.fetch_add(1))
{
    QMutexLocker guard(&registry().lock);
    registry().windows.insert(FHandle, this);
}

TMessageWindow::~TMessageWindow()
{
    QMutexLocker guard(&registry().lock);
    registry().windows.remove(FHandle);
}

bool TMessageWindow::event(QEvent* e)
{
    if (e->type() == EventType()) {
        auto* m = static_cast<MessageEvent*>(e);
        if (IsMainThread() && runApplicationHooks(FHandle, m->Message))
            return true;
        if (OnMessage)
            OnMessage(m->Message);
        return true;
    }
    return QObject::event(e);
}

bool PostMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    QMutexLocker guard(&registry().lock);
    TMessageWindow* w = registry().windows.value(Window, nullptr);
    if (!w)
        return false;
    // Posting under the registry lock: the window cannot finish unregistering meanwhile, and Qt drops
    // events that are still queued when it is destroyed.
    QCoreApplication::postEvent(w, new MessageEvent(Msg, WParam, LParam));
    return true;
}

LRESULT SendMessage(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    QPointer<TMessageWindow> target;
    {
        QMutexLocker guard(&registry().lock);
        target = registry().windows.value(Window, nullptr);
    }
    if (!target)
        return 0;
    TMessage m{Msg, WParam, LParam, 0};
    if (target->thread() == QThread::currentThread()) {
        if (target->OnMessage)
            target->OnMessage(m);
        return m.Result;
    }
    QMetaObject::invokeMethod(
        target.data(),
        [&m, target] {
            if (target && target->OnMessage)
                target->OnMessage(m);
        },
        Qt::BlockingQueuedConnection);
    return m.Result;
}

bool IsWindow(HWND Window)
{
    QMutexLocker guard(&registry().lock);
    return registry().windows.contains(Window);
}

int AddApplicationMessageHook(TApplicationMessageHook Hook)
{
    QMutexLocker guard(&hooks().lock);
    const int id = hooks().next++;
    hooks().list.append({id, std::move(Hook)});
    return id;
}

void RemoveApplicationMessageHook(int Id)
{
    QMutexLocker guard(&hooks().lock);
    hooks().list.removeIf([Id](const auto& entry) { return entry.first == Id; });
}
