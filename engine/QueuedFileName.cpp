#include "QueuedFileName.h"

#include "Encoding.h"

#include <QByteArray>

namespace engine {

namespace {

constexpr char16_t kMark = u'%';

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

} // namespace

QString StoredFileName(const QString& Name)
{
    if (rtl::isCp1254(Name) && !Name.startsWith(kMark))
        return Name;
    QString stored(1, kMark);
    for (qsizetype i = 0; i < Name.size(); ++i) {
        // A surrogate pair is one character.
        const qsizetype length = Name.at(i).isHighSurrogate() && i + 1 < Name.size() && Name.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView character = QStringView(Name).mid(i, length);
        i += length - 1;
        if (character != QStringView(u"%") && rtl::isCp1254(character)) {
            stored += character;
            continue;
        }
        for (const char byte : rtl::toGeneralizedUtf8(character))
            stored += u'%' + QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper();
    }
    return stored;
}

QString RealFileName(const QString& Stored)
{
    if (!Stored.startsWith(kMark))
        return Stored;
    // The kept characters and the escaped bytes, all as UTF-8, decoded at once.
    QByteArray bytes;
    for (qsizetype i = 1; i < Stored.size(); ++i) {
        if (Stored.at(i) == kMark && i + 2 < Stored.size() && isHexDigit(Stored.at(i + 1)) &&
            isHexDigit(Stored.at(i + 2))) {
            bytes += char(QStringView(Stored).mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            bytes += rtl::toGeneralizedUtf8(QStringView(Stored).mid(i, 1));
        }
    }
    return rtl::fromGeneralizedUtf8(bytes);
}

} // namespace engine
