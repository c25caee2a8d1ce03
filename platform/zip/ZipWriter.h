#pragma once
// Writes zip archives of files given by their full paths, compressing on every core.
//
// Every entry is named after the file's absolute path without its leading "/" (UTF-8, flagged as such),
// compressed with deflate level 6, or stored when its suffix is one of storedSuffixes() (compared without
// regard to case: these formats are compressed already). With a password every entry is encrypted with the
// traditional PKWARE method, which every unzip program reads; the password's UTF-8 bytes are the key.
// Each entry keeps its file's modification time and permission bits; a symlink adds the file it points to.
// Entries whose sizes or offsets need it get Zip64 fields. The archive is an ordinary zip file: each entry's
// data is one deflate stream, whatever the number of threads that made it.
//
// One reader thread reads the files in order, in blocks of BlockSize bytes, and a pool of workers (one per
// core available to the process) compresses the blocks at the same time; a large file's blocks are compressed
// in parallel and joined into its one stream. At most 2 × workers + 2 blocks are read and not yet written, so
// memory stays flat in the size of the files: at most (3 × workers + 2) buffers of a little over BlockSize,
// one compressor (under 1 MiB) per worker and a 512 KiB write buffer, whatever the files' sizes. The archive
// is written into a temporary file beside it (see TemporaryInfix); no other file is made. Progress is
// reported by bytes read.
//
// Threads: one thread sets a writer up and runs write(); progress handlers run on that thread, inside
// write(). cancel(), isCancelRequested() and resetCancel() may be called from any thread at any time.

#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>

namespace archive {

// One progress report of ZipWriter::write.
struct ZipProgress {
    qint64 bytesDone = 0;  // bytes of all files read so far
    qint64 bytesTotal = 0; // the files' sizes when the write began, at least bytesDone (equal in the last report)
    int percent = 0;       // bytesDone × 100 / bytesTotal; 100 only in the last report, after the last byte
    QString itemName;      // the full path of the file being read
};
using ZipProgressHandler = std::function<void(const ZipProgress&)>;

// The suffixes stored without compression by default: gif, png, z, zip, zoo, arc, lzh, arj, taz, tgz, lha,
// rar, ace, cab, gz, gzip, jar.
const QStringList& defaultStoredSuffixes();

// The entry name of a file: its absolute, cleaned path without the leading "/" ("/a/./b" gives "a/b"; a
// relative path is taken from the current folder).
QString zipEntryName(const QString& path);

class ZipWriter {
public:
    // Error codes are numbered as libzip numbers its errors (ZIP_ER_* of zip.h), so that the numbers in job logs
    // keep their meaning; these are the ones callers test for.
    static constexpr int NoError = 0;
    static constexpr int Cancelled = 32; // ZIP_ER_CANCELLED
    static constexpr int EntryExists = 10; // ZIP_ER_EXISTS: two files of one entry name
    static constexpr int CompressionLevel = 6;
    // A file is read, and compressed, in blocks of this many bytes.
    static constexpr qint64 BlockSize = 1 << 20;
    // The temporary file of a write is named after the archive followed by this and six random letters, in
    // the archive's folder; it takes the archive's name when the archive is complete and is removed otherwise.
    static constexpr const char* TemporaryInfix = ".qozip-";
    // The default time between two progress reports.
    static constexpr std::chrono::milliseconds DefaultProgressInterval{250};

    ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // --- set-up (the writing thread, never during write) ---
    // The password for the entries; the empty text writes them unencrypted.
    void setPassword(const QString& password) { FPassword = password; }
    // The suffixes (without ".") whose files are stored; defaultStoredSuffixes() until set.
    void setStoredSuffixes(const QStringList& suffixes) { FStoredSuffixes = suffixes; }
    const QStringList& storedSuffixes() const { return FStoredSuffixes; }
    // Called while write() reads the files: at most once per interval (0: after every read), always once
    // more with 100 % after the last byte of the last file. A handler that throws ends the write as a
    // failure; its exception leaves write() after the archive was discarded.
    void setProgressHandler(ZipProgressHandler handler) { FProgress = std::move(handler); }
    void setProgressInterval(std::chrono::milliseconds interval) { FProgressInterval = interval; }
    // The number of compressing threads; 0 (the default) takes one per core available to the process
    // (QThread::idealThreadCount()).
    void setWorkerCount(int workers) { FWorkers = workers; }
    int workerCount() const;

