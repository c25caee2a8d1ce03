#include "SafeLinks.h"

#include "QoGenelSystem.h"

#include <QUrl>

namespace qo {

namespace {

ShellExecSeam& seam()
{
    static ShellExecSeam s;
    return s;
}

} // namespace

bool OpenSafeLink(const QString& Url)
{
    const QString scheme = QUrl(Url.trimmed()).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return false;
    if (seam())
        return seam()(Url.trimmed(), QString());
    return ShellExec(Url.trimmed(), QString());
}

ShellExecSeam setShellExecSeam(ShellExecSeam Seam)
{
    return std::exchange(seam(), std::move(Seam));
}

} // namespace qo
