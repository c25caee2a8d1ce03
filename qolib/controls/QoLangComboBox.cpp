#include "QoLangComboBox.h"

TQoLangComboBox::TQoLangComboBox(QWidget* AOwner) : TsComboBox(AOwner) {}

QString TQoLangComboBox::GetTanim() const
{
    return QStringLiteral("Her seçeneğe bir alan adı bağlayan açılır liste");
}

QStringList TQoLangComboBox::FieldListText() const
{
    return FFieldList.ToStringList();
}

void TQoLangComboBox::SetFieldListText(const QStringList& Value)
{
    FFieldList.Clear();
    FFieldList.AddStrings(Value);
}

QString TQoLangComboBox::GetValue() const
{
    const int index = ItemIndex();
    return index < 0 ? QString() : FFieldList.Strings(index);
}
