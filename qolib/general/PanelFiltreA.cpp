#include "PanelFiltreA.h"

#include "QoGenelControls.h"

#include <QLabel>
#include <QVBoxLayout>

TPanelFiltreA::TPanelFiltreA(QWidget* AOwner, TQoGenelCmp* QoGenelA) : QFrame(AOwner), QoGenel(QoGenelA)
{
    hide();
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    resize(300, 74);

    Label1 = new QLabel(this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setMinimumHeight(40);
    QFont font = Label1->font();
    font.setPointSize(14);
    Label1->setFont(font);
    // The form is disabled while the panel shows; the message must not turn grey with it.
    QPalette palette = Label1->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, QColor(0, 0, 128));
    Label1->setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(Label1);

    setAutoFillBackground(true);
    if (QoGenel)
        qo::PanelBackground({this});
}
