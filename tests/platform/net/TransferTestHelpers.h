#pragma once
// What the tests of the file-transfer clients share: reproducible file contents, their MD5, and a record of
// the transfer events.

#include "TransferEvents.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QRandomGenerator>

namespace transfer_test {

inline QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QList<quint32> words((size + 3) / 4);
    QRandomGenerator(seed).fillRange(words.data(), words.size());
    return QByteArray(reinterpret_cast<const char*>(words.constData()), size);
}

inline QByteArray md5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

// Records the transfer events of one transfer.
struct EventLog {
    QList<qint64> begins;
    QList<qint64> progress;
    int ends = 0;

    net::TransferEvents events()
    {
        net::TransferEvents e;
        e.onBegin = [this](qint64 total) { begins << total; };
        e.onProgress = [this](qint64 done) { progress << done; };
        e.onEnd = [this] { ++ends; };
        return e;
    }
};

} // namespace transfer_test
