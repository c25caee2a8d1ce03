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

} // namespace qo
