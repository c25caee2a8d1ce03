#include "sDBNavigator.h"

#include "TextClasses.h"

#include <QResizeEvent>

namespace {

// The form translation translates the buttons' hints.
[[maybe_unused]] const bool textsRegistered = ui::RegisterTextClass(
    TsDBNavigator::staticMetaObject, {.Texts = [](QObject* Obj, ui::TTextVisitor& Visitor) { Visitor.List(Obj, "Hints"); }});

} // namespace

TsDBNavigator::TsDBNavigator(QWidget* AOwner) : QWidget(AOwner)
{
    // No layout object: the navigator's children are exactly its buttons, in their order.
    for (int i = 0; i < 10; ++i)
        (new TsSpeedButton(this))->SetFlat(true);
    resize(250, 25);
}

void TsDBNavigator::SetHints(const QStringList& Value)
{
    FHints = Value;
    int i = 0;
    for (QObject* child : children())
        if (auto* button = qobject_cast<TsSpeedButton*>(child))
            button->setToolTip(FHints.value(i++));
}

void TsDBNavigator::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    QList<TsSpeedButton*> buttons;
    for (QObject* child : children())
        if (auto* button = qobject_cast<TsSpeedButton*>(child))
            buttons << button;
    if (buttons.isEmpty())
        return;
    const int w = width() / int(buttons.size());
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setGeometry(i * w, 0, w, height());
}
