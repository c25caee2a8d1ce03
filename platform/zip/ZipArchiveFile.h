#pragma once
// The zip container of an archive being written: local headers, entry data, data descriptors, the central
// directory and the end records (Zip64 where a size, an offset or the number of entries needs it), in a
// temporary file beside the archive that takes the archive's name only when it is complete. Internal to the
// zip writer.

#include "ZipError.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace archive::detail {

// What the headers say of one entry. The writer fills the first part before beginEntry(); the sizes and the
// CRC are known at endEntry().
struct ZipEntryRecord {
    QByteArray name;        // UTF-8
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
    uint32_t unixMode = 0;  // st_mode: type and permission bits
    bool stored = false;    // method 0, else deflate (8)
    bool encrypted = false; // traditional PKWARE; such an entry has a data descriptor
    bool zip64Header = false; // the local header has room for 64-bit sizes

    uint64_t offset = 0; // of the local header
    uint32_t crc = 0;
    uint64_t size = 0;           // uncompressed
    uint64_t compressedSize = 0; // the encryption header included
};

class ZipArchiveFile {
public:
    // The temporary file's name is the archive's followed by this and six random letters.
    static constexpr const char* TemporaryInfix = ".qozip-";

    ZipArchiveFile();
    ~ZipArchiveFile(); // discards the temporary file unless commit() succeeded
    ZipArchiveFile(const ZipArchiveFile&) = delete;
    ZipArchiveFile& operator=(const ZipArchiveFile&) = delete;

    // Creates the temporary file beside archivePath (whose folder must exist). A folder or another non-file at
    // archivePath fails with ErrNotSupported; an archive replaced keeps its permission bits.
    bool create(const QString& archivePath, ZipError& error);
    // Starts an entry at the current position: its local header, sizes and CRC to be filled in by endEntry().
    bool beginEntry(ZipEntryRecord& entry, ZipError& error);
    // Appends entry data.
    bool write(const void* data, size_t size, ZipError& error);
    // Completes the entry begun last: its local header's CRC and sizes, its data descriptor, its central
    // directory record. Sizes that need 64 bits in a local header without room for them fail with
    // ErrChanged (the file grew past 4 GiB while it was read).
    bool endEntry(const ZipEntryRecord& entry, ZipError& error);
    // Writes the central directory and the end records, closes the file and renames it to the archive's path.
    bool commit(ZipError& error);
    // Closes and removes the temporary file (nothing happens after a commit).
    void discard();

private:
    bool flush(ZipError& error);
    bool patch(uint64_t offset, const QByteArray& bytes, ZipError& error);

    QString FArchivePath;
    QByteArray FNativeArchive;
    QByteArray FNativeTemporary;
    int FFd = -1;
    bool FKeepMode = false;
    uint32_t FMode = 0;
    std::unique_ptr<uint8_t[]> FBuffer;
    size_t FBuffered = 0;
    uint64_t FFlushed = 0; // bytes already in the file; the buffer continues from there
    QByteArray FCentral;   // the central directory so far
    uint64_t FEntries = 0;
};

} // namespace archive::detail
