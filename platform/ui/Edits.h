#pragma once
// The bases of every text edit: TCustomEdit (one line) and TCustomMemo (several lines).
//
// Every paste goes through one overridable step, PasteText: Ctrl+V, Shift+Insert, the context menu's
// "Yapıştır", a middle-button paste of the selection and a drop (from elsewhere; moving text inside the
// edit is no paste). The context menu is the edit's own PopupMenu when it has one, else the program's
// (EditContextMenu.h). User-interface thread.

#include "ControlKeys.h"
#include "EditMask.h"
#include "Graphics.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <functional>

class TCustomEdit : public ui::TKeyControl<QLineEdit> {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QChar PasswordChar READ PasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QMenu* PopupMenu READ PopupMenu WRITE SetPopupMenu)
    Q_PROPERTY(QString EditMask READ EditMask WRITE SetEditMask)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    Q_INVOKABLE explicit TCustomEdit(QWidget* AOwner = nullptr);

    // Raised by the user's changes of the text (typing, pasting, cutting), through ui::RunSlot.
    std::function<void(QObject* Sender)> OnChange;

    // The text; with an edit mask the shown text with every unfilled position read as a blank, and
    // without the literals when the mask does not keep them (a typed character equal to the mask's
    // blank character reads as a blank too).
    QString Text() const;
    void SetText(const QString& Value);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool Value) { setReadOnly(Value); }
    // Any character but the null one shows the text as a password (Qt's own echo character).
    QChar PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(QChar Value);
    // Everything is selected when the edit is entered, unless the left mouse button is down (true at
    // first).
    bool AutoSelect() const { return FAutoSelect; }
    void SetAutoSelect(bool Value) { FAutoSelect = Value; }
    // The most UTF-16 units (or, with MaxLengthInCharacters, characters) typing, pasting, an input method and
    // SetText leave in the edit; none of them ends the text between the halves of a surrogate pair. 0: no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    // MaxLength counts characters as a text field counts its size (a surrogate pair is one) rather than UTF-16
    // units; a text set from code past it (QLineEdit::setText too) is then cut to it. False at first.
    bool MaxLengthInCharacters() const { return FMaxLengthInCharacters; }
    void SetMaxLengthInCharacters(bool Value);
    // A menu of the edit's own, shown instead of the program's edit menu; the edit does not own it.
    QMenu* PopupMenu() const { return FPopupMenu.data(); }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
    // In the class library's notation (EditMask.h); empty for none.
    QString EditMask() const { return FEditMask; }
    void SetEditMask(const QString& Value);
    // The background colour (clWindow at first: the palette's Base).
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // The paste step: inserts Text at the cursor, replacing the selection; a read-only edit takes
    // nothing. Descendants override it to change what a paste does.
    virtual void PasteText(const QString& Text);
    // PasteText of the clipboard's text.
    void PasteFromClipboard();

protected:
    bool KeyPressed(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void inputMethodEvent(QInputMethodEvent* Event) override;

private:
    // Text's length as MaxLength counts it.
    qsizetype limitLength(QStringView Text) const;
    // The longest beginning of Text within Room (as MaxLength counts), never ending inside a surrogate pair.
    QString within(const QString& Text, qsizetype Room) const;
    // What MaxLength leaves room for in place of the selection; -1 without a limit (or with an edit mask).
    qsizetype room() const;
    // Qt's own limit, in UTF-16 units: MaxLength, or twice it when it counts characters (ours then cuts).
    void applyMaxLength();

    QChar FPasswordChar;
    bool FAutoSelect = true;
    int FMaxLength = 0;
    bool FMaxLengthInCharacters = false;
    QPointer<QMenu> FPopupMenu;
    QString FEditMask;
    TEditMask FMask;
    TColor FColor = clWindow;
};

class TCustomMemo : public ui::TKeyControl<QPlainTextEdit> {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(QMenu* PopupMenu READ PopupMenu WRITE SetPopupMenu)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    Q_INVOKABLE explicit TCustomMemo(QWidget* AOwner = nullptr);

    // Raised by the user's changes of the text (typing, pasting, cutting; not SetText), through ui::RunSlot.
    std::function<void(QObject* Sender)> OnChange;

    QString Text() const { return toPlainText(); }
    void SetText(const QString& Value);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool Value) { setReadOnly(Value); }
    // The most characters typing and pasting may make the text hold, counted by StoredLength; 0: no limit.
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value) { FMaxLength = std::max(Value, 0); }
    // What MaxLength counts for a text the memo would show: its number of characters when empty. A memo whose
    // text is kept in another form (its lines joined by CR LF, say) counts that form, so that what typing and
    // pasting leave always fits where it is kept. Must not shrink when the text grows.
    std::function<qsizetype(const QString& Text)> StoredLength;
    QMenu* PopupMenu() const { return FPopupMenu.data(); }
    void SetPopupMenu(QMenu* Value) { FPopupMenu = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    // The paste step (as TCustomEdit's; the text is cut to what MaxLength leaves room for).
    virtual void PasteText(const QString& Text);
    void PasteFromClipboard();

protected:
    void KeyPress(QChar& Key) override;
    void insertFromMimeData(const QMimeData* Source) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    // The memo's text with Insert in place of the selection.
    QString textWith(const QString& Insert) const;
    // Whether Text stays within MaxLength.
    bool fits(const QString& Text) const;

    bool FSettingText = false; // SetText's change is no user change
    int FMaxLength = 0;
    QPointer<QMenu> FPopupMenu;
    TColor FColor = clWindow;
};

namespace ui {
// True for the library's text edits (TCustomEdit, TCustomMemo and what derives from them): the test the
// walks make for the class library's text edit class.
bool isTextEdit(const QObject* Obj);
// Gives Widget's Base colour Color (clWindow: the palette's own).
void setBaseColor(QWidget* Widget, TColor Color);
} // namespace ui
