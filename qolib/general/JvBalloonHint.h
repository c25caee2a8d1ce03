#pragma once
// TJvBalloonHint: the balloon that shows a short message at a control for a few seconds. A stand-in of
// the library's own: a small frameless tool-tip window below the control with a header, an icon and the
// text, hidden after its visible time (or by the next balloon). User-interface thread.

#include <QObject>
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
    // Hides the balloon now.
    void CancelHint();

    // The balloon window while it is shown (nullptr otherwise), with the labels "Header" and "Text".
    QWidget* Balloon() const;

private:
    QPointer<QFrame> FBalloon;
    QTimer* FTimer;
};
