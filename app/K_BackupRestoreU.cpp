// Unit K_BackupRestoreU: restore of full backups; the job editor's restore command.
#include "FormOpeners.h"

namespace app {

void OpenRestoreTool(TDataSet& Job, QWidget* NavigatorBar)
{
    static_cast<void>(Job);
    static_cast<void>(NavigatorBar);
}

} // namespace app