    // Whether entries keep the files' folder paths (zipEntryName, the default) or carry the file names
    // alone. Set before adding files: it decides which paths count as the same entry.
    void setFolderNames(bool folderNames) { FFolderNames = folderNames; }
    bool folderNames() const { return FFolderNames; }
    // The entry name of a file under the folder-name choice.
    QString entryNameOf(const QString& path) const;
    // The files of the next archive, in the order they are written. The same file listed again is not added
    // twice; another file whose entry name is already listed (without folder names: two files of one name in
    // different folders) is not added either and makes write() fail with EntryExists, naming both files,
    // before anything is written. The list stays after write().
    void addFile(const QString& path);
    void addFiles(const QStringList& paths);
    // A folder entry ("a/b/", no data, never encrypted) for the folder at path, so that an empty folder
    // survives the archive; written before the files. Only with folder names (a bare folder name means
    // nothing); a folder listed already is not added twice.
    void addFolder(const QString& path);
    void clearFiles()
    {
        FFiles.clear();
        FFolders.clear();
        FEntryNames.clear();
        FNameClash.clear();
    }
    const QStringList& files() const { return FFiles; }
    const QStringList& folders() const { return FFolders; }

    // Writes the listed files into a new archive at archivePath (replacing a file that stands there), creating
    // its missing folders. The archive appears only when it is complete: on any failure (a cancel included)
    // nothing is left at archivePath, or the file that stood there before stays as it was. Returns true on
    // success; false with errorCode() and errorText() set otherwise (nothing listed fails with ZIP_ER_INVAL, two
    // files of one entry name with EntryExists, a file that cannot be opened or read with ZIP_ER_OPEN or
    // ZIP_ER_READ, a cancel with Cancelled). Each file is
    // read to its end as it is then, however its size changed since the write began. write() consumes a
    // cancel request: the request is clear when it returns; a cancel ends the write within a fraction of a
    // second. Never throws, except what a progress handler throws.
    bool write(const QString& archivePath);

    // The error code of the last write (NoError after a success) and its English description, as libzip words it.
    int errorCode() const { return FErrorCode; }
    const QString& errorText() const { return FErrorText; }
    // The system's error number behind the last failure (errno: ENOSPC for a full disk; 0 when none) and the
    // file it concerned (empty when it concerned the archive being written).
    int systemError() const { return FSystemError; }
    const QString& errorPath() const { return FErrorPath; }

    // --- cancel (any thread) ---
    // Asks the running write, or the next one when none runs, to stop: it fails with Cancelled.
    void cancel() { FCancel.store(true); }
    bool isCancelRequested() const { return FCancel.load(); }
    // Withdraws a cancel request that no write consumed.
    void resetCancel() { FCancel.store(false); }

private:
    friend struct ZipWriteJob;

    // Records name for the file at path; false when the name is listed already (noting a clash when it
    // stood for another file).
    bool takeEntryName(const QString& name, const QString& path);

    QString FPassword;
    QStringList FStoredSuffixes;
    ZipProgressHandler FProgress;
    std::chrono::milliseconds FProgressInterval = DefaultProgressInterval;
    int FWorkers = 0;
    bool FFolderNames = true;
    QStringList FFiles;
    QStringList FFolders;
    QHash<QString, QString> FEntryNames; // entry name -> the absolute, cleaned path it stands for
    QString FNameClash;                   // the first two files of one entry name, as errorText() names them
    std::atomic<bool> FCancel{false};
    int FErrorCode = NoError;
    QString FErrorText;
    int FSystemError = 0;
    QString FErrorPath;
};

} // namespace archive
