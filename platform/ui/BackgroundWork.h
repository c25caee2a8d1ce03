#pragma once
// Work that waits on a peer (a web service, a mail, database or browser service on the network) runs on a
// thread of its own, so that the window that asked for it does not freeze.

#include <functional>

class QWidget;

namespace ui {

// Runs Work on a thread of its own and returns once it has ended; meanwhile the calling thread serves its
// events: windows repaint, timers fire, posted messages arrive. Busy's window (when given) takes no input and
// does not close while it waits, and gets its focus back afterwards. An exception of Work is raised again
// here. Work must not touch widgets, nor anything else the calling thread may use meanwhile. Called on a
// thread other than the application's, it runs Work there and serves nothing.
void RunInBackground(QWidget* Busy, const std::function<void()>& Work);

} // namespace ui
