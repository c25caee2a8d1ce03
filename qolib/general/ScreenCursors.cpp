#include "ScreenCursors.h"

#include "Synchronize.h"

#include <QGuiApplication>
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

ScopedScreenCursor::ScopedScreenCursor(bool On, int Index)
{
    if (!On || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !IsMainThread())
        return;
    QGuiApplication::setOverrideCursor(screenCursor(Index));
    FShown = true;
}

ScopedScreenCursor::~ScopedScreenCursor()
{
    if (FShown)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace qo
