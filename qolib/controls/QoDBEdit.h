#pragma once
// The data-aware edits: TQoDBCustomEdit (a data-aware edit with a button embedded at its right side,
// QoWinButton), TQoDBBtnEdit (the same with OnBtnClick), TQoEditButton (the embedded button, a
// TsBitBtnQO, so a second click within 500 ms is ignored) and TQoDBTimeEdit (the time edit bound to a
// field). User-interface thread, the dataset's thread.

#include "DBControls.h"
#include "QOAlphaControl.h"
#include "QoEdit.h"

class TQoEditButton : public TsBitBtnQO {
    Q_OBJECT
    Q_PROPERTY(TGlyphKind GlyphKind READ GlyphKind WRITE SetGlyphKind)
public:
    enum TGlyphKind { gkDefault, gkCustom };
    Q_ENUM(TGlyphKind)

    Q_INVOKABLE explicit TQoEditButton(QWidget* AOwner = nullptr);

    // gkDefault gives the button the program's folder picture ("OPENDIR"); gkCustom keeps its image.
    TGlyphKind GlyphKind() const { return FGlyphKind; }
    void SetGlyphKind(TGlyphKind Value);

private:
    TGlyphKind FGlyphKind = gkCustom;
};

class TQoDBCustomEdit : public TsDBEdit {
    Q_OBJECT
    Q_PROPERTY(TQoEditButton* QoWinButton READ QoWinButton)
    Q_PROPERTY(int ButtonWidth READ ButtonWidth WRITE SetButtonWidth)
public:
    Q_INVOKABLE explicit TQoDBCustomEdit(QWidget* AOwner = nullptr);

    // The embedded button, owned by the edit.
    TQoEditButton* QoWinButton() const { return FButton; }
    // The button's width (21 at first); the button shows only while it is above 1, and the text area
    // always ends that many pixels before the right edge.
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int Value);

    // The field's dataset goes into edit state, then the text is pasted without line breaks.
    void PasteText(const QString& Text) override;

protected:
    // The user's key-press event and the data-aware handling first; Enter is then swallowed.
    void KeyPress(QChar& Key) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void setEditRect();

    TQoEditButton* FButton;
    int FButtonWidth = 21;
};

class TQoDBBtnEdit : public TQoDBCustomEdit {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
public:
    Q_INVOKABLE explicit TQoDBBtnEdit(QWidget* AOwner = nullptr);
    ~TQoDBBtnEdit() override;

    // Raised with the edit as sender when the embedded button is clicked.
    std::function<void(QObject* Sender)> OnBtnClick;
    // Raised with the edit as sender on a double click of the left button, after the edit's own handling.
    std::function<void(QObject* Sender)> OnDblClick;

    QString About() const { return QStringLiteral("s1.04"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

protected:
    // Raises OnBtnClick when it is assigned.
    virtual void BtnClick();
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
};

// ReadOnly is kept by the link: the edit never writes its field; the edit itself is read-only unless
// the link is editing.
class TQoDBTimeEdit : public ui::TDBControl<TQoTimeEdit> {
    Q_OBJECT
    Q_PROPERTY(TDataSource* DataSource READ DataSource WRITE SetDataSource)
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
    Q_INVOKABLE explicit TQoDBTimeEdit(QWidget* AOwner = nullptr);

protected:
    void KeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    // Backspace, Ctrl+V, Ctrl+X and digits edit the record; "T" or "t" writes the current date and
    // time (Now) into the field; then the time edit's key filter.
    void KeyPress(QChar& Key) override;
    // Normalises the time and writes the record. When that raises, the text is selected, the edit takes
    // the focus back and the error goes on; otherwise OnExit.
    void DoExit() override;

private:
    void dataChange();
    void updateData();

    bool FShowing = false;
};
