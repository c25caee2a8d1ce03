#include "JvBalloonHint.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>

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
    auto* balloon = new QFrame(ACtrl->window(), Qt::ToolTip | Qt::FramelessWindowHint);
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
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    layout->addWidget(header, 0, 1);
    auto* text = new QLabel(AHint, balloon);
    text->setObjectName(QStringLiteral("Text"));
    text->setWordWrap(true);
    layout->addWidget(text, 1, 1);
    balloon->adjustSize();
    balloon->move(ACtrl->mapToGlobal(QPoint(ACtrl->width() / 2, ACtrl->height())));
    balloon->show();
    FBalloon = balloon;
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
