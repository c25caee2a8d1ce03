#include "ScreenCursors.h"

#include <QHash>

namespace qo {
namespace {
QHash<int, QCursor>& cursors()
{
    static QHash<int, QCursor> c;
    return c;
}
} // namespace

QCursor screenCursor(int Index)
{
    return cursors().value(Index, QCursor(Qt::WaitCursor));
}

void setScreenCursor(int Index, const QCursor& Cursor)
{
    cursors().insert(Index, Cursor);
}

bool hasScreenCursor(int Index)
{
    return cursors().contains(Index);
}

} // namespace qo
