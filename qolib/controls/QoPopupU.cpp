#include "QoPopupU.h"

#include "ComponentOwners.h"
#include "PopupFormU.h"
#include "TypInfo.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QTableView>

namespace {

QSize primaryScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

// The monitor whose area holds P; nullptr when none does.
const QScreen* monitorAt(QPoint P)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().contains(P))
            return screen;
    return nullptr;
}

const QByteArray alignProperty = "Align";

// Focuses the first control of Window that takes the focus by Tab, as focusing a form does.
void focusFirstControl(QWidget* Window)
{
    for (QWidget* w = Window->nextInFocusChain(); w && w != Window; w = w->nextInFocusChain()) {
        if (w->window() == Window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(Window)) {
            w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

} // namespace

TQoPopup::TQoPopup(QObject* AOwner) : QObject(AOwner) {}

TQoPopup::~TQoPopup()
{
    if (FPopupWindow || FPopupControl)
        FormPopupClose();
}

QString TQoPopup::GetTanim() const
{
    return QStringLiteral("TQoPopup: bir formun herhangi bir kontrolünü açılır pencerede gösterir");
}

TForm* TQoPopup::PopupForm() const
{
    return FPopupWindow.data();
}

void TQoPopup::NotCloseControls(std::initializer_list<QWidget*> Controls)
{
    NotCloseControls(QList<QWidget*>(Controls));
}

void TQoPopup::NotCloseControls(const QList<QWidget*>& Controls)
{
    if (Controls.isEmpty())
        return;
    FNotCloseControls.clear();
    for (QWidget* control : Controls)
        FNotCloseControls.append(control);
}

void TQoPopup::ShowPopup(QWidget* APopupControl, QPoint APoint)
{
    try {
        showAt(APopupControl, APoint);
    } catch (...) { // NOLINT(bugprone-empty-catch): a popup that cannot show ends the call silently
    }
}

void TQoPopup::ShowPopup(QWidget* APopupControl, QWidget* APositionControl, TAlign AAlign)
{
    try {
        FPositionControl = APositionControl;
        QPoint p = ControlPositionAyarla(APopupControl, APositionControl, AAlign);
        PopupAlign = AAlign;
        p = PositionTasmaAyarla(p, APopupControl);
        showAt(APopupControl, p);
    } catch (...) { // NOLINT(bugprone-empty-catch): as above
    }
}

void TQoPopup::ShowPopupAtCell(QWidget* APopupControl, QTableView* AGrid, bool AHucreKonum)
{
    try {
        if (!APopupControl || !AGrid)
            return;
        const QPoint G = AGrid->mapToGlobal(QPoint(0, 0));
        // The cell in the grid widget's coordinates: the title row lies above it, as in the grid's client.
        const QRect C = AGrid->visualRect(AGrid->currentIndex()).translated(AGrid->viewport()->pos());
        const QPoint P = ControlPositionAyarla(APopupControl, AGrid, alBottom);
        const int A = AHucreKonum ? AGrid->rowHeight(0) : 0;
        const int ScreenHeight = primaryScreenSize().height();
        const int PopupHeight = APopupControl->height();
        int Y0 = 0;
        if (ControlPositionAlign == alBottom) {
            if (G.y() + C.top() + PopupHeight + A < ScreenHeight)
                Y0 = P.y() + A - AGrid->height();
            else
                Y0 = P.y() - AGrid->height() - PopupHeight;
        } else {
            Y0 = P.y();
            if (Y0 + C.top() + 2 * PopupHeight + A < ScreenHeight)
                Y0 += PopupHeight + A;
        }
        showAt(APopupControl, QPoint(P.x() + C.left(), C.top() + Y0));
    } catch (...) { // NOLINT(bugprone-empty-catch): as above
    }
}

void TQoPopup::showAt(QWidget* APopupControl, QPoint APoint)
{
    if (FPopupWindow) {
        FPopupWindow->close();
        if (FPopupWindow || FPopupControl)
            FormPopupClose();
    }
    if (!APopupControl)
        return;

    OldAling = ui::IsPublishedProp(APopupControl, QString::fromLatin1(alignProperty))
                   ? TAlign(ui::GetPropValue(APopupControl, QString::fromLatin1(alignProperty)).toInt())
                   : alNone;
    OldVisible = !APopupControl->isHidden();
    OldLeft = APopupControl->x();
    OldTop = APopupControl->y();
    OldWidth = APopupControl->width();
    OldHeight = APopupControl->height();
    OldParent = APopupControl->parentWidget();
    FPopupControl = APopupControl;

    // A control that is a window of its own cannot be the host's parent: it moves into the host.
    auto* host = new TPopupForm(this, APopupControl->isWindow() ? nullptr : APopupControl->window());
    FPopupWindow = host;
    host->setGeometry(QRect(APoint, APopupControl->size()));

    ui::borrowControl(APopupControl, host);
    host->layout()->addWidget(APopupControl);
    if (ui::IsPublishedProp(APopupControl, QString::fromLatin1(alignProperty)))
        ui::SetPropValue(APopupControl, QString::fromLatin1(alignProperty), QVariant::fromValue(alClient));

    if (OnPopupCreate)
        OnPopupCreate(host);

    Kapatiliyor = false;
    APopupControl->show();
    host->Show();
    if (SetFocus && FPopupWindow) {
        host->activateWindow();
        if (!host->focusWidget() || host->focusWidget()->window() != host)
            focusFirstControl(host);
    }

    const bool oldNotClose = NotClosePopup;
    NotClosePopup = true;
    try {
        if (OnPopupActive && FPopupWindow)
            OnPopupActive(host);
    } catch (...) {
        NotClosePopup = oldNotClose;
        throw;
    }
    NotClosePopup = oldNotClose;
}

void TQoPopup::HostClosing(TPopupForm* Host, TCloseAction& Action)
{
    if (OnPopupClose)
        OnPopupClose(Host, Action);
    Kapatiliyor = true;
    FormPopupClose();
}

void TQoPopup::FormPopupClose()
{
    NotClosePopup = false;
    if (QWidget* control = FPopupControl.data()) {
        ui::returnControl(control);
        FPopupControl = nullptr;
    }
    if (TPopupForm* host = FPopupWindow.data()) {
        FPopupWindow = nullptr;
        host->QoPopup = nullptr;
        if (host->InCloseHandling())
            host->deleteLater();
        else
            delete host;
    }
    FNotCloseControls.clear();
}

bool TQoPopup::CloseDecision() const
{
    const QWidget* host = FPopupWindow.data();
    const QWidget* activeControl = QApplication::focusWidget();
    const QWidget* activeForm = QApplication::activeWindow();
    bool close = false;
    if (activeControl && activeControl->window() != host)
        close = true;
    else if (activeForm && activeForm != host && !(activeForm->windowFlags() & Qt::FramelessWindowHint))
        close = true;
    else if (activeForm && activeForm == host)
        close = true;
    if (NotClosePopup)
        return false;
    const QPoint cursor = QCursor::pos();
    for (const QPointer<QWidget>& control : FNotCloseControls) {
        if (!control || control->window() != activeForm)
            continue;
        const QRect area(control->mapToGlobal(QPoint(0, 0)), control->size() + QSize(1, 1)); // edges included
        if (area.contains(cursor))
            return false;
    }
    return close;
}

QPoint TQoPopup::ControlPositionAyarla(const QWidget* APopupControl, const QWidget* APositionControl, TAlign AAlign)
{
    QPoint p = APositionControl->mapToGlobal(QPoint(0, 0));
    const QSize screen = primaryScreenSize();
    const int popupWidth = APopupControl->width();
    const int popupHeight = APopupControl->height();
    const int controlWidth = APositionControl->width();
    const int controlHeight = APositionControl->height();

    TAlign side = AAlign;
    if (side == alBottom && p.y() + popupHeight + controlHeight >= screen.height())
        side = alTop;
    if (side == alTop && p.y() - popupHeight <= 0)
        side = alBottom;
    if (side == alRight && p.x() + popupWidth + controlWidth >= screen.width())
        side = alLeft;
    if (side == alLeft && p.x() - popupWidth <= 0)
        side = alRight;
    ControlPositionAlign = side;
    switch (side) {
    case alTop: p.ry() -= popupHeight; break;
    case alBottom: p.ry() += controlHeight; break;
    case alLeft: p.rx() -= popupWidth; break;
    case alRight: p.rx() += controlWidth; break;
    default: break;
    }
    return p;
}

QPoint TQoPopup::PositionTasmaAyarla(QPoint P, const QWidget* APopupControl) const
{
    const QSize screen = primaryScreenSize();
    if (P.x() < 0 && !monitorAt(QPoint(P.x(), 0)))
        P.setX(0);
    const QScreen* monitor = monitorAt(QPoint(P.x(), 0));
    const int rightLimit = screen.width() + (monitor ? monitor->geometry().left() : 0);
    if (P.x() + APopupControl->width() > rightLimit)
        P.setX(rightLimit - APopupControl->width());
    if (P.y() < 0 && !monitorAt(QPoint(0, P.y())))
        P.setY(0);
    if (P.y() + APopupControl->height() > screen.height())
        P.setY(screen.height() - APopupControl->height());
    return P;
}
