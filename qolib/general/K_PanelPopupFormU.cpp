#include "K_PanelPopupFormU.h"

#include "ActnList.h"
#include "Application.h"
#include "ComponentOwners.h"
#include "QOFormHeader.h"

#include <QAction>
#include <QKeyEvent>

TK_PanelPopupFormF::TK_PanelPopupFormF(QObject* AOwner) : TForm(AOwner)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(355, 113);

    QOFormHeader1 = new TQOFormHeader(this);
    QOFormHeader1->setObjectName(QStringLiteral("QOFormHeader1"));
    QOFormHeader1->setGeometry(0, 0, width(), 31);
    QOFormHeader1->setFrameStyle(QFrame::Panel | QFrame::Sunken); // a lowered bevel of width 2
    QOFormHeader1->setLineWidth(2);
    // Tahoma bold, 19 pixels high at 96 dots per inch, in RGB(36, 44, 53).
    QOFormHeader1->SetTitleFont({QStringLiteral("Tahoma"), 14, TColor(0x352C24), fsBold});

    ActionList1 = new TActionList(this);
    ActionList1->setObjectName(QStringLiteral("ActionList1"));
    Kapat = ActionList1->NewAction(QStringLiteral("Kapat"), QStringLiteral("Kapat"));
    Kapat->setShortcut(QKeySequence(Qt::Key_Escape));
    Kapat->setShortcutContext(Qt::WindowShortcut);
    addAction(Kapat);
    ui::Connect(Kapat, &QAction::triggered, this, [this] { KapatExecute(Kapat); });

    OnClose = [this](QObject* Sender, TCloseAction& Action) { FormClose(Sender, Action); };
}

void TK_PanelPopupFormF::KapatExecute(QObject*)
{
    Close();
}

void TK_PanelPopupFormF::FormClose(QObject*, TCloseAction& Action)
{
    if (Closed)
        return;
    Closed = true;
    if (ExTsPanel) {
        ExTsPanel->hide();
        ui::returnControl(ExTsPanel);
    }
    // Its one panel is back: nothing is left to show.
    Action = caFree;
}

bool TK_PanelPopupFormF::event(QEvent* Event)
{
    if (Event->type() == QEvent::WindowDeactivate)
        ui::PostClose(this); // a click elsewhere dismisses it
    return TForm::event(Event);
}

void TK_PanelPopupFormF::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Escape && !(Event->modifiers() & ~Qt::KeypadModifier)) {
        Event->accept();
        Kapat->trigger();
        return;
    }
    TForm::keyPressEvent(Event);
}
