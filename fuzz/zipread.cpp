// The zip reader over any archive bytes: the listing, then a safe extraction into a fresh folder of the work
// folder. Besides a crash or a sanitizer report, a finding is any file written outside that folder, or any
// file written when an entry name leaves the folder or names a symbolic link.
//
// Input: an options byte (bit 0: without folder names; bit 1: with the password "p"), then the archive.

#include "FuzzSupport.h"

#include "ZipReader.h"

#include <QDir>
#include <QDirIterator>
#include <cstdlib>

namespace {

constexpr size_t kMaxZipInput = 65536;

qsizetype zipreadFilesBelow(const QString& root)
{
    qsizetype count = 0;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxZipInput)
        return 0;
    fuzz::Input in(data, size);
    const quint8 options = in.byte();
    const QByteArray bytes = in.rest();
    archive::ZipReader reader;
    if (!reader.openBytes(bytes))
        return 0;
    bool refused = false;
    for (const archive::ZipEntryInfo& entry : reader.entries()) {
        if (!archive::isSafeEntryName(entry.name) || entry.symlink)
            refused = true;
    }
    // Entries whose data would take long to inflate are left out: slow, not faulty.
    qint64 total = 0;
    for (const archive::ZipEntryInfo& entry : reader.entries())
        total += entry.size;
    if (total > 16 * 1024 * 1024)
        return 0;

    const QString work = fuzz::workFolder() + QStringLiteral("/zip");
    QDir(work).removeRecursively();
    QDir().mkpath(work + QStringLiteral("/out"));
    archive::ZipExtractOptions extract;
    extract.useFolderNames = !(options & 1);
    if (options & 2)
        extract.password = QStringLiteral("p");
    const bool ok = reader.extract(work + QStringLiteral("/out/in"), extract);
    const qsizetype outside = zipreadFilesBelow(work) - zipreadFilesBelow(work + QStringLiteral("/out/in"));
    if (outside != 0 || (refused && (ok || zipreadFilesBelow(work) != 0)))
        std::abort();
    QDir(work).removeRecursively();
    return 0;
}
