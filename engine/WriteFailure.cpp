#include "WriteFailure.h"

#include <QtGlobal>
#include <cerrno>

namespace engine {

namespace {

constexpr int kDiskFullErrors[] = {ENOSPC, EDQUOT};

QString reason(const QString& Path, const QString& Text)
{
    return QStringLiteral(" (") + Path + QStringLiteral(" : ") + Text + u')';
}

} // namespace

bool IsDiskFullError(int Errno)
{
    for (const int error : kDiskFullErrors)
        if (Errno == error)
            return true;
    return false;
}

bool MentionsDiskFull(const QString& Text)
{
    static const QLatin1String english[] = {QLatin1String("No space left on device"), QLatin1String("Disk quota exceeded")};
    for (const QLatin1String& words : english)
        if (Text.contains(words, Qt::CaseInsensitive))
            return true;
    for (const int error : kDiskFullErrors) {
        const QString words = qt_error_string(error);
        if (!words.isEmpty() && Text.contains(words, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString WriteFailureReason(const QString& Path, int Errno)
{
    if (Errno == 0)
        return QString();
    return reason(Path, IsDiskFullError(Errno) ? QString::fromUtf16(DiskFullText) : qt_error_string(Errno));
}

QString DiskFullReason(const QString& Path, const QString& Text)
{
    return MentionsDiskFull(Text) ? reason(Path, QString::fromUtf16(DiskFullText)) : QString();
}

} // namespace engine
