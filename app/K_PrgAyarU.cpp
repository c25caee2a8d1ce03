// Unit K_PrgAyarU: the program settings editor.
#include "FormOpeners.h"

namespace app {

void OpenProgramSettings() {}

} // namespace app
