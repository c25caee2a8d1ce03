#include "ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace archive {

static_assert(ZipWriter::Cancelled == ZIP_ER_CANCELLED && ZipWriter::NoError == ZIP_ER_OK);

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

QString describeError(int zipCode, int systemCode)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_error_set(&error, zipCode, systemCode);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

struct ZipArchiveCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using ZipArchivePtr = std::unique_ptr<zip_t, ZipArchiveCloser>;

} // namespace

struct ZipEntrySource;

// The state of one write(): the files with their sizes and the progress by bytes.
struct ZipWriteJob {
    explicit ZipWriteJob(ZipWriter& w) : writer(w) {}

    // Counts n bytes just read from entry and reports when the interval has passed. False when the progress
    // handler threw (the exception is kept for write() to rethrow).
    bool bytesRead(const ZipEntrySource& entry, qint64 n);
    bool report(const QString& item, bool last);

    ZipWriter& writer;
    std::vector<std::unique_ptr<ZipEntrySource>> entries;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
    bool reported = false;
    std::chrono::steady_clock::time_point lastReport;
    const ZipEntrySource* failedEntry = nullptr;
    std::exception_ptr handlerError;
};

// One file as a libzip source: opened when libzip starts its entry, read in libzip's chunks, closed after.
struct ZipEntrySource {
    ZipEntrySource(ZipWriteJob& j, const QString& p) : job(j), path(p), nativePath(QFile::encodeName(p))
    {
        zip_error_init(&error);
    }
    ~ZipEntrySource()
    {
        closeFile();
        zip_error_fini(&error);
    }
    void closeFile()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    zip_int64_t fail(int zipCode, int systemCode)
    {
        zip_error_set(&error, zipCode, systemCode);
        job.failedEntry = this;
        return -1;
    }

    ZipWriteJob& job;
    QString path;
    QByteArray nativePath;
    qint64 size = 0;
    time_t mtime = 0;
    mode_t mode = 0;
    int fd = -1;
    zip_error_t error;
};

bool ZipWriteJob::bytesRead(const ZipEntrySource& entry, qint64 n)
{
    bytesDone += n;
    const auto now = std::chrono::steady_clock::now();
    if (reported && now - lastReport < writer.FProgressInterval)
        return true;
    lastReport = now;
    reported = true;
    return report(entry.path, false);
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
        return false;
    }
}

namespace {

zip_int64_t readEntry(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* entry = static_cast<ZipEntrySource*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        entry->closeFile();
        entry->fd = ::open(entry->nativePath.constData(), O_RDONLY | O_CLOEXEC);
        if (entry->fd < 0)
            return entry->fail(ZIP_ER_OPEN, errno);
        ::posix_fadvise(entry->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        return 0;
    case ZIP_SOURCE_READ: {
        ssize_t n;
        do
            n = ::read(entry->fd, data, len);
        while (n < 0 && errno == EINTR);
        if (n < 0)
            return entry->fail(ZIP_ER_READ, errno);
        if (n > 0 && !entry->job.bytesRead(*entry, n))
            return entry->fail(ZIP_ER_INTERNAL, 0);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        entry->closeFile();
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &entry->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = zip_uint64_t(entry->size); // lets libzip decide on Zip64 and check the cancel as it goes
        st->mtime = entry->mtime;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&entry->error, data, len);
    case ZIP_SOURCE_FREE:
        entry->closeFile();
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        zip_error_set(&entry->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

int cancelRequested(zip_t*, void* userdata)
{
    return static_cast<const ZipWriter*>(userdata)->isCancelRequested() ? 1 : 0;
}

} // namespace

ZipWriter::ZipWriter() : FStoredSuffixes(defaultStoredSuffixes()) {}

void ZipWriter::addFile(const QString& path)
{
    const QString name = zipEntryName(path);
    if (FEntryNames.contains(name))
        return;
    FEntryNames.insert(name);
    FFiles.append(path);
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
    auto fail = [this](int code, const QString& text) {
        FErrorCode = code;
        FErrorText = text;
        return false;
    };
    if (FFiles.isEmpty())
        return fail(ZIP_ER_INVAL, describeError(ZIP_ER_INVAL, 0) + QStringLiteral(": no files to add"));

    ZipWriteJob job(*this);
    for (const QString& path : FFiles) {
        auto entry = std::make_unique<ZipEntrySource>(job, path);
        struct stat st {};
        int statError = 0;
        if (::stat(entry->nativePath.constData(), &st) != 0)
            statError = errno;
        else if (S_ISDIR(st.st_mode))
            statError = EISDIR;
        if (statError != 0)
            return fail(ZIP_ER_OPEN, describeError(ZIP_ER_OPEN, statError) + QStringLiteral(" (%1)").arg(path));
        entry->size = st.st_size;
        entry->mtime = st.st_mtime;
        entry->mode = st.st_mode;
        job.bytesTotal += st.st_size;
        job.entries.push_back(std::move(entry));
    }

    // A folder that cannot be made shows as libzip's own failure to create the archive below.
    QDir().mkpath(QFileInfo(archivePath).absolutePath());
    int openError = 0;
    ZipArchivePtr za(zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError));
    if (!za) {
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return fail(openError, text);
    }
    auto archiveError = [&]() {
        return fail(zip_error_code_zip(zip_get_error(za.get())), QString::fromUtf8(zip_strerror(za.get())));
    };
    zip_register_cancel_callback_with_state(za.get(), cancelRequested, nullptr, this);

    const QByteArray password = FPassword.toUtf8();
    for (const auto& entry : job.entries) {
        zip_source_t* source = zip_source_function(za.get(), readEntry, entry.get());
        if (!source)
            return archiveError();
        const QByteArray name = zipEntryName(entry->path).toUtf8();
        const zip_int64_t index = zip_file_add(za.get(), name.constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return archiveError();
        }
        const auto at = zip_uint64_t(index);
        const bool stored = hasStoredSuffix(entry->path, FStoredSuffixes);
        const zip_uint32_t unixAttributes = zip_uint32_t(entry->mode & 0xFFFF) << 16;
        const zip_uint32_t level = stored ? 0 : CompressionLevel;
        if (zip_set_file_compression(za.get(), at, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, level)
            || zip_file_set_external_attributes(za.get(), at, 0, ZIP_OPSYS_UNIX, unixAttributes)
            || (!password.isEmpty() && zip_file_set_encryption(za.get(), at, ZIP_EM_TRAD_PKWARE, password.constData())))
            return archiveError();
    }

    if (zip_close(za.get()) != 0) {
        archiveError();
        if (job.failedEntry && (FErrorCode == ZIP_ER_OPEN || FErrorCode == ZIP_ER_READ))
            FErrorText += QStringLiteral(" (%1)").arg(job.failedEntry->path);
        za.reset(); // discards the archive being written: nothing of it stays
        if (job.handlerError)
            std::rethrow_exception(job.handlerError);
        return false;
    }
    za.release(); // zip_close freed it
    job.report(job.entries.back()->path, true);
    if (job.handlerError)
        std::rethrow_exception(job.handlerError);
    return true;
}

} // namespace archive
