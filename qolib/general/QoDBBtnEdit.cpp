#include "QoDBBtnEdit.h"

#include "TextClasses.h"

namespace {

// The form translation translates the button's hint.
[[maybe_unused]] const bool textsRegistered =
    ui::RegisterTextClass(TQoDBBtnEdit::staticMetaObject, {.Texts = [](QObject* Obj, ui::TTextVisitor& Visitor) {
                              Visitor.Text(static_cast<TQoDBBtnEdit*>(Obj)->EditButton(), "toolTip");
                          }});

} // namespace

TQoDBBtnEdit::TQoDBBtnEdit(QWidget* AOwner) : QLineEdit(AOwner), FButton(new QToolButton(this)) {}
