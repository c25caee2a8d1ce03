// Unit F_YedekLogU: the backup history form.
#include "FormOpeners.h"

namespace app {

void OpenBackupHistory() {}

} // namespace app
