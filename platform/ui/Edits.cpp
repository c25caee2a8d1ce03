#include "Edits.h"

#include "Application.h"
#include "Characters.h"
#include "EditContextMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextCursor>

#include <limits>

namespace {

bool isPasteKey(const QKeyEvent& Event)
{
    return Event.matches(QKeySequence::Paste)
           || (Event.key() == Qt::Key_Insert && Event.modifiers() == Qt::ShiftModifier);
}

// Whether a line edit takes the key press's text as typed text (the test Qt's own line edit makes).
bool typesText(const QKeyEvent& Event)
{
    const QString text = Event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    if (first.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = Event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return first.isPrint() || first.category() == QChar::Other_PrivateUse
           || (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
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
    // Qt's limit counts units: a text set from code past a limit in characters is cut to it here.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& Text) {
        if (FMaxLengthInCharacters && FMaxLength > 0 && FEditMask.isEmpty() && limitLength(Text) > FMaxLength)
            setText(within(Text, FMaxLength));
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
    setText(FMaxLength > 0 && FEditMask.isEmpty() ? within(Value, FMaxLength) : Value);
}

void TCustomEdit::SetPasswordChar(QChar Value)
{
    FPasswordChar = Value;
    setEchoMode(Value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TCustomEdit::SetMaxLength(int Value)
{
    FMaxLength = std::max(Value, 0);
    applyMaxLength();
}

void TCustomEdit::SetMaxLengthInCharacters(bool Value)
{
    FMaxLengthInCharacters = Value;
    applyMaxLength();
}

void TCustomEdit::applyMaxLength()
{
    const qint64 units = FMaxLength <= 0 ? 32767 : FMaxLengthInCharacters ? 2 * qint64(FMaxLength) : FMaxLength;
    const int limit = int(std::min<qint64>(units, std::numeric_limits<int>::max()));
    if (maxLength() != limit)
        setMaxLength(limit); // Qt drops the selection on every change of its limit
}

qsizetype TCustomEdit::limitLength(QStringView Text) const
{
    return FMaxLengthInCharacters ? rtl::CharacterCount(Text) : Text.size();
}

QString TCustomEdit::within(const QString& Text, qsizetype Room) const
{
    if (Room <= 0)
        return {};
    if (FMaxLengthInCharacters)
        return Text.left(rtl::CharactersUnits(Text, Room));
    qsizetype units = std::min(Room, Text.size());
    if (units < Text.size() && Text.at(units - 1).isHighSurrogate() && Text.at(units).isLowSurrogate())
        --units;
    return Text.left(units);
}

qsizetype TCustomEdit::room() const
{
    if (FMaxLength <= 0 || !FEditMask.isEmpty())
        return -1;
    QString kept = text();
    if (hasSelectedText())
        kept.remove(selectionStart(), selectionLength());
    return std::max<qsizetype>(0, FMaxLength - limitLength(kept));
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
    if (isReadOnly())
        return;
    const qsizetype left = room();
    insert(left < 0 ? Text : within(Text, left));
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
    // A typed character that does not fit is refused whole (Qt's limit would keep half of a pair).
    if (!isReadOnly() && typesText(*Event)) {
        const qsizetype left = room();
        if (left >= 0 && limitLength(Event->text()) > left) {
            Event->accept();
            return true;
        }
    }
    return TKeyControl<QLineEdit>::KeyPressed(Event);
}

void TCustomEdit::inputMethodEvent(QInputMethodEvent* Event)
{
    const qsizetype left = isReadOnly() ? -1 : room();
    if (left < 0 || limitLength(Event->commitString()) <= left) {
        QLineEdit::inputMethodEvent(Event);
        return;
    }
    QInputMethodEvent fitted(Event->preeditString(), Event->attributes());
    fitted.setCommitString(within(Event->commitString(), left), Event->replacementStart(), Event->replacementLength());
    QLineEdit::inputMethodEvent(&fitted);
    Event->setAccepted(fitted.isAccepted());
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
        if (taken > 0 && Text.at(taken - 1).isHighSurrogate() && Text.at(taken).isLowSurrogate())
            --taken; // never half of a pair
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
