#pragma once
// TsBitBtnQO: the bitmap button of the program's forms. It ignores a click that follows the last
// accepted one within 500 ms, whichever way the click comes (mouse, Space, Enter on a Default button,
// click() or animateClick() from code). User-interface thread.

#include "Buttons.h"

#include <QAction>
#include <QPointer>
#include <cstdint>
#include <functional>

class TsBitBtnQO : public TsBitBtn {
    Q_OBJECT
    Q_PROPERTY(QString About READ About WRITE SetAbout)
    Q_PROPERTY(QAction* Action READ Action WRITE SetAction)
public:
    Q_INVOKABLE explicit TsBitBtnQO(QWidget* AOwner = nullptr);

    // The millisecond tick the guard measures with: GetTickCount (DateUtils.h), a monotonic counter that
    // wraps at 2^32. Sets the program's tick source (SetTickSource) to Source; nullptr restores the system's.
    static void SetTickSource(std::function<std::uint32_t()> Source);

    QString About() const { return QStringLiteral("s1.02"); }
    void SetAbout(const QString&) {}
    Q_INVOKABLE QString GetTanim() const;

    // An action the button triggers and follows (caption, hint, enabled, visible); the button keeps
    // its own image list and image index. The button does not own it.
    QAction* Action() const { return FAction.data(); }
    void SetAction(QAction* Value);

protected:
    // The one step every click passes: accepts the click (and returns true) when at least 500 ms,
    // measured as an unsigned 32-bit difference, passed since the last accepted one.
    virtual bool Click();
    // Qt runs this on every click before it signals clicked(); a refused click signals nothing.
    void nextCheckState() override;
    // The action's properties changed: caption, hint, enabled and visible follow; the image does not.
    virtual void ActionChange();

    std::uint32_t LatestClickTime = 0;

private:
    QPointer<QAction> FAction;
    QMetaObject::Connection FActionChanged;
};
