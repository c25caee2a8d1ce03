#include "Edits.h"

#include "Application.h"
#include "EditContextMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>

namespace {

bool isPasteKey(const QKeyEvent& Event)
{
    return Event.matches(QKeySequence::Paste)
           || (Event.key() == Qt::Key_Insert && Event.modifiers() == Qt::ShiftModifier);
}

QString clipboardText(QClipboard::Mode Mode = QClipboard::Clipboard)
{
    return QGuiApplication::clipboard()->text(Mode);
}

// The context menu of an edit: its own PopupMenu, else the program's.
void showMenu(QWidget* Edit, QMenu* Own, QContextMenuEvent* Event)
{
    if (Own)
        Own->popup(Event->globalPos());
    else
        ui::ShowEditContextMenu(Edit, Event->globalPos());
    Event->accept();
}

} // namespace

// ---------------------------------------------------------------- TCustomEdit

TCustomEdit::TCustomEdit(QWidget* AOwner) : TKeyControl<QLineEdit>(AOwner)
{
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (OnChange)
            ui::RunSlot([this] {
                if (OnChange)
                    OnChange(this);
            });
    });
}

QString TCustomEdit::Text() const
{
    if (FEditMask.isEmpty())
        return text();
    const QString shown = displayText();
    QString result;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const bool literal = i < FMask.Literal.size() && FMask.Literal.at(i);
        if (literal && !FMask.SaveLiterals)
            continue;
        result += !literal && shown.at(i) == FMask.Blank ? QChar(u' ') : shown.at(i);
    }
    return result;
}

void TCustomEdit::SetText(const QString& Value)
{
    setText(Value);
}

void TCustomEdit::SetPasswordChar(QChar Value)
{
    FPasswordChar = Value;
    setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TCustomEdit::SetMaxLength(int Value)
{
    FMaxLength = std::max(Value, 0);
    setMaxLength(FMaxLength > 0 ? FMaxLength : 32767);
}

void TCustomEdit::SetEditMask(const QString& Value)
{
    FEditMask = Value;
    FMask = ParseEditMask(Value);
    setInputMask(FMask.QtMask);
}

void TCustomEdit::SetColor(TColor Value)
{
    FColor = Value;
    ui::setBaseColor(this, Value);
}

void TCustomEdit::PasteText(const QString& Text)
{
    if (!isReadOnly())
        insert(Text);
}

void TCustomEdit::PasteFromClipboard()
{
    PasteText(clipboardText());
}

bool TCustomEdit::KeyPressed(QKeyEvent* Event)
{
    if (isPasteKey(*Event)) {
        PasteFromClipboard();
        Event->accept();
        return true;
    }
    return TKeyControl<QLineEdit>::KeyPressed(Event);
}

void TCustomEdit::focusInEvent(QFocusEvent* Event)
{
    QLineEdit::focusInEvent(Event);
    if (ui::IsWindowOrPopupFocusChange(Event->reason()))
        return;
    if (FAutoSelect && !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
    else if (!FAutoSelect)
        deselect();
}

void TCustomEdit::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly()) {
            deselect();
            PasteText(clipboardText(QClipboard::Selection));
        }
        Event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(Event);
}

void TCustomEdit::dropEvent(QDropEvent* Event)
{
    if (Event->source() == this) { // text moved inside the edit
        QLineEdit::dropEvent(Event);
        return;
    }
    const QString text = Event->mimeData()->text();
    if (text.isNull() || isReadOnly()) {
        Event->ignore();
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(Event->position().toPoint()));
    PasteText(text);
    Event->acceptProposedAction();
}

void TCustomEdit::contextMenuEvent(QContextMenuEvent* Event)
{
    showMenu(this, FPopupMenu, Event);
}

// ---------------------------------------------------------------- TCustomMemo

TCustomMemo::TCustomMemo(QWidget* AOwner) : TKeyControl<QPlainTextEdit>(AOwner)
{
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (OnChange && !FSettingText)
            ui::RunSlot([this] {
                if (OnChange)
                    OnChange(this);
            });
    });
}

void TCustomMemo::SetText(const QString& Value)
{
    FSettingText = true;
    setPlainText(Value);
    FSettingText = false;
}

void TCustomMemo::SetColor(TColor Value)
{
    FColor = Value;
    ui::setBaseColor(this, Value);
}

QString TCustomMemo::textWith(const QString& Insert) const
{
    const QTextCursor cursor = textCursor();
    const QString text = toPlainText();
    return text.left(cursor.selectionStart()) + Insert + text.mid(cursor.selectionEnd());
}

bool TCustomMemo::fits(const QString& Text) const
{
    return FMaxLength <= 0 || (StoredLength ? StoredLength(Text) : Text.size()) <= FMaxLength;
}

void TCustomMemo::PasteText(const QString& Text)
{
    if (isReadOnly())
        return;
    // The longest beginning of Text that fits (what is kept grows with every character added).
    qsizetype taken = Text.size();
    if (!fits(textWith(Text))) {
        qsizetype low = 0, high = Text.size() - 1;
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (fits(textWith(Text.left(middle))))
                low = middle;
            else
                high = middle - 1;
        }
        taken = low;
    }
    insertPlainText(Text.left(taken));
}

void TCustomMemo::PasteFromClipboard()
{
    PasteText(clipboardText());
}

void TCustomMemo::KeyPress(QChar& Key)
{
    TKeyControl<QPlainTextEdit>::KeyPress(Key);
    const bool adds = Key.unicode() == 13 || Key.unicode() >= 32;
    if (adds && !fits(textWith(Key.unicode() == 13 ? QString(QLatin1Char('\n')) : QString(Key))))
        Key = QChar();
}

void TCustomMemo::insertFromMimeData(const QMimeData* Source)
{
    if (Source && Source->hasText())
        PasteText(Source->text());
}

void TCustomMemo::contextMenuEvent(QContextMenuEvent* Event)
{
    showMenu(this, FPopupMenu, Event);
}

namespace ui {

bool isTextEdit(const QObject* Obj)
{
    return qobject_cast<const TCustomEdit*>(Obj) || qobject_cast<const TCustomMemo*>(Obj);
}

void setBaseColor(QWidget* Widget, TColor Color)
{
    QPalette palette = Widget->palette();
    if (Color == clWindow || Color == clDefault) {
        palette.setBrush(QPalette::Base, QApplication::palette(Widget).brush(QPalette::Base));
    } else {
        const QColor color = ColorToQColor(Color, QApplication::palette(Widget));
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::Base, color);
    }
    Widget->setPalette(palette);
}

} // namespace ui
