// Unit F_FtpLogU: the upload history form.
#include "FormOpeners.h"

namespace app {

void OpenUploadHistory() {}

} // namespace app
