#pragma once
// The application's numbered cursors (the screen's cursor list of the original): the general component
// installs its busy cursor as number 1; the dataset and SQL helpers show it while they work.
// User-interface thread.

#include <QCursor>

namespace qo {

// The cursor of that number; the wait cursor when none was installed under it.
QCursor screenCursor(int Index);
void setScreenCursor(int Index, const QCursor& Cursor);
bool hasScreenCursor(int Index);

// Shows cursor Index over the whole application from construction to destruction (RAII), like setting
// the screen's cursor and setting it back to the default afterwards. Does nothing when On is false or
// off the user-interface thread.
class ScopedScreenCursor {
public:
    explicit ScopedScreenCursor(bool On, int Index = 1);
    ~ScopedScreenCursor();
    ScopedScreenCursor(const ScopedScreenCursor&) = delete;
    ScopedScreenCursor& operator=(const ScopedScreenCursor&) = delete;

private:
    bool FShown = false;
};

} // namespace qo
