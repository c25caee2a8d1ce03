#include "ZipArchiveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archive::detail {

namespace {

constexpr size_t BufferSize = 512 * 1024;
constexpr uint64_t Max16 = 0xFFFF;
constexpr uint64_t Max32 = 0xFFFFFFFF;
constexpr uint16_t MadeBy = 63 | (3 << 8); // zip format version 6.3, Unix attributes
constexpr uint16_t NeedsStored = 10;
constexpr uint16_t NeedsDeflateOrEncryption = 20;
constexpr uint16_t NeedsZip64 = 45;
constexpr uint16_t FlagEncrypted = 0x0001;
constexpr uint16_t FlagDataDescriptor = 0x0008;
constexpr uint16_t FlagUtf8 = 0x0800;
constexpr uint16_t Zip64ExtraId = 0x0001;

void put16(QByteArray& out, uint64_t value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}
void put32(QByteArray& out, uint64_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, (value >> 16) & 0xFFFF);
}
void put64(QByteArray& out, uint64_t value)
{
    put32(out, value & Max32);
    put32(out, value >> 32);
}

bool isAscii(const QByteArray& name)
{
    for (const char c : name)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

uint16_t versionNeeded(const ZipEntryRecord& entry, bool zip64)
{
    if (zip64)
        return NeedsZip64;
    return entry.stored && !entry.encrypted ? NeedsStored : NeedsDeflateOrEncryption;
}

uint16_t flagsOf(const ZipEntryRecord& entry)
{
    uint16_t flags = entry.encrypted ? (FlagEncrypted | FlagDataDescriptor) : 0;
    if (!isAscii(entry.name))
        flags |= FlagUtf8;
    return flags;
}

// Writes all of size bytes at the file's position (offset < 0) or at offset.
int writeAll(int fd, const uint8_t* data, size_t size, int64_t offset = -1)
{
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        size -= size_t(n);
        if (offset >= 0)
            offset += n;
    }
    return 0;
}

QString randomLetters(int count)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return text;
}

} // namespace

ZipArchiveFile::ZipArchiveFile() = default;

ZipArchiveFile::~ZipArchiveFile()
{
    discard();
}

bool ZipArchiveFile::create(const QString& archivePath, ZipError& error)
{
    FArchivePath = QFileInfo(archivePath).absoluteFilePath();
    FNativeArchive = QFile::encodeName(FArchivePath);
    struct stat st {};
    if (::stat(FNativeArchive.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            error = {ErrNotSupported, 0, {}};
            return false;
        }
        FKeepMode = true;
        FMode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        error = {ErrRead, errno, {}};
        return false;
    }
    for (int attempt = 0; FFd < 0; ++attempt) {
        FNativeTemporary = FNativeArchive + TemporaryInfix + QFile::encodeName(randomLetters(6));
        FFd = ::open(FNativeTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (FFd < 0 && (errno != EEXIST || attempt >= 100)) {
            error = {ErrTempOpen, errno, {}};
            FNativeTemporary.clear();
            return false;
        }
    }
    FBuffer = std::make_unique<uint8_t[]>(BufferSize);
    return true;
}

bool ZipArchiveFile::flush(ZipError& error)
{
    if (FBuffered == 0)
        return true;
    if (const int e = writeAll(FFd, FBuffer.get(), FBuffered)) {
        error = {ErrWrite, e, {}};
        return false;
    }
    FFlushed += FBuffered;
    FBuffered = 0;
    return true;
}

bool ZipArchiveFile::write(const void* data, size_t size, ZipError& error)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (FBuffered + size <= BufferSize) {
        std::memcpy(FBuffer.get() + FBuffered, bytes, size);
        FBuffered += size;
        return true;
    }
    if (!flush(error))
        return false;
    if (size < BufferSize) {
        std::memcpy(FBuffer.get(), bytes, size);
        FBuffered = size;
        return true;
    }
    if (const int e = writeAll(FFd, bytes, size)) {
        error = {ErrWrite, e, {}};
        return false;
    }
    FFlushed += size;
    return true;
}

bool ZipArchiveFile::patch(uint64_t offset, const QByteArray& bytes, ZipError& error)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    size_t size = size_t(bytes.size());
    // The part already in the file is rewritten there, the rest in the buffer.
    if (offset < FFlushed) {
        const size_t inFile = size_t(std::min<uint64_t>(size, FFlushed - offset));
        if (const int e = writeAll(FFd, data, inFile, int64_t(offset))) {
            error = {ErrWrite, e, {}};
            return false;
        }
        data += inFile;
        size -= inFile;
        offset += inFile;
    }
    if (size > 0)
        std::memcpy(FBuffer.get() + (offset - FFlushed), data, size);
    return true;
}

bool ZipArchiveFile::beginEntry(ZipEntryRecord& entry, ZipError& error)
{
    entry.offset = FFlushed + FBuffered;
    QByteArray header;
    header.reserve(30 + entry.name.size() + 20);
    put32(header, 0x04034b50);
    put16(header, versionNeeded(entry, entry.zip64Header));
    put16(header, flagsOf(entry));
    put16(header, entry.stored ? 0 : 8);
    put16(header, entry.dosTime);
    put16(header, entry.dosDate);
    put32(header, 0); // CRC, sizes: filled in by endEntry()
    put32(header, entry.zip64Header ? Max32 : 0);
    put32(header, entry.zip64Header ? Max32 : 0);
    put16(header, uint64_t(entry.name.size()));
    put16(header, entry.zip64Header ? 20 : 0);
    header.append(entry.name);
    if (entry.zip64Header) {
        put16(header, Zip64ExtraId);
        put16(header, 16);
        put64(header, 0);
        put64(header, 0);
    }
    return write(header.constData(), size_t(header.size()), error);
}

