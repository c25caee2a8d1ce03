#include "QoQuickHelpBtn.h"

#include "TextClasses.h"

namespace {

// The form translation translates the help text's lines and the title.
[[maybe_unused]] const bool textsRegistered =
    ui::RegisterTextClass(TQoQuickHelpBtn::staticMetaObject, {.Texts = [](QObject* Obj, ui::TTextVisitor& Visitor) {
                              Visitor.List(Obj, "Qo_HtmlStrings");
                              Visitor.Text(Obj, "Qo_Title");
                          }});

} // namespace

TQoQuickHelpBtn::TQoQuickHelpBtn(QWidget* AOwner) : QToolButton(AOwner) {}
