// Unit K_YedeklemeU: the job editor.
#include "FormOpeners.h"

namespace app {

void OpenJobEditor(const JobEditorRequest& Request) { static_cast<void>(Request); }

} // namespace app
