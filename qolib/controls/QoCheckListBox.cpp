#include "QoCheckListBox.h"

#include "SysUtils.h"

#include <algorithm>

TQoCheckListBox::TQoCheckListBox(QWidget* AOwner) : QListWidget(AOwner) {}

QString TQoCheckListBox::GetTanim() const
{
    return QStringLiteral("İşaretli seçeneklerin değerlerini veren liste");
}

int TQoCheckListBox::AddItem(const QString& Caption)
{
    auto* item = new QListWidgetItem(Caption, this);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return count() - 1;
}

bool TQoCheckListBox::Checked(int Index) const
{
    return item(Index)->checkState() == Qt::Checked;
}

void TQoCheckListBox::SetCheckedAt(int Index, bool Value)
{
    item(Index)->setCheckState(Value ? Qt::Checked : Qt::Unchecked);
}

void TQoCheckListBox::SetValuesText(const QStringList& Value)
{
    FValues.Clear();
    FValues.AddStrings(Value);
}

QString TQoCheckListBox::separator(const QString& AAyrac) const
{
    return AAyrac.trimmed().isEmpty() ? QStringLiteral(",") : AAyrac;
}

QString TQoCheckListBox::keyOf(int Index) const
{
    return FValues.Count() == 0 ? item(Index)->text() : FValues.Strings(Index);
}

QString TQoCheckListBox::GetChecked(const QString& AAyrac) const
{
    const QString sep = separator(AAyrac);
    QString result;
    for (int i = 0; i < count(); ++i)
        if (Checked(i))
            result += FValues.Strings(i) + sep;
    if (!result.trimmed().isEmpty())
        result.chop(sep.size());
    return result;
}

int TQoCheckListBox::GetCheckedCount() const
{
    int checked = 0;
    for (int i = 0; i < count(); ++i)
        checked += Checked(i) ? 1 : 0;
    return checked;
}

void TQoCheckListBox::SetChecked(const QString& AValues, const QString& AAyrac)
{
    const QStringList parts = AValues.split(separator(AAyrac));
    for (int i = 0; i < count(); ++i) {
        const QString value = FValues.Strings(i);
        SetCheckedAt(i, std::any_of(parts.begin(), parts.end(), [&value](const QString& Part) { return AnsiSameText(Part, value); }));
    }
}

QString TQoCheckListBox::Qo_CheckedValues() const
{
    QString result;
    for (int i = 0; i < count(); ++i)
        if (Checked(i))
            result += keyOf(i) + u',';
    return result;
}

void TQoCheckListBox::SetQo_CheckedValues(const QString& Value)
{
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    for (int i = 0; i < count(); ++i)
        SetCheckedAt(i, false);
    for (const QString& part : Value.split(u',')) {
        for (int i = 0; i < count(); ++i) {
            if (AnsiSameText(keyOf(i), part)) {
                SetCheckedAt(i, true);
                break;
            }
        }
    }
    setUpdatesEnabled(updates);
}
