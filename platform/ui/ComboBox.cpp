#include "ComboBox.h"

#include "Application.h"
#include "Edits.h"
#include "Exceptions.h"
#include "SysUtils.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

// ---------------------------------------------------------------- TComboBoxStrings

int TComboBoxStrings::Count() const
{
    return FCombo.count();
}

void TComboBoxStrings::checkIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

QString TComboBoxStrings::Strings(int Index) const
{
    checkIndex(Index);
    return FCombo.itemText(Index);
}

void TComboBoxStrings::SetStrings(int Index, const QString& Value)
{
    checkIndex(Index);
    FCombo.setItemText(Index, Value);
}

namespace {

// Qt chooses the first item that goes into an empty combo; the class library's combo chooses nothing until
// something selects. While it lives, items added to an empty combo with no choice leave it without a choice
// and its edit with the text it showed, and no change is signalled.
class NoChoiceFromFilling {
public:
    explicit NoChoiceFromFilling(QComboBox& Combo)
        : FCombo(Combo), FActive(Combo.count() == 0 && Combo.currentIndex() < 0),
          FText(FActive && Combo.isEditable() ? Combo.currentText() : QString()), FBlocker(FActive ? &Combo : nullptr)
    {
    }
    ~NoChoiceFromFilling()
    {
        if (!FActive || FCombo.currentIndex() < 0)
            return;
        FCombo.setCurrentIndex(-1);
        if (FCombo.isEditable())
            FCombo.setEditText(FText);
    }
    NoChoiceFromFilling(const NoChoiceFromFilling&) = delete;
    NoChoiceFromFilling& operator=(const NoChoiceFromFilling&) = delete;

private:
    QComboBox& FCombo;
    const bool FActive;
    const QString FText;
    const QSignalBlocker FBlocker;
};

} // namespace

int TComboBoxStrings::Add(const QString& Value)
{
    const NoChoiceFromFilling keep(FCombo);
    FCombo.addItem(Value);
    return Count() - 1;
}

void TComboBoxStrings::Insert(int Index, const QString& Value)
{
    if (Index < 0 || Index > Count())
        throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    const NoChoiceFromFilling keep(FCombo);
    FCombo.insertItem(Index, Value);
}

void TComboBoxStrings::Delete(int Index)
{
    checkIndex(Index);
    FCombo.removeItem(Index);
}

void TComboBoxStrings::Clear()
{
    FCombo.clear();
}

int TComboBoxStrings::IndexOf(const QString& Value) const
{
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(FCombo.itemText(i), Value))
            return i;
    return -1;
}

void TComboBoxStrings::Assign(const QStringList& Values)
{
    BeginUpdate();
    FCombo.clear();
    {
        const NoChoiceFromFilling keep(FCombo);
        FCombo.addItems(Values);
    }
    EndUpdate();
}

QStringList TComboBoxStrings::ToStringList() const
{
    QStringList items;
    for (int i = 0; i < Count(); ++i)
        items << FCombo.itemText(i);
    return items;
}

void TComboBoxStrings::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        FCombo.SetRedraw(false);
}

void TComboBoxStrings::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        FCombo.SetRedraw(true);
}

// ---------------------------------------------------------------- TCustomComboBox

TCustomComboBox::TCustomComboBox(QWidget* AOwner) : TKeyControl<QComboBox>(AOwner), FItems(*this)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    wireEdit();
    ui::Connect(this, &QComboBox::activated, this, [this] { Change(); });
}

void TCustomComboBox::wireEdit()
{
    if (QLineEdit* edit = lineEdit())
        ui::Connect(edit, &QLineEdit::textEdited, this, [this] { Change(); });
}

void TCustomComboBox::SetStyle(TComboBoxStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    const int index = currentIndex();
    setEditable(Value == csDropDown);
    if (Value == csDropDown) {
        setInsertPolicy(QComboBox::NoInsert);
        wireEdit();
    }
    setCurrentIndex(index);
}

void TCustomComboBox::SetItemIndex(int Value)
{
    setCurrentIndex(Value);
}

void TCustomComboBox::SetText(const QString& Value)
{
    if (isEditable()) {
        setEditText(Value);
        return;
    }
    const int index = FItems.IndexOf(Value);
    if (index >= 0)
        SetItemIndex(index);
}

bool TCustomComboBox::DroppedDown() const
{
    return view() && view()->isVisible();
}

void TCustomComboBox::SetDroppedDown(bool Value)
{
    if (Value == DroppedDown())
        return;
    if (Value)
        showPopup();
    else
        hidePopup();
}

void TCustomComboBox::SetDropDownWidth(int Value)
{
    FDropDownWidth = std::max(Value, 0);
    view()->setMinimumWidth(FDropDownWidth);
}

void TCustomComboBox::SetColor(TColor Value)
{
    FColor = Value;
    ui::setBaseColor(this, Value);
}

void TCustomComboBox::showPopup()
{
    // A handler that fails still lets the list open with the items it has; one that waited may have seen
    // the combo go.
    ui::RunSlot([this] { DropDown(); });
    if (!isVisible())
        return;
    // The open list shows every item whole: as wide as its widest item needs (at least DropDownWidth),
    // within the screen.
    QAbstractItemView* list = view();
    const QFontMetrics metrics(list->font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    int needed = widest + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) +
                 2 * list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, list) + 4;
    if (count() > maxVisibleItems())
        needed += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    if (const QScreen* shown = screen())
        needed = std::min(needed, shown->availableGeometry().width());
    list->setMinimumWidth(std::max(FDropDownWidth, needed));
    QComboBox::showPopup();
}

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::SetRedraw(bool Redraw)
{
    setUpdatesEnabled(Redraw);
}

TsComboBox::TsComboBox(QWidget* AOwner) : TCustomComboBox(AOwner) {}
