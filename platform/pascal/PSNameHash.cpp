#include "PSNameHash.h"

#include "Encoding.h"

qint32 PSNameHash(const QString& Name)
{
    quint32 hash = 0;
    for (char c : rtl::toCp1254(Name)) {
        quint8 byte = quint8(c);
        if (byte >= 'a' && byte <= 'z')
            byte = quint8(byte - 'a' + 'A');
        hash = ((hash << 7) | (hash >> 25)) + byte;
    }
    return qint32(hash);
}
