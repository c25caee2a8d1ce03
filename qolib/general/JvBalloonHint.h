#pragma once
// TJvBalloonHint: the balloon that shows a short message at a control for a few seconds. A stand-in of
// the library's own: a small frameless tool-tip window below the control with a header, an icon and the
// text, hidden after its visible time (or by the next balloon). User-interface thread.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QFrame;
class QTimer;
class QWidget;

class TJvBalloonHint : public QObject {
    Q_OBJECT
public:
    enum TJvIconKind { ikCustom, ikNone, ikApplication, ikError, ikInformation, ikQuestion, ikWarning };
    Q_ENUM(TJvIconKind)

    explicit TJvBalloonHint(QObject* AOwner = nullptr);
    ~TJvBalloonHint() override;

    // Shows AHint with AHeader and the icon at ACtrl for VisibleTime ms, replacing a balloon still shown.
    // Nothing for a null control.
    void ActivateHint(QWidget* ACtrl, const QString& AHint, TJvIconKind AIconKind, const QString& AHeader,
                      int VisibleTime);
    // The same balloon with its top-left corner at the screen point APoint (moved only as far as it takes
    // to keep it on that point's screen), shown at once.
    void ActivateHint(QPoint APoint, const QString& AHint, TJvIconKind AIconKind, const QString& AHeader,
                      int VisibleTime);
    // Hides the balloon now.
    void CancelHint();

    // The balloon window while it is shown (nullptr otherwise), with the labels "Header" and "Text".
    QWidget* Balloon() const;

private:
    QFrame* makeBalloon(QWidget* Parent, const QString& AHint, TJvIconKind AIconKind, const QString& AHeader);
    void showBalloon(QFrame* Balloon, int VisibleTime);

    QPointer<QFrame> FBalloon;
    QTimer* FTimer;
};
