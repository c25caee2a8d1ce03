#include "UrlPath.h"

#include <QRegularExpression>
#include <QUrl>

namespace net {

QByteArray percentEncodedPath(const QString& path, bool backslashSeparates)
{
    static const QRegularExpression slashes(QStringLiteral("[/\\\\]"));
    const QStringList segments = backslashSeparates ? path.split(slashes) : path.split(QLatin1Char('/'));
    QByteArray encoded;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0)
            encoded += '/';
        encoded += QUrl::toPercentEncoding(segments[i]);
    }
    return encoded;
}

} // namespace net
