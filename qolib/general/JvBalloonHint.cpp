#include "JvBalloonHint.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include <algorithm>

TJvBalloonHint::TJvBalloonHint(QObject* AOwner) : QObject(AOwner), FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TJvBalloonHint::CancelHint);
}

TJvBalloonHint::~TJvBalloonHint()
{
    CancelHint();
}

void TJvBalloonHint::ActivateHint(QWidget* ACtrl, const QString& AHint, TJvIconKind AIconKind, const QString& AHeader,
                                  int VisibleTime)
{
    CancelHint();
    if (!ACtrl)
        return;
    QFrame* balloon = makeBalloon(ACtrl->window(), AHint, AIconKind, AHeader);
    balloon->move(ACtrl->mapToGlobal(QPoint(ACtrl->width() / 2, ACtrl->height())));
    showBalloon(balloon, VisibleTime);
}

void TJvBalloonHint::ActivateHint(QPoint APoint, const QString& AHint, TJvIconKind AIconKind, const QString& AHeader,
                                  int VisibleTime)
{
    CancelHint();
    QFrame* balloon = makeBalloon(nullptr, AHint, AIconKind, AHeader);
    QPoint corner = APoint;
    if (const QScreen* screen = QGuiApplication::screenAt(APoint)) {
        const QRect area = screen->geometry();
        corner.setX(std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() + 1 - balloon->width())));
        corner.setY(std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() + 1 - balloon->height())));
    }
    balloon->move(corner);
    showBalloon(balloon, VisibleTime);
}

QFrame* TJvBalloonHint::makeBalloon(QWidget* Parent, const QString& AHint, TJvIconKind AIconKind, const QString& AHeader)
{
    auto* balloon = new QFrame(Parent, Qt::ToolTip | Qt::FramelessWindowHint);
    balloon->setObjectName(QStringLiteral("BalloonHint"));
    balloon->setAttribute(Qt::WA_DeleteOnClose);
    balloon->setAttribute(Qt::WA_ShowWithoutActivating);
    balloon->setFrameShape(QFrame::Box);
    auto* layout = new QGridLayout(balloon);
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    switch (AIconKind) {
    case ikError: pixmap = QStyle::SP_MessageBoxCritical; break;
    case ikQuestion: pixmap = QStyle::SP_MessageBoxQuestion; break;
    case ikWarning: pixmap = QStyle::SP_MessageBoxWarning; break;
    default: break;
    }
    if (AIconKind != ikNone && AIconKind != ikCustom) {
        auto* icon = new QLabel(balloon);
        icon->setPixmap(QApplication::style()->standardIcon(pixmap).pixmap(16, 16));
        layout->addWidget(icon, 0, 0);
    }
    auto* header = new QLabel(AHeader, balloon);
    header->setObjectName(QStringLiteral("Header"));
    header->setVisible(!AHeader.isEmpty());
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    layout->addWidget(header, 0, 1);
    auto* text = new QLabel(AHint, balloon);
    text->setObjectName(QStringLiteral("Text"));
    text->setWordWrap(true);
    layout->addWidget(text, 1, 1);
    balloon->adjustSize();
    return balloon;
}

void TJvBalloonHint::showBalloon(QFrame* Balloon, int VisibleTime)
{
    Balloon->show();
    FBalloon = Balloon;
    FTimer->start(std::max(VisibleTime, 0));
}

void TJvBalloonHint::CancelHint()
{
    FTimer->stop();
    if (FBalloon)
        FBalloon->close();
    FBalloon = nullptr;
}

QWidget* TJvBalloonHint::Balloon() const
{
    return FBalloon.data();
}
