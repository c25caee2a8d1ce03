#include "EditContextMenu.h"

#include "Application.h"
#include "Edits.h"
#include "TypInfo.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {
namespace {

TEditMenuProvider& provider()
{
    static TEditMenuProvider p;
    return p;
}

// What the menu needs of an edit, whichever kind it is.
struct EditActions {
    bool readOnly = true;
    bool undoAvailable = false;
    bool hasSelection = false;
    bool hasText = false;
    bool canCopy = false;
    std::function<void()> undo, cut, copy, paste, remove, selectAll;
};

EditActions actionsOf(QWidget* Edit)
{
    EditActions a;
    if (auto* line = qobject_cast<QLineEdit*>(Edit)) {
        a.readOnly = line->isReadOnly();
        a.undoAvailable = line->isUndoAvailable();
        a.hasSelection = line->hasSelectedText();
        a.hasText = !line->text().isEmpty();
        a.canCopy = a.hasSelection && line->echoMode() == QLineEdit::Normal;
        a.undo = [line] { line->undo(); };
        a.cut = [line] { line->cut(); };
        a.copy = [line] { line->copy(); };
        if (auto* edit = qobject_cast<TCustomEdit*>(line))
            a.paste = [edit] { edit->PasteFromClipboard(); };
        else
            a.paste = [line] { line->paste(); };
        a.remove = [line] {
            if (line->hasSelectedText())
                line->del();
        };
        a.selectAll = [line] { line->selectAll(); };
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(Edit)) {
        a.readOnly = plain->isReadOnly();
        a.undoAvailable = plain->document()->isUndoAvailable();
        a.hasSelection = plain->textCursor().hasSelection();
        a.hasText = !plain->document()->isEmpty();
        a.canCopy = a.hasSelection;
        a.undo = [plain] { plain->undo(); };
        a.cut = [plain] { plain->cut(); };
        a.copy = [plain] { plain->copy(); };
        if (auto* memo = qobject_cast<TCustomMemo*>(plain))
            a.paste = [memo] { memo->PasteFromClipboard(); };
        else
            a.paste = [plain] { plain->paste(); };
        a.remove = [plain] { plain->textCursor().removeSelectedText(); };
        a.selectAll = [plain] { plain->selectAll(); };
    } else if (auto* rich = qobject_cast<QTextEdit*>(Edit)) {
        a.readOnly = rich->isReadOnly();
        a.undoAvailable = rich->document()->isUndoAvailable();
        a.hasSelection = rich->textCursor().hasSelection();
        a.hasText = !rich->document()->isEmpty();
        a.canCopy = a.hasSelection;
        a.undo = [rich] { rich->undo(); };
        a.cut = [rich] { rich->cut(); };
        a.copy = [rich] { rich->copy(); };
        a.paste = [rich] { rich->paste(); };
        a.remove = [rich] { rich->textCursor().removeSelectedText(); };
        a.selectAll = [rich] { rich->selectAll(); };
    }
    return a;
}

bool clipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() && !data->text().isEmpty();
}

} // namespace

TEditMenuProvider SetEditMenuProvider(TEditMenuProvider Provider)
{
    return std::exchange(provider(), std::move(Provider));
}

QMenu* CreateEditContextMenu(QWidget* Edit, QWidget* Parent)
{
    auto* menu = new QMenu(Parent);
    menu->setObjectName(QStringLiteral("qt_edit_menu"));
    const EditActions a = actionsOf(Edit);
    const QPointer<QWidget> edit(Edit);
    auto add = [&](const QString& caption, bool enabled, std::function<void()> run) {
        QAction* action = menu->addAction(caption);
        action->setEnabled(enabled);
        ui::Connect(action, &QAction::triggered, menu, [edit, run = std::move(run)] {
            if (edit && run)
                run();
        });
    };
    add(QStringLiteral("Geri Al"), a.undoAvailable && !a.readOnly, a.undo);
    menu->addSeparator();
    add(QStringLiteral("Kes"), a.canCopy && !a.readOnly, a.cut);
    add(QStringLiteral("Kopyala"), a.canCopy, a.copy);
    add(QStringLiteral("Yapıştır"), !a.readOnly && clipboardHasText(), a.paste);
    add(QStringLiteral("Sil"), a.hasSelection && !a.readOnly, a.remove);
    menu->addSeparator();
    add(QStringLiteral("Tümünü Seç"), a.hasText, a.selectAll);
    return menu;
}

QWidget* EditOf(QWidget* Widget)
{
    if (!Widget)
        return nullptr;
    if (qobject_cast<QLineEdit*>(Widget) || qobject_cast<QPlainTextEdit*>(Widget) || qobject_cast<QTextEdit*>(Widget))
        return Widget;
    if (QWidget* parent = Widget->parentWidget()) {
        auto* plain = qobject_cast<QPlainTextEdit*>(parent);
        auto* rich = qobject_cast<QTextEdit*>(parent);
        if ((plain && plain->viewport() == Widget) || (rich && rich->viewport() == Widget))
            return parent;
    }
    if (auto* combo = qobject_cast<QComboBox*>(Widget))
        return combo->lineEdit();
    if (qobject_cast<QAbstractSpinBox*>(Widget))
        return Widget->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

QMenu* ShowEditContextMenu(QWidget* Edit, const QPoint& GlobalPos)
{
    if (!Edit)
        return nullptr;
    QMenu* menu = nullptr;
    if (IsPublishedProp(Edit, QStringLiteral("PopupMenu")))
        menu = GetPropValue(Edit, QStringLiteral("PopupMenu")).value<QMenu*>();
    if (!menu && provider())
        menu = provider()(Edit);
    if (!menu) {
        menu = CreateEditContextMenu(Edit, Edit);
        menu->setAttribute(Qt::WA_DeleteOnClose);
    }
    menu->popup(GlobalPos);
    return menu;
}

} // namespace ui
