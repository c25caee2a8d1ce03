#include "QOFormHeader.h"

#include <QHBoxLayout>
#include <QLabel>

TQOFormHeader::TQOFormHeader(QWidget* AOwner) : QFrame(AOwner), FLabel(new QLabel(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(FLabel);
}

QString TQOFormHeader::Title() const
{
    return FLabel->text();
}

void TQOFormHeader::SetTitle(const QString& Value)
{
    if (Value == FLabel->text())
        return;
    FLabel->setText(Value);
    if (OnTitleChange)
        OnTitleChange(this);
}
