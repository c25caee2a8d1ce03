#include "ApplicationHooks.h"

#include "Application.h"
#include "EditContextMenu.h"
#include "Exceptions.h"
#include "Forms.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace ui {
namespace {

// The key an OnShortCut took at its ShortcutOverride; its key press is dropped.
struct TakenKey {
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
};

TakenKey& takenKey()
{
    static TakenKey taken;
    return taken;
}

// The form of a control: the nearest form among the control and its parents.
TForm* formOf(QObject* Control)
{
    return ui::GetParentForm(Control);
}

// The widget a key event goes to first: the focused widget, else the active window.
bool firstReceiver(QObject* Watched)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    return Watched == target;
}

// Runs Handler; the silent abort counts as handled.
bool runKeyHandler(const std::function<void(bool&)>& Handler)
{
    bool handled = false;
    try {
        Handler(handled);
    } catch (const EAbort&) {
        handled = true;
    }
    return handled;
}

bool shortCutTaken(QObject* Watched, const QKeyEvent& Key)
{
    const int key = Key.key();
    const Qt::KeyboardModifiers modifiers = Key.modifiers();
    if (TForm* form = formOf(Watched); form && form->OnShortCut) {
        if (runKeyHandler([&](bool& Handled) { form->OnShortCut(key, modifiers, Handled); }))
            return true;
    }
    TApplication* app = TApplication::Instance();
    return app && app->OnShortCut
           && runKeyHandler([&](bool& Handled) { app->OnShortCut(key, modifiers, Handled); });
}

bool keyPreviewDrops(QObject* Watched, const QKeyEvent& Key)
{
    TForm* form = formOf(Watched);
    while (form && !form->KeyPreview)
        form = formOf(form->parent());
    if (!form || !form->OnKeyDown)
        return false;
    int key = Key.key();
    try {
        form->OnKeyDown(form, key, Key.modifiers());
    } catch (const EAbort&) {
        return true;
    }
    return key == 0;
}

class Hooks : public QObject {
public:
    explicit Hooks(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("qt_ui_hooks")); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() && firstReceiver(watched)) {
            auto* key = static_cast<QKeyEvent*>(event);
            takenKey() = {};
            if (shortCutTaken(watched, *key)) {
                takenKey() = {key->key(), key->modifiers()};
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress && watched->isWidgetType() && firstReceiver(watched)) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (KeyTakenByShortCut(*key)) {
                takenKey() = {};
                event->accept();
                return true;
            }
            if (keyPreviewDrops(watched, *key)) {
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::Polish) {
            if (auto* button = qobject_cast<QPushButton*>(watched))
                button->setAutoDefault(false);
        } else if (event->type() == QEvent::ContextMenu && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (QWidget* edit = EditOf(widget); edit && policyOf(widget) == Qt::DefaultContextMenu) {
                ShowEditContextMenu(edit, static_cast<QContextMenuEvent*>(event)->globalPos());
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A scroll area's viewport follows the area's policy.
    static Qt::ContextMenuPolicy policyOf(QWidget* Widget)
    {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(Widget->parentWidget()); area && area->viewport() == Widget)
            return area->contextMenuPolicy();
        return Widget->contextMenuPolicy();
    }
};

} // namespace

bool KeyTakenByShortCut(const QKeyEvent& Event)
{
    const TakenKey& taken = takenKey();
    return taken.Key != 0 && Event.type() == QEvent::KeyPress && Event.key() == taken.Key
           && Event.modifiers() == taken.Modifiers;
}

void InstallApplicationHooks()
{
    static QPointer<QObject> installed;
    if (installed || !qApp)
        return;
    installed = new Hooks(qApp);
    qApp->installEventFilter(installed);
}

} // namespace ui
