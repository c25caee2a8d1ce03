#include "LocalDatabaseFile.h"

#include "ExecutablePath.h"
#include "SysUtils.h"

namespace engine {

QString DeliveredDatabaseFile()
{
    return ExtractFilePath(qo::executablePath()) + QStringLiteral("Template/KORVANIS.FDB");
}

} // namespace engine
