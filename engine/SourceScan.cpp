// What a walk of a source folder by decoded names leaves out.
#include "SourceScan.h"

#include <QFile>
#include <dirent.h>
#include <functional>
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

// Calls Visit with the name, the path and the entry's own status (links not followed) of each entry of Folder
// but "." and "..", until Visit returns false. Whether Folder held any entry; false also when it cannot be read
// (Readable tells which).
bool forEachEntry(const QByteArray& Folder, bool& Readable,
                  const std::function<bool(const QByteArray& Name, const QByteArray& Path, const struct stat& Own)>& Visit)
{
    DIR* dir = ::opendir(Folder.constData());
    Readable = dir != nullptr;
    if (!dir)
        return false;
    bool any = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        any = true;
        const QByteArray path = Folder + '/' + name;
        struct stat own {};
        if (::lstat(path.constData(), &own) == 0 && !Visit(name, path, own))
            break;
    }
    ::closedir(dir);
    return any;
}

// The status of what Path names, links followed; false when nothing is there (a link without a target).
bool statFollowing(const QByteArray& Path, const struct stat& Own, struct stat& Target)
{
    if (!S_ISLNK(Own.st_mode)) {
        Target = Own;
        return true;
    }
    return ::stat(Path.constData(), &Target) == 0;
}

// Whether the folder Path (its name not UTF-8, so never walked by the job's own walk) holds what the job backs
// up: a file it takes, or an empty folder it keeps (Path itself included), at any depth; a folder in it that
// cannot be read may, and counts as holding it. Links to folders are not followed. Readable tells whether Path
// itself could be read (when not, it holds nothing that can be told).
bool holdsWhatJobTakes(const QByteArray& Path, const SourceScanRules& Rules, bool& Readable)
{
    std::vector<QByteArray> pending{Path};
    bool takes = false;
    Readable = true;
    while (!pending.empty() && !takes) {
        const QByteArray folder = pending.back();
        pending.pop_back();
        bool readable = false;
        const bool any = forEachEntry(folder, readable, [&](const QByteArray& Name, const QByteArray& Entry, const struct stat& Own) {
            struct stat target {};
            if (S_ISDIR(Own.st_mode))
                pending.push_back(Entry);
            else if (statFollowing(Entry, Own, target) && S_ISREG(target.st_mode))
                takes = Rules.Takes(QString::fromUtf8(Name), QString::fromUtf8(folder));
            return !takes;
        });
        if (!readable && folder == Path) {
            Readable = false;
            return false;
        }
        takes = takes || !readable || (!any && Rules.KeepsEmptyFolders);
    }
    return takes;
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
        const auto takes = [&](const QByteArray& Name) {
            return Rules.Takes(QString::fromUtf8(Name), QString::fromUtf8(folder));
        };
        bool readable = false;
        const bool any = forEachEntry(folder, readable, [&](const QByteArray& Name, const QByteArray& Path, const struct stat& Own) {
            struct stat target {};
            if (!statFollowing(Path, Own, target)) {
                if (takes(Name))
                    scan.DanglingLinks << shown(Path);
            } else if (S_ISDIR(target.st_mode) && SubDir) {
                if (S_ISLNK(Own.st_mode)) {
                    scan.FolderLinks << shown(Path);
                } else if (!validUtf8(Name)) {
                    // The job's walk cannot enter it: it fails the job when it holds what the job backs up; one
                    // that cannot be read is named as such.
                    bool folderReadable = true;
                    if (holdsWhatJobTakes(Path, Rules, folderReadable))
                        scan.Unreadable << shown(Path) + u'/';
                    else if (!folderReadable)
                        scan.UnreadableFolders << shown(Path) + u'/';
                } else {
                    pending.push_back(Path);
                }
            } else if (S_ISREG(target.st_mode) && !validUtf8(Name) && takes(Name)) {
                scan.Unreadable << shown(Path);
            }
            return true;
        });
        if (readable && !any && folder != root)
            scan.EmptyFolders << QFile::decodeName(folder);
        if (!readable)
            scan.UnreadableFolders << shown(folder) + u'/';
    }
    scan.UnreadableFolders.sort();
    scan.Unreadable.sort();
    scan.FolderLinks.sort();
    scan.DanglingLinks.sort();
    return scan;
}

QString UnreadableFoldersText()
{
    return QStringLiteral("Okunamayan klasörler yedeklenmedi: ");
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