bool ZipArchiveFile::endEntry(const ZipEntryRecord& entry, ZipError& error)
{
    const bool large = entry.size >= Max32 || entry.compressedSize >= Max32;
    if (large && !entry.zip64Header) {
        error = {ErrChanged, 0, {}};
        return false;
    }
    QByteArray crc;
    put32(crc, entry.crc);
    if (!patch(entry.offset + 14, crc, error))
        return false;
    QByteArray sizes;
    if (entry.zip64Header) {
        put64(sizes, entry.size);
        put64(sizes, entry.compressedSize);
        if (!patch(entry.offset + 30 + uint64_t(entry.name.size()) + 4, sizes, error))
            return false;
    } else {
        put32(sizes, entry.compressedSize);
        put32(sizes, entry.size);
        if (!patch(entry.offset + 18, sizes, error))
            return false;
    }
    if (entry.encrypted) {
        QByteArray descriptor;
        put32(descriptor, 0x08074b50);
        put32(descriptor, entry.crc);
        if (entry.zip64Header) {
            put64(descriptor, entry.compressedSize);
            put64(descriptor, entry.size);
        } else {
            put32(descriptor, entry.compressedSize);
            put32(descriptor, entry.size);
        }
        if (!write(descriptor.constData(), size_t(descriptor.size()), error))
            return false;
    }

    // The central directory record: 64-bit values only where the 32-bit field cannot hold them.
    QByteArray extra;
    if (entry.size >= Max32)
        put64(extra, entry.size);
    if (entry.compressedSize >= Max32)
        put64(extra, entry.compressedSize);
    if (entry.offset >= Max32)
        put64(extra, entry.offset);
    if (!extra.isEmpty()) {
        QByteArray field;
        put16(field, Zip64ExtraId);
        put16(field, uint64_t(extra.size()));
        extra.prepend(field);
    }
    QByteArray& c = FCentral;
    put32(c, 0x02014b50);
    put16(c, MadeBy);
    put16(c, versionNeeded(entry, entry.zip64Header || !extra.isEmpty()));
    put16(c, flagsOf(entry));
    put16(c, entry.stored ? 0 : 8);
    put16(c, entry.dosTime);
    put16(c, entry.dosDate);
    put32(c, entry.crc);
    put32(c, std::min(entry.compressedSize, Max32));
    put32(c, std::min(entry.size, Max32));
    put16(c, uint64_t(entry.name.size()));
    put16(c, uint64_t(extra.size()));
    put16(c, 0); // comment
    put16(c, 0); // disk
    put16(c, 0); // internal attributes
    // The Unix mode above, the MS-DOS attributes below: a folder carries the directory bit for readers that
    // look only there.
    put32(c, uint64_t(entry.unixMode & 0xFFFF) << 16 | (S_ISDIR(entry.unixMode) ? 0x10u : 0u));
    put32(c, std::min(entry.offset, Max32));
    c.append(entry.name);
    c.append(extra);
    ++FEntries;
    return true;
}

bool ZipArchiveFile::commit(ZipError& error)
{
    const uint64_t centralOffset = FFlushed + FBuffered;
    const uint64_t centralSize = uint64_t(FCentral.size());
    QByteArray end;
    if (FEntries >= Max16 || centralSize >= Max32 || centralOffset >= Max32) {
        const uint64_t recordOffset = centralOffset + centralSize;
        put32(end, 0x06064b50);
        put64(end, 44);
        put16(end, MadeBy);
        put16(end, NeedsZip64);
        put32(end, 0);
        put32(end, 0);
        put64(end, FEntries);
        put64(end, FEntries);
        put64(end, centralSize);
        put64(end, centralOffset);
        put32(end, 0x07064b50);
        put32(end, 0);
        put64(end, recordOffset);
        put32(end, 1);
    }
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, std::min(FEntries, Max16));
    put16(end, std::min(FEntries, Max16));
    put32(end, std::min(centralSize, Max32));
    put32(end, std::min(centralOffset, Max32));
    put16(end, 0);
    if (!write(FCentral.constData(), size_t(FCentral.size()), error) ||
        !write(end.constData(), size_t(end.size()), error) || !flush(error))
        return false;
    if (FKeepMode && ::fchmod(FFd, FMode) != 0) {
        error = {ErrClose, errno, {}};
        return false;
    }
    const int fd = FFd;
    FFd = -1;
    if (::close(fd) != 0) {
        error = {ErrClose, errno, {}};
        return false;
    }
    if (::rename(FNativeTemporary.constData(), FNativeArchive.constData()) != 0) {
        error = {ErrRename, errno, {}};
        return false;
    }
    FNativeTemporary.clear();
    return true;
}

void ZipArchiveFile::discard()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
    if (!FNativeTemporary.isEmpty())
        ::unlink(FNativeTemporary.constData());
    FNativeTemporary.clear();
}

} // namespace archive::detail
