#pragma once
// What a user sees of a window, checked control by control: the window lies within its screen's available
// area (else each control beyond it is named too), every visible text shows whole (the advance of its font
// fits the room the style gives it, a push button's text with the style's margins, or it is elided and its
// tooltip holds the whole text), no control overlaps a visible sibling or lies outside its parent, every
// button shows a text or a picture, the window is at least its layout's minimum size, and no text is one of
// Qt's English button or dialog texts. Each fault is one line naming the window, the control and what is wrong. User-interface thread.

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace display_checks {

// The faults of Window as it is on screen now.
QStringList faultsOf(QWidget* Window);

// The faults of one check alone, for the tests of the checks themselves.
QStringList textFaults(QWidget* Window);
QStringList placementFaults(QWidget* Window);
QStringList buttonFaults(QWidget* Window);
QStringList sizeFaults(QWidget* Window);
QStringList screenFaults(QWidget* Window);
QStringList languageFaults(QWidget* Window);

// Where the controls a form places stand in Window now (each in its parent), for arrangementFaults.
using Places = QHash<const QWidget*, QRect>;
Places placesOf(QWidget* Window);
// The controls of Window that drifted apart since Before (the window was enlarged): a control whose room
// above it (to the nearest control above it in its parent, or to its parent's top) grew by more than
// kDriftLimit pixels while that control did not grow, as if its layout spread its rows over the new room.
constexpr int kDriftLimit = 30;
QStringList arrangementFaults(QWidget* Window, const Places& Before);

// Each named control (object name, letter case ignored) exists in Window, is visible and has a non-zero
// size; one fault per control that does not.
QStringList missingControls(QWidget* Window, const QStringList& Names);

// A short path of a widget for fault lines: its class and object name, and its parents' names up to
// the window.
QString describe(const QWidget* Widget);

} // namespace display_checks
