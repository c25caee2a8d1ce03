#pragma once
// Reads zip archives (libzip): the list of entries and their extraction into a folder.
//
// Safe extraction: before anything is written, every entry's name is checked; a name that is absolute ("/x",
// "\x", "C:x"), holds a ".." component (with "/" or "\" as the separator) or is empty, and an entry that is a
// symbolic link, make the whole extraction fail with nothing written. Nothing is ever written outside the
// target folder: below it every path is opened one component at a time without following symbolic links, so
// that a link already standing in the target folder (to a folder or to a file) fails the entry whose path
// runs through it or ends on it. An encrypted entry without the right password fails the extraction.
//
// Threads: one thread uses a reader at a time; readers are independent.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct zip; // libzip's archive (zip_t)

namespace archive {

struct ZipEntryInfo {
    QString name;          // as stored ("a/b.txt"; a folder ends with "/"), UTF-8 or CP437 decoded
    qint64 size = 0;       // uncompressed
    bool isFolder = false;
    bool encrypted = false;
    bool symlink = false;  // a symbolic link made on a Unix system
    int permissions = -1;  // the permission bits (0777) of an entry made on a Unix system; -1 when it tells none
};

struct ZipExtractOptions {
    // Wildcard masks ("*.txt", "data/*.ini") matched without regard to case: a mask without "/" against the
    // entry's file name, one with "/" against its whole name. Empty: every entry.
    QStringList masks;
    bool overwrite = true;       // false: an existing file is kept and its entry skipped
    bool useFolderNames = true;  // false: every file lands directly in the target folder under its file name
    QString password;            // for encrypted entries (UTF-8 bytes); empty: none
};

// Whether an entry name may be extracted (see the header comment): not absolute, no "..", not empty.
bool isSafeEntryName(const QString& name);

class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens the archive file, or an archive held in memory (the bytes are copied). False with errorText()
    // when it is missing or no zip archive.
    bool open(const QString& archivePath);
    bool openBytes(const QByteArray& bytes);
    bool isOpen() const { return FArchive != nullptr; }

    // The entries in the archive's order; empty when not open.
    const QList<ZipEntryInfo>& entries() const { return FEntries; }

    // Extracts the entries that options.masks select into targetFolder (created when missing). False with
    // errorText() when an entry name or a symbolic link is refused (then nothing is written), or when an entry
    // cannot be read (damaged, encrypted without the password) or written, or a symbolic link in the target
    // folder stands in its way; files written before such a failure stay. Each file appears whole (written
    // beside it and renamed over what stood there).
    bool extract(const QString& targetFolder, const ZipExtractOptions& options = {});

    // Why the last call failed (English); empty after a success.
    const QString& errorText() const { return FError; }

private:
    bool load(::zip* archive);
    bool selected(const ZipEntryInfo& entry, const ZipExtractOptions& options) const;
    // Writes entry index as fileName into the open folder.
    bool extractEntry(qint64 index, int folder, const QString& fileName, const ZipExtractOptions& options);
    void close();

    ::zip* FArchive = nullptr;
    QByteArray FBytes; // the archive in memory (openBytes), kept while it is open
    QList<ZipEntryInfo> FEntries;
    QString FError;
};

} // namespace archive
