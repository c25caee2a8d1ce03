// Unit K_ServerU: the server editor.
#include "FormOpeners.h"

namespace app {

void OpenServerEditor() {}

} // namespace app
