#include "BackupDigestCheck.h"

#include "DigestList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <cstring>

namespace app {
namespace {

// A run folder's name ends in the run's stamp "yyyy_mm_dd_hh_nn".
bool isRunFolder(const QString& Folder)
{
    static const QRegularExpression stamp(QStringLiteral("\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}$"));
    return stamp.match(QFileInfo(Folder).fileName()).hasMatch();
}

// A part of a split archive: "<...>.zip" and its number.
const QRegularExpression& archivePart()
{
    static const QRegularExpression part(QStringLiteral("^(.*\\.zip)\\.(\\d{3,})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return part;
}

QString listOf(const QString& Folder)
{
    return Folder + u'/' + QString::fromUtf16(engine::DigestListName);
}

// Whether Folder holds a list (a link named so counts, wherever it points).
bool holdsList(const QString& Folder)
{
    const QFileInfo list(listOf(Folder));
    return list.exists() || list.isSymLink();
}

QString systemWords(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

// The lines of Folder's list, read once per check.
class Lists {
public:
    // False, with Fault set, when the list cannot be read.
    bool read(const QString& Folder, BackupDigestCheck& Check)
    {
        if (FLines.contains(Folder))
            return true;
        const QString path = listOf(Folder);
        // Never opened when it is no file: a FIFO would wait for a writer.
        if (!QFileInfo(path).isFile()) {
            Check.Problem = BackupDigestCheck::Fault::ListUnreadable;
            Check.Path = path;
            Check.Reason = systemWords(QFileInfo::exists(path) ? EINVAL : ENOENT);
            return false;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            Check.Problem = BackupDigestCheck::Fault::ListUnreadable;
            Check.Path = path;
            Check.Reason = file.errorString();
            return false;
        }
        QList<engine::DigestLine> lines = engine::ParseDigestList(file.readAll());
        for (engine::DigestLine& line : lines)
            line.Path = QDir::cleanPath(line.Path); // "./ERP.fbk" names ERP.fbk, as for sha256sum -c
        FLines.insert(Folder, lines);
        return true;
    }
    const QList<engine::DigestLine>& lines(const QString& Folder) const { return FLines.find(Folder).value(); }

private:
    QHash<QString, QList<engine::DigestLine>> FLines;
};

} // namespace

BackupDigestCheck CheckBackupDigests(const QStringList& Files)
{
    BackupDigestCheck check;
    QStringList files;
    for (const QString& file : Files)
        files << QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    Lists lists;
    const auto fail = [&](BackupDigestCheck::Fault Problem, const QString& Path, const QString& Reason = QString()) {
        check.Problem = Problem;
        check.Path = Path;
        check.Reason = Reason;
        return check;
    };
    for (const QString& file : std::as_const(files)) {
        // The file's own folder, else the run folder it lies below (a folder job's backups of sub-folders).
        const QString own = QFileInfo(file).path();
        QString folder;
        if (holdsList(own)) {
            folder = own;
        } else {
            for (QString up = own; !isRunFolder(up);) {
                const QString parent = QFileInfo(up).path();
                if (parent == up)
                    break;
                up = parent;
                if (isRunFolder(up) && holdsList(up))
                    folder = up;
            }
        }
        if (folder.isEmpty()) {
            check.Unproven << file;
            continue;
        }
        if (!lists.read(folder, check))
            return check;
        const QString path = file.mid(folder.size() + 1);
        QStringList digests;
        for (const engine::DigestLine& line : lists.lines(folder))
            if (line.Path == path)
                digests << line.Hex;
        if (digests.isEmpty())
            return fail(BackupDigestCheck::Fault::NoLine, file);
        const engine::FileDigest digest = engine::Sha256OfFile(file);
        if (digest.Error != 0)
            return fail(BackupDigestCheck::Fault::FileUnreadable, file, systemWords(digest.Error));
        for (const QString& listed : std::as_const(digests))
            if (listed != digest.Hex)
                return fail(BackupDigestCheck::Fault::Mismatch, file);
        // Every part of a split archive its list names must be among the files.
        if (const QRegularExpressionMatch part = archivePart().match(path); part.hasMatch())
            for (const engine::DigestLine& line : lists.lines(folder)) {
                const QRegularExpressionMatch other = archivePart().match(line.Path);
                const QString named = folder + u'/' + line.Path;
                if (other.hasMatch() && other.captured(1) == part.captured(1) && !files.contains(named))
                    return fail(BackupDigestCheck::Fault::MissingPart, named);
            }
    }
    return check;
}

QStringList SplitArchiveParts(const QString& First)
{
    const QRegularExpressionMatch part = archivePart().match(First);
    if (!part.hasMatch() || part.captured(2).toInt() != 1)
        return {First};
    QStringList parts;
    const qsizetype width = part.captured(2).size();
    for (int number = 1;; ++number) {
        const QString next = part.captured(1) + u'.' + QString::number(number).rightJustified(width, u'0');
        if (!QFileInfo(next).isFile())
            break;
        parts << next;
    }
    return parts.isEmpty() ? QStringList{First} : parts;
}

} // namespace app
