#pragma once
// The message bus in place of window messages. A TMessageWindow registers itself and gets an integer
// handle; PostMessage queues a message to the window's thread, SendMessage runs it there and waits.
// A destroyed window's handle goes dead by itself: posting to it returns false.

#include <QEvent>
#include <QObject>
#include <functional>

using HWND = qintptr;   // 0: no window
using WPARAM = qintptr;
using LPARAM = qintptr;
using LRESULT = qintptr;
using UINT = unsigned int;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

using TMessageHandler = std::function<void(TMessage& Message)>;

// The receiver of messages for one object. It lives on the thread of its parent (or its own);
// OnMessage runs on that thread for every posted or sent message.
class TMessageWindow : public QObject {
    Q_OBJECT
public:
    explicit TMessageWindow(QObject* parent = nullptr, TMessageHandler handler = {});
    ~TMessageWindow() override;
    HWND Handle() const { return FHandle; }
    TMessageHandler OnMessage;

    // The one registered event type that carries posted messages.
    static QEvent::Type EventType();

protected:
    bool event(QEvent* e) override;

private:
    HWND FHandle;
};

// Queues Msg to the window's thread. Returns false for a dead or unknown handle. Safe from any thread.
bool PostMessage(HWND Window, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// Runs the window's handler on its own thread and returns its Result: directly when called on that
// thread, otherwise blocking until handled. Returns 0 for a dead handle. Never call it while holding
// a lock that the receiving thread may wait for.
LRESULT SendMessage(HWND Window, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
// True while the handle belongs to a living window.
bool IsWindow(HWND Window);

// An application-wide look at the message queue of the UI thread, in place of the original's
// application message event: a hook sees every message posted (PostMessage) to a window of the
// application's (UI) thread, on that thread, before the window's handler; returning true marks the
// message handled and the window's handler is skipped. Sent messages (SendMessage) pass the queue by,
// as they did in the original. Add returns an id for Remove; both are safe from any thread.
using TApplicationMessageHook = std::function<bool(HWND Window, TMessage& Message)>;
int AddApplicationMessageHook(TApplicationMessageHook Hook);
void RemoveApplicationMessageHook(int Id);

// Common message numbers of the original platform that the program uses.
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_USER = 0x0400;
