// What a walk of a source folder by decoded names leaves out.
#include "SourceScan.h"

#include <QFile>
#include <dirent.h>
#include <sys/stat.h>

namespace engine {

namespace {

bool validUtf8(const QByteArray& Bytes)
{
    return QString::fromUtf8(Bytes).toUtf8() == Bytes;
}

// The bytes as text: valid UTF-8 runs as they are, every other byte as \xNN.
QString shown(const QByteArray& Bytes)
{
    QString text;
    qsizetype start = 0;
    while (start < Bytes.size()) {
        // the longest valid run from start
        qsizetype end = Bytes.size();
        while (end > start && !validUtf8(Bytes.mid(start, end - start)))
            --end;
        if (end == start) {
            text += QString::asprintf("\\x%02X", uint(uchar(Bytes[start])));
            ++start;
        } else {
            text += QString::fromUtf8(Bytes.mid(start, end - start));
            start = end;
        }
    }
    return text;
}

} // namespace

SourceScan ScanSource(const QString& Folder, bool SubDir)
{
    SourceScan scan;
    QByteArray root = QFile::encodeName(Folder);
    while (root.size() > 1 && root.endsWith('/'))
        root.chop(1);
    std::vector<QByteArray> pending{root};
    while (!pending.empty()) {
        const QByteArray folder = pending.back();
        pending.pop_back();
        DIR* dir = ::opendir(folder.constData());
        if (!dir)
            continue;
        bool empty = true;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            empty = false;
            const QByteArray path = folder + '/' + name;
            struct stat own {};
            if (::lstat(path.constData(), &own) != 0)
                continue;
            struct stat target {};
            const bool link = S_ISLNK(own.st_mode);
            const bool isFolder = link ? ::stat(path.constData(), &target) == 0 && S_ISDIR(target.st_mode)
                                       : S_ISDIR(own.st_mode);
            if (!validUtf8(name)) {
                scan.Unreadable.push_back({shown(path), QString::fromUtf8(name), QString::fromUtf8(folder), isFolder});
                continue;
            }
            if (!SubDir || !isFolder)
                continue;
            if (link)
                scan.FolderLinks << shown(path);
            else
                pending.push_back(path);
        }
        ::closedir(dir);
        if (empty && folder != root)
            scan.EmptyFolders << QFile::decodeName(folder);
    }
    return scan;
}

} // namespace engine
