#pragma once
// The base of every combo box (TCustomComboBox) and the skinned pack's combo (TsComboBox).
//
// OnChange follows the user's changes only (choosing an item, typing in the edit), never code setting
// ItemIndex or Text. OnDropDown runs before the list opens. Items' BeginUpdate and EndUpdate switch
// the control's redrawing off and on through SetRedraw. User-interface thread.

#include "ControlKeys.h"
#include "Graphics.h"

#include <QComboBox>
#include <QStringList>

class TCustomComboBox;

// The items of a combo, in the manner of the class library's string list.
class TComboBoxStrings {
public:
    explicit TComboBoxStrings(TCustomComboBox& Combo) : FCombo(Combo) {}

    int Count() const;
    QString operator[](int Index) const { return Strings(Index); }
    // Item Index; raises EStringListError outside the list.
    QString Strings(int Index) const;
    void SetStrings(int Index, const QString& Value);
    // Appends Value; returns its index.
    int Add(const QString& Value);
    void Insert(int Index, const QString& Value);
    void Delete(int Index);
    void Clear();
    // The first item equal to Value, letter case ignored; -1 when none is.
    int IndexOf(const QString& Value) const;
    // Replaces the items by Values.
    void Assign(const QStringList& Values);
    QStringList ToStringList() const;
    // Nested pairs: the first BeginUpdate switches the combo's redrawing off, the last EndUpdate on.
    void BeginUpdate();
    void EndUpdate();

private:
    void checkIndex(int Index) const;

    TCustomComboBox& FCombo;
    int FUpdateCount = 0;
};

class TCustomComboBox : public ui::TKeyControl<QComboBox> {
    Q_OBJECT
    Q_PROPERTY(TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(bool DroppedDown READ DroppedDown WRITE SetDroppedDown)
    Q_PROPERTY(int DropDownWidth READ DropDownWidth WRITE SetDropDownWidth)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    // The class library's values: csDropDown free text (the default), csDropDownList a choice of items.
    enum TComboBoxStyle { csDropDown = 0, csDropDownList = 2 };
    Q_ENUM(TComboBoxStyle)

    Q_INVOKABLE explicit TCustomComboBox(QWidget* AOwner = nullptr);

    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender)> OnDropDown;

    TComboBoxStrings& Items() { return FItems; }
    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle Value);
    // -1: no item.
    int ItemIndex() const { return currentIndex(); }
    virtual void SetItemIndex(int Value);
    // The edit's text (csDropDown) or the chosen item's. Writing selects the item of that text (letter
    // case ignored) in csDropDownList and does nothing there when no item has it.
    QString Text() const { return currentText(); }
    void SetText(const QString& Value);
    bool DroppedDown() const;
    void SetDroppedDown(bool Value);
    // The list's minimum width (0: as wide as the combo).
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    void showPopup() override;

protected:
    // Raises OnChange (the user changed the choice or the text).
    virtual void Change();
    // Raises OnDropDown (the list is about to open).
    virtual void DropDown();
    // Switches the control's redrawing off or on (Items' BeginUpdate and EndUpdate).
    virtual void SetRedraw(bool Redraw);

private:
    friend class TComboBoxStrings;
    void wireEdit();

    TComboBoxStrings FItems;
    TComboBoxStyle FStyle = csDropDown;
    int FDropDownWidth = 0;
    TColor FColor = clWindow;
};

using TComboBoxStyle = TCustomComboBox::TComboBoxStyle;
inline constexpr TComboBoxStyle csDropDown = TCustomComboBox::csDropDown;
inline constexpr TComboBoxStyle csDropDownList = TCustomComboBox::csDropDownList;

class TsComboBox : public TCustomComboBox {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TsComboBox(QWidget* AOwner = nullptr);
};
