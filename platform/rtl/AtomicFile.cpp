#include "AtomicFile.h"

#include "Exceptions.h"

#include <QSaveFile>

namespace rtl {

void saveFileAtomically(const QString& FileName, const std::function<void(QIODevice&)>& Write, bool privateFile)
{
    QSaveFile file(FileName); // discards the temporary file unless committed
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
    if (privateFile && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()));
    Write(file);
    // commit() takes a failed flush of the last buffered bytes for success (a full disk would leave a cut
    // file in place): the flush is checked first, and on failure the temporary file is discarded.
    if (!file.flush() || !file.commit())
        throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, file.errorString()));
}

void saveFileAtomically(const QString& FileName, const QByteArray& Bytes, bool privateFile)
{
    saveFileAtomically(
        FileName,
        [&](QIODevice& file) {
            if (file.write(Bytes) != Bytes.size())
                throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(FileName, file.errorString()));
        },
        privateFile);
}

} // namespace rtl
