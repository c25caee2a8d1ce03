// What a walk of a source folder by decoded names leaves out.
#include "SourceScan.h"

#include <QFile>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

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

// Whether the folder Path (its name not UTF-8, so never walked by the job's own walk) holds what the job backs
// up: a file it takes, or an empty folder it keeps (Path itself included), at any depth. Links to folders are
// not followed.
bool holdsWhatJobTakes(const QByteArray& Path, const SourceScanRules& Rules)
{
    std::vector<QByteArray> pending{Path};
    while (!pending.empty()) {
        const QByteArray folder = pending.back();
        pending.pop_back();
        DIR* dir = ::opendir(folder.constData());
        if (!dir)
            continue;
        bool empty = true;
        bool takes = false;
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            empty = false;
            const QByteArray path = folder + '/' + name;
            struct stat own {};
            if (::lstat(path.constData(), &own) != 0)
                continue;
            if (S_ISDIR(own.st_mode)) {
                pending.push_back(path);
                continue;
            }
            struct stat target {};
            const bool file = S_ISLNK(own.st_mode) ? ::stat(path.constData(), &target) == 0 && S_ISREG(target.st_mode)
                                                   : S_ISREG(own.st_mode);
            if (file && Rules.Takes(QString::fromUtf8(name), QString::fromUtf8(folder))) {
                takes = true;
                break;
            }
        }
        ::closedir(dir);
        if (takes || (empty && Rules.KeepsEmptyFolders))
            return true;
    }
    return false;
}

} // namespace

SourceScan ScanSource(const QString& Folder, bool SubDir, const SourceScanRules& Rules)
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
            const bool link = S_ISLNK(own.st_mode);
            struct stat target {};
            if (link && ::stat(path.constData(), &target) != 0) {
                if (Rules.Takes(QString::fromUtf8(name), QString::fromUtf8(folder)))
                    scan.DanglingLinks << shown(path);
                continue;
            }
            const mode_t mode = link ? target.st_mode : own.st_mode;
            if (S_ISDIR(mode)) {
                if (!SubDir)
                    continue;
                if (link) {
                    scan.FolderLinks << shown(path);
                } else if (!validUtf8(name)) {
                    // The job's walk cannot enter it: it fails the job when it holds what the job backs up.
                    if (holdsWhatJobTakes(path, Rules))
                        scan.Unreadable << shown(path) + u'/';
                } else {
                    pending.push_back(path);
                }
            } else if (S_ISREG(mode) && !validUtf8(name) &&
                       Rules.Takes(QString::fromUtf8(name), QString::fromUtf8(folder))) {
                scan.Unreadable << shown(path);
            }
        }
        ::closedir(dir);
        if (empty && folder != root)
            scan.EmptyFolders << QFile::decodeName(folder);
    }
    scan.Unreadable.sort();
    scan.FolderLinks.sort();
    scan.DanglingLinks.sort();
    return scan;
}

QString NamesThatFit(const QStringList& Names, qsizetype Room)
{
    const auto more = [](qsizetype Left) {
        return Left == 0 ? QString() : QStringLiteral(" ve %1 tane daha").arg(Left);
    };
    // The most names whose list with the words for the rest fits (fewer left out make shorter words).
    qsizetype best = 0, length = 0;
    for (qsizetype k = 1; k <= Names.size(); ++k) {
        length += (k > 1 ? 2 : 0) + Names.at(k - 1).size();
        if (length + more(Names.size() - k).size() <= Room)
            best = k;
    }
    if (best == 0 && !Names.isEmpty())
        return QStringLiteral("%1 tane").arg(Names.size());
    return QStringList(Names.mid(0, best)).join(QStringLiteral(", ")) + more(Names.size() - best);
}

QString HistoryTextWithNames(const QString& Lead, const QStringList& Names, qsizetype Before)
{
    return Lead + NamesThatFit(Names, HistoryRowRoom - Before - Lead.size());
}

} // namespace engine
