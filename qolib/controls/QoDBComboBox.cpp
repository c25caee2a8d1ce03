#include "QoDBComboBox.h"

#include "ComponentOwners.h"
#include "DataSet.h"
#include "Field.h"
#include "SysUtils.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

TQoDBComboBox::TQoDBComboBox(QWidget* AOwner) : TsDBComboBox(AOwner)
{
    FValues.OnChange = [this](QObject*) { RefreshData(); };
}

TQoDBComboBox::~TQoDBComboBox()
{
    FDestroying = true;
    FValues.OnChange = nullptr;
    OnChange = nullptr;
    OnDataChange = nullptr;
    OutValueControl = nullptr;
}

QString TQoDBComboBox::GetTanim() const
{
    return QStringLiteral("Başlık yerine değer saklayan veri bağlantılı açılır liste");
}

void TQoDBComboBox::SetValuesText(const QStringList& Value)
{
    FValues.Clear();
    FValues.AddStrings(Value);
    RefreshData();
}

void TQoDBComboBox::SetEnableValues(bool Value)
{
    FEnableValues = Value;
    if (Value)
        SetStyle(csDropDownList);
    RefreshData();
}

void TQoDBComboBox::SetOutItemControl(bool Value)
{
    FOutItemControl = Value;
    update();
}

void TQoDBComboBox::SetItemIndex(int Value)
{
    if (FAllowItemChange)
        TsDBComboBox::SetItemIndex(Value);
}

bool TQoDBComboBox::datasetEditing() const
{
    TDataSet* dataSet = DataSource() ? DataSource()->DataSet() : nullptr;
    return dataSet && (dataSet->State() == dsEdit || dataSet->State() == dsInsert);
}

void TQoDBComboBox::DataChange()
{
    if (FDestroying || DroppedDown())
        return;
    TField* field = Field();
    if (field && field->DataSet() && field->DataSet()->Active())
        setComboValue(field->DisplayText());
}

void TQoDBComboBox::setComboValue(const QString& Value)
{
    if (Style() == csDropDownList) {
        const QStringList list = FEnableValues ? FValues.ToStringList() : Items().ToStringList();
        int index = -1;
        for (int i = 0; i < list.size() && index < 0; ++i)
            if (AnsiSameText(list.at(i), Value))
                index = i;
        if (index < 0 && Value.isEmpty())
            index = list.indexOf(QString());
        SetItemIndex(index < Items().Count() ? index : -1);
    } else if (Text() != Value) {
        SetText(Value); // the same text again would lose the caret and the selection
    }
    FCurrentValue = Value;
    FCurrentColor = FOutItemColor;
    if (OutValueControl)
        OutValueControl(FCurrentValue, FCurrentColor);
    update();
}

QString TQoDBComboBox::GetComboValue() const
{
    const int index = ItemIndex();
    if (Style() != csDropDownList || index < 0)
        return Text();
    if (FEnableValues)
        return FValues.Strings(index); // a list without the entry raises its index error
    return index < count() ? itemText(index) : Text();
}

void TQoDBComboBox::writeValue()
{
    TField* field = Field();
    if (!field || field->ReadOnly() || !datasetEditing())
        return;
    const QString value = GetComboValue();
    field->SetAsString(value);
    if (Style() != csDropDownList)
        FCurrentValue = value;
    if (OnDataChange)
        OnDataChange(this);
}

void TQoDBComboBox::Change()
{
    if (FDestroying)
        return;
    TsDBComboBox::Change();
    writeValue();
}

void TQoDBComboBox::KeyPress(QChar& Key)
{
    TsDBComboBox::KeyPress(Key);
    if (Style() != csDropDownList && datasetEditing())
        writeValue();
}

void TQoDBComboBox::DoExit()
{
    if (ui::ownerOf(this) && DataSource())
        TsDBComboBox::DoExit();
}

void TQoDBComboBox::SetRedraw(bool Redraw)
{
    TsDBComboBox::SetRedraw(Redraw);
    FAllowItemChange = Redraw;
}

void TQoDBComboBox::paintEvent(QPaintEvent* Event)
{
    const bool closed = !view() || !view()->isVisible();
    if (!(closed && FOutItemControl && (ItemIndex() < 0 || FCurrentValue.trimmed().isEmpty()))) {
        TsDBComboBox::paintEvent(Event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
                           .adjusted(2, 0, -2, 0);
    painter.setFont(font());
    painter.setPen(ColorToQColor(FCurrentColor, palette()));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FCurrentValue);
}
