#pragma once
// Windows shown over a modal window. While QDialog::exec() runs, a top-level window without a Qt parent
// gets no input (keys and clicks go nowhere), so every window the library shows is Qt-parented through
// dialogParent(). User-interface thread.

class QDialog;
class QWidget;

namespace qo {

// The parent of a new window: the modal window that runs, else the active window; nullptr when there
// is neither.
QWidget* dialogParent();

// Makes Esc do nothing on Dialog (a dialog without a Cancel button answers nothing to it).
void ignoreEscapeKey(QDialog& Dialog);

} // namespace qo
