// Unit K_UpgradeU: import from the previous version.
#include "FormOpeners.h"

namespace app {

void OpenUpgrade() {}

} // namespace app
