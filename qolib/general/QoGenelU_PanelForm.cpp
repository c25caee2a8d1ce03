// TQoGenelCmp: a panel shown as a modal dialog or as a popup next to a control.
#include "QoGenelU.h"

#include "Align.h"
#include "Buttons.h"
#include "ComponentOwners.h"
#include "DialogParent.h"
#include "Forms.h"
#include "K_PanelPopupFormU.h"
#include "QOFormHeader.h"
#include "TypInfo.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int extraWidth = 5;
constexpr int extraHeight = 10;

// Sets the control's published Align when it has one.
void setAlign(QWidget* Control, TAlign Value)
{
    if (ui::IsPublishedProp(Control, QStringLiteral("Align")))
        ui::SetPropValue(Control, QStringLiteral("Align"), QVariant::fromValue(Value));
}

// Centres Window on the screen its parent is on (else the primary screen).
void centreOnScreen(QWidget* Window)
{
    QScreen* screen = Window->parentWidget() ? Window->parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = Window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    Window->move(frame.topLeft());
}

// The unit's current popup form.
QPointer<TK_PanelPopupFormF>& currentPanelPopup()
{
    static QPointer<TK_PanelPopupFormF> popup;
    return popup;
}

// The popup's top-left: under the control, kept inside the work area of the control's screen, above the
// control when it would cover it.
QPoint popupPlace(const QWidget* Popup, const QWidget* Control)
{
    const QPoint p = Control->mapToGlobal(QPoint(0, 0));
    const int controlBottom = p.y() + Control->height();
    int left = p.x();
    int top = controlBottom + 1;
    QScreen* screen = QGuiApplication::screenAt(p + QPoint(Control->width() / 2, Control->height() / 2));
    if (!screen)
        screen = Control->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    if (left + Popup->width() > areaRight)
        left = areaRight - Popup->width() - 10;
    if (top + Popup->height() > areaBottom)
        top = areaBottom - Popup->height() - 10;
    if (top <= controlBottom && top + Popup->height() >= controlBottom)
        top = p.y() - Popup->height() - 1;
    return {left, top};
}

} // namespace

TK_PanelPopupFormF* TQoGenelCmp::PanelPopupForm() const
{
    return currentPanelPopup().data();
}

void TQoGenelCmp::PanelPopupGoster(QWidget* Panel, QWidget* PositionComp, const QString& Title, bool ShowTitle,
                                   bool ActivateForm)
{
    if (!Panel || !PositionComp)
        return;
    auto* popup = new TK_PanelPopupFormF(this);
    // Qt-parented to the window that runs, so that it gets input over a modal form.
    popup->setParent(qo::dialogParent(), popup->windowFlags());
    currentPanelPopup() = popup;
    TQOFormHeader* header = popup->QOFormHeader1;
    header->setVisible(ShowTitle);
    popup->ExTsPanel = Panel;
    popup->ExTsPanelOldParent = Panel->parentWidget();
    ui::borrowControl(Panel, popup);
    // The panel's form freed while it shows: the popup closes, and frees the panel that has no home left.
    if (QWidget* home = popup->ExTsPanelOldParent)
        QObject::connect(home, &QObject::destroyed, popup, [popup] { ui::PostClose(popup); });
    setAlign(Panel, alNone);
    Panel->move(0, ShowTitle ? header->height() + 1 : 1);
    Panel->show();
    header->SetAlign(alNone);
    header->setGeometry(0, 0, Panel->width(), header->height());
    header->SetTitle(Title);
    popup->resize(Panel->width(), Panel->y() + Panel->height()); // sized to its contents
    popup->move(popupPlace(popup, PositionComp));
    if (ActivateForm) {
        popup->Show();
        popup->activateWindow();
    } else {
        popup->setAttribute(Qt::WA_ShowWithoutActivating);
        popup->Show();
    }
    ThemeControlRefresh(qobject_cast<QWidget*>(ui::ownerOf(Panel)));
}

int TQoGenelCmp::PanelFormGoster(QWidget* Panel, const QString& Title, bool OldWH, bool FormHeaderVisible,
                                 bool AInvaliDate)
{
    if (!Panel)
        return mrNone;
    const QSize oldSize = Panel->size();

    // Owned by nobody (the application); Qt-parented to the window that runs, so that it gets input
    // while a modal form is open.
    auto dialog = std::make_unique<TForm>();
    ui::setRecordedOwner(dialog.get(), nullptr);
    dialog->setParent(qo::dialogParent(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                              | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    if (TForm* main = ui::MainForm())
        dialog->SetCaption(main->Caption());

    auto* layout = new QVBoxLayout(dialog.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new TQOFormHeader(dialog.get());
    header->SetAlign(alTop);
    header->SetTitle(Title);
    if (GetTarvexVersion() == 9) {
        header->SetStartColor(0x8D4C00);
        header->SetEndColor(0xF0F0F0);
        TFontRecord font = header->TitleFont();
        font.Color = clWhite;
        header->SetTitleFont(font);
    }
    if (!FormHeaderVisible) {
        header->setFixedHeight(0);
        header->hide();
    }
    layout->addWidget(header);
    const int headerHeight = header->height();

    // The client's extra room lies right of and below the panel, so that the panel shows at its own size and
    // takes back afterwards the size it showed.
    auto* room = new QVBoxLayout;
    room->setContentsMargins(0, 0, extraWidth, extraHeight);
    layout->addLayout(room, 1);
    ui::borrowControl(Panel, dialog.get());
    room->addWidget(Panel, 1);
    setAlign(Panel, alClient);
    Panel->show();

    // Esc cancels through this button; it takes no focus and no room: it is never seen.
    auto* cancel = new TButton(dialog.get());
    cancel->setObjectName(QStringLiteral("PanelFormCancel"));
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
    cancel->setFocusPolicy(Qt::NoFocus);
    cancel->setGeometry(0, 0, 0, 0);

    dialog->resize(oldSize.width() + extraWidth, headerHeight + oldSize.height() + extraHeight);
    centreOnScreen(dialog.get());
    ControlDilYukle(dialog.get());
    const int result = dialog->ShowModal();

    const QSize client = dialog->size();
    room->removeWidget(Panel);
    ui::returnControl(Panel);
    Panel->hide();
    if (OldWH)
        Panel->resize(oldSize);
    else
        Panel->resize(client.width() - extraWidth, client.height() - headerHeight - extraHeight);
    setAlign(Panel, alNone);
    const QPointer<QWidget> panel(Panel); // a panel whose form was freed meanwhile goes with the dialog
    dialog.reset();

    if (AInvaliDate && panel)
        ThemeControlRefresh(qobject_cast<QWidget*>(ui::ownerOf(panel)));
    return result;
}
