#include "DialogParent.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

namespace qo {
namespace {

// Named as Qt's internals are, so that walks over a dialog's components pass it by.
class EscapeEater : public QObject {
public:
    explicit EscapeEater(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("qt_escape_eater")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QWidget* dialogParent()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void ignoreEscapeKey(QDialog& Dialog)
{
    Dialog.installEventFilter(new EscapeEater(&Dialog));
}

} // namespace qo
