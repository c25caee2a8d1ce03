#include "ProgramIdentity.h"

#include "ProgramVersion.h"

#include <QStringList>

namespace app {

QString ApplicationTitle()
{
    return QString::fromUtf16(kCompanyName) + u' ' + QString::fromUtf16(kProgramName);
}

QString VersionTextOf(const QString& Version)
{
    const QStringList parts = Version.split(u'.');
    QString text = QStringLiteral("s") + QString::number(parts.value(0).toInt());
    const int count = parts.size() > 3 ? 4 : 3;
    for (int i = 1; i < count; ++i)
        text += u'.' + QStringLiteral("%1").arg(parts.value(i).toInt(), 2, 10, QLatin1Char('0'));
    return text;
}

QString VersionText()
{
    // The project version holds the fourth component when the project names one.
    return VersionTextOf(QStringLiteral(QO_PROGRAM_VERSION));
}

} // namespace app
