#include "ZipWriter.h"

#include "CompressionPipeline.h"
#include "ZipArchiveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <ctime>
#include <exception>
#include <optional>
#include <system_error>
#include <sys/stat.h>
#include <vector>
#include <zlib.h>

namespace archive {

using detail::Block;
using detail::ZipError;

static_assert(ZipWriter::BlockSize == qint64(detail::CompressionPipeline::BlockSize));
static_assert(ZipWriter::Cancelled == detail::ErrCancelled);
static_assert(ZipWriter::EntryExists == detail::ErrExists);

const QStringList& defaultStoredSuffixes()
{
    static const QStringList suffixes = {
        QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("z"),   QStringLiteral("zip"),
        QStringLiteral("zoo"), QStringLiteral("arc"), QStringLiteral("lzh"), QStringLiteral("arj"),
        QStringLiteral("taz"), QStringLiteral("tgz"), QStringLiteral("lha"), QStringLiteral("rar"),
        QStringLiteral("ace"), QStringLiteral("cab"), QStringLiteral("gz"),  QStringLiteral("gzip"),
        QStringLiteral("jar")};
    return suffixes;
}

QString zipEntryName(const QString& path)
{
    QString name = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (name.startsWith(QLatin1Char('/')))
        name.remove(0, 1);
    return name;
}

namespace {

bool hasStoredSuffix(const QString& path, const QStringList& suffixes)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView suffix = QStringView(name).mid(dot + 1);
    for (const QString& s : suffixes)
        if (suffix.compare(s, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The MS-DOS date and time of a modification time, in local time; times before 1980 become 1 January 1980.
void setDosTime(detail::ZipEntryRecord& entry, time_t mtime)
{
    struct tm t {};
    if (!localtime_r(&mtime, &t) || t.tm_year < 80) {
        entry.dosTime = 0;
        entry.dosDate = (1 << 5) | 1;
        return;
    }
    entry.dosTime = uint16_t((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec >> 1));
    entry.dosDate = uint16_t(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
}

// A local header gets room for 64-bit sizes when the file, compressed or stored and encrypted, may reach 4 GiB.
bool needsZip64Header(qint64 size)
{
    return quint64(size) >= 0xFFFFFFFFull - (1ull << 20);
}

// The last byte of an entry's encryption header. Encrypted entries carry the data-descriptor flag, with which
// unzip programs compare that byte with the high byte of the entry's time (not of its CRC, unknown yet).
uint8_t checkByte(const detail::ZipEntryRecord& entry)
{
    return uint8_t(entry.dosTime >> 8);
}

} // namespace

// The state of one write(): the entries, the progress by bytes and the outcome.
struct ZipWriteJob {
    explicit ZipWriteJob(ZipWriter& w) : writer(w) {}

    bool fail(const ZipError& error)
    {
        if (!failure.failed())
            failure = error;
        return false;
    }
    // Reports the bytes read; false when the progress handler threw or a cancel was asked for.
    bool takeReads(const std::vector<detail::ReadEvent>& reads);
    bool report(const QString& item, bool last);
    // Writes the archive's entries from the pipeline's blocks; false on a failure or a cancel.
    bool writeEntries(detail::CompressionPipeline& pipeline, detail::ZipArchiveFile& archive,
                      const std::optional<detail::TraditionalCipher>& start);

    ZipWriter& writer;
    std::vector<QString> paths;
    std::vector<detail::ZipEntryRecord> entries;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    bool reported = false;
    std::chrono::steady_clock::time_point lastReport;
    ZipError failure;
    std::exception_ptr handlerError;
};

bool ZipWriteJob::takeReads(const std::vector<detail::ReadEvent>& reads)
{
    for (const detail::ReadEvent& read : reads) {
        bytesDone += read.bytes;
        const auto now = std::chrono::steady_clock::now();
        if (reported && now - lastReport < writer.FProgressInterval)
            continue;
        lastReport = now;
        reported = true;
        if (!report(paths[size_t(read.file)], false))
            return false;
    }
    if (writer.isCancelRequested())
        return fail({detail::ErrCancelled, 0, {}});
    return true;
}

bool ZipWriteJob::report(const QString& item, bool last)
{
    if (!writer.FProgress)
        return true;
    ZipProgress p;
    p.bytesDone = bytesDone;
    p.bytesTotal = last ? bytesDone : std::max(bytesTotal, bytesDone);
    // A file that grew since the write began must not make an earlier report read 100 %.
    p.percent = last ? 100 : (bytesTotal > 0 ? int(std::min<qint64>(99, bytesDone * 100 / bytesTotal)) : 0);
    p.itemName = item;
    try {
        writer.FProgress(p);
        return true;
    } catch (...) {
        handlerError = std::current_exception();
        return fail({detail::ErrInternal, 0, {}});
    }
}

bool ZipWriteJob::writeEntries(detail::CompressionPipeline& pipeline, detail::ZipArchiveFile& archive,
                               const std::optional<detail::TraditionalCipher>& start)
{
    std::optional<detail::TraditionalCipher> cipher; // the entry being written, when it is encrypted by this thread
    std::vector<detail::ReadEvent> reads;
    ZipError error;
    for (size_t written = 0; written < entries.size();) {
        reads.clear();
        Block* block = pipeline.next(std::chrono::milliseconds(50), reads);
        if (!takeReads(reads))
            return false;
        if (!block)
            continue;
        if (block->error.failed())
            return fail(block->error);
        detail::ZipEntryRecord& entry = entries[size_t(block->file)];
        if (block->first) {
            if (!archive.beginEntry(entry, error))
                return fail(error);
            if (entry.encrypted) {
                uint8_t header[detail::TraditionalCipher::HeaderSize];
                if (!block->sealed) {
                    cipher = start;
                    cipher->writeHeader(header, checkByte(entry));
                }
                if (!archive.write(block->sealed ? block->header : header, sizeof header, error))
                    return fail(error);
                entry.compressedSize = sizeof header;
            }
            entry.crc = block->crc;
        } else {
            entry.crc = uint32_t(crc32_combine(entry.crc, block->crc, z_off_t(block->inputSize)));
        }
        if (entry.encrypted && !block->sealed)
            cipher->encrypt(block->data.get(), block->size);
        if (!archive.write(block->data.get(), block->size, error))
            return fail(error);
        entry.size += block->inputSize;
        entry.compressedSize += block->size;
        if (block->last) {
            if (!archive.endEntry(entry, error)) {
                error.path = paths[size_t(block->file)];
                return fail(error);
            }
            ++written;
        }
        pipeline.release();
    }
    return true;
}

ZipWriter::ZipWriter() : FStoredSuffixes(defaultStoredSuffixes()) {}

int ZipWriter::workerCount() const
{
    return FWorkers > 0 ? FWorkers : std::max(1, QThread::idealThreadCount());
}

QString ZipWriter::entryNameOf(const QString& path) const
{
    return FFolderNames ? zipEntryName(path) : QFileInfo(path).fileName();
}

bool ZipWriter::takeEntryName(const QString& name, const QString& path)
{
    const QString source = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const auto listed = FEntryNames.constFind(name);
    if (listed == FEntryNames.constEnd()) {
        FEntryNames.insert(name, source);
        return true;
    }
    if (*listed != source && FNameClash.isEmpty())
        FNameClash = QStringLiteral("%1 (%2, %3)").arg(name, *listed, source);
    return false;
}

void ZipWriter::addFile(const QString& path)
{
    if (takeEntryName(entryNameOf(path), path))
        FFiles.append(path);
}

void ZipWriter::addFolder(const QString& path)
{
    if (FFolderNames && takeEntryName(zipEntryName(path) + QLatin1Char('/'), path))
        FFolders.append(path);
}

void ZipWriter::addFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        addFile(path);
}

bool ZipWriter::write(const QString& archivePath)
{
    // The request is consumed by this write, whatever its outcome.
    struct ConsumeCancel {
        std::atomic<bool>& flag;
        ~ConsumeCancel() { flag.store(false); }
    } consumeCancel{FCancel};

    FErrorCode = NoError;
    FErrorText.clear();
    FSystemError = 0;
    FErrorPath.clear();
    auto fail = [this](const ZipError& error) {
        FErrorCode = error.code;
        FErrorText = error.text();
        FSystemError = error.systemError;
        FErrorPath = error.path;
        return false;
    };
    if (FFiles.isEmpty() && FFolders.isEmpty()) {
        FErrorCode = detail::ErrInvalid;
        FErrorText = ZipError{detail::ErrInvalid, 0, {}}.text() + QStringLiteral(": no files to add");
        return false;
    }
    if (!FNameClash.isEmpty()) {
        FErrorCode = detail::ErrExists;
        FErrorText = ZipError{detail::ErrExists, 0, {}}.text() + QStringLiteral(": ") + FNameClash;
        return false;
    }
    std::vector<detail::ZipEntryRecord> folders;
    for (const QString& path : FFolders) {
        struct stat st {};
        int statError = 0;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            statError = errno;
        else if (!S_ISDIR(st.st_mode))
            statError = ENOTDIR;
        if (statError != 0)
            return fail({detail::ErrOpen, statError, path});
        detail::ZipEntryRecord entry;
        entry.name = (zipEntryName(path) + QLatin1Char('/')).toUtf8();
        setDosTime(entry, st.st_mtime);
        entry.unixMode = st.st_mode;
        entry.stored = true;
        folders.push_back(std::move(entry));
    }

    ZipWriteJob job(*this);
    std::vector<detail::PipelineFile> files;
    const QByteArray password = FPassword.toUtf8();
    const std::optional<detail::TraditionalCipher> cipher =
        password.isEmpty() ? std::nullopt : std::optional<detail::TraditionalCipher>(password);
    for (const QString& path : FFiles) {
        detail::PipelineFile file;
        file.path = path;
        file.nativePath = QFile::encodeName(path);
        struct stat st {};
        int statError = 0;
        if (::stat(file.nativePath.constData(), &st) != 0)
            statError = errno;
        else if (S_ISDIR(st.st_mode))
            statError = EISDIR;
        if (statError != 0)
            return fail({detail::ErrOpen, statError, path});
        file.size = st.st_size;
        file.stored = hasStoredSuffix(path, FStoredSuffixes);
        detail::ZipEntryRecord entry;
        entry.name = entryNameOf(path).toUtf8();
        setDosTime(entry, st.st_mtime);
        entry.unixMode = st.st_mode;
        entry.stored = file.stored;
        entry.encrypted = cipher.has_value();
        entry.zip64Header = needsZip64Header(st.st_size);
        file.checkByte = checkByte(entry);
        job.bytesTotal += st.st_size;
        job.paths.push_back(path);
        job.entries.push_back(std::move(entry));
        files.push_back(std::move(file));
    }

    // A folder that cannot be made shows as the failure to create the archive below.
    QDir().mkpath(QFileInfo(archivePath).absolutePath());
    detail::ZipArchiveFile archive;
    ZipError error;
    if (!archive.create(archivePath, error))
        return fail(error);

    for (detail::ZipEntryRecord& folder : folders) {
        if (!archive.beginEntry(folder, error) || !archive.endEntry(folder, error))
            return fail(error); // the archive discards its temporary file
    }
    bool written = false;
    if (isCancelRequested()) {
        job.fail({detail::ErrCancelled, 0, {}});
    } else if (files.empty()) {
        written = archive.commit(error) || job.fail(error);
    } else {
        // No more workers than blocks to compress.
        qint64 blocks = 0;
        for (const detail::PipelineFile& file : files)
            blocks += file.size / BlockSize + 1;
        const int workers = int(std::min<qint64>(workerCount(), blocks));
        try {
            detail::CompressionPipeline pipeline(std::move(files), workers, CompressionLevel, cipher);
            written = job.writeEntries(pipeline, archive, cipher);
        } catch (const std::bad_alloc&) {
            job.fail({detail::ErrMemory, 0, {}});
        } catch (const std::system_error&) {
            job.fail({detail::ErrInternal, 0, {}}); // no thread could be started
        }
        if (written && !archive.commit(error))
            written = job.fail(error);
    }
    if (!written) {
        archive.discard(); // nothing of the archive being written stays
        if (job.handlerError)
            std::rethrow_exception(job.handlerError);
        return fail(job.failure);
    }
    job.report(job.paths.empty() ? FFolders.back() : job.paths.back(), true);
    if (job.handlerError)
        std::rethrow_exception(job.handlerError);
    return true;
}

} // namespace archive
