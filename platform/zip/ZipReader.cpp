#include "ZipReader.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <sys/stat.h>
#include <zip.h>

namespace archive {
namespace {

QString zipReaderErrorText(zip_error_t* error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

QString zipReaderCodeText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = zipReaderErrorText(&error);
    zip_error_fini(&error);
    return text;
}

bool zipReaderMaskMatches(const QString& mask, const QString& name)
{
    const QString subject = mask.contains(QLatin1Char('/')) ? name : name.section(QLatin1Char('/'), -1);
    const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(mask),
                                     QRegularExpression::CaseInsensitiveOption);
    return pattern.match(subject).hasMatch();
}

} // namespace

bool isSafeEntryName(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    if (path.size() >= 2 && path[1] == QLatin1Char(':')) // a drive letter
        return false;
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return false;
    }
    return true;
}

ZipReader::ZipReader() = default;

ZipReader::~ZipReader()
{
    close();
}

void ZipReader::close()
{
    if (FArchive)
        zip_discard(FArchive);
    FArchive = nullptr;
    FBytes.clear();
    FEntries.clear();
}

bool ZipReader::open(const QString& archivePath)
{
    close();
    int code = 0;
    ::zip* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        FError = zipReaderCodeText(code) + QStringLiteral(" (") + archivePath + QLatin1Char(')');
        return false;
    }
    return load(archive);
}

bool ZipReader::openBytes(const QByteArray& bytes)
{
    close();
    FBytes = bytes;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(FBytes.constData(), zip_uint64_t(FBytes.size()), 0, &error);
    ::zip* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!archive) {
        FError = zipReaderErrorText(&error);
        if (source)
            zip_source_free(source);
        zip_error_fini(&error);
        FBytes.clear();
        return false;
    }
    zip_error_fini(&error);
    return load(archive);
}

bool ZipReader::load(::zip* archive)
{
    FArchive = archive;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        ZipEntryInfo entry;
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0) {
            if (st.valid & ZIP_STAT_NAME)
                entry.name = QString::fromUtf8(st.name);
            if (st.valid & ZIP_STAT_SIZE)
                entry.size = qint64(st.size);
            entry.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        }
        entry.isFolder = entry.name.endsWith(QLatin1Char('/'));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, zip_uint64_t(i), 0, &system, &attributes) == 0
            && system == ZIP_OPSYS_UNIX)
            entry.symlink = ((attributes >> 16) & S_IFMT) == S_IFLNK;
        FEntries.append(entry);
    }
    FError.clear();
    return true;
}

bool ZipReader::selected(const ZipEntryInfo& entry, const ZipExtractOptions& options) const
{
    if (options.masks.isEmpty())
        return true;
    for (const QString& mask : options.masks) {
        if (!mask.trimmed().isEmpty() && zipReaderMaskMatches(mask.trimmed(), entry.name))
            return true;
    }
    return false;
}

bool ZipReader::extract(const QString& targetFolder, const ZipExtractOptions& options)
{
    if (!FArchive) {
        FError = QStringLiteral("no archive is open");
        return false;
    }
    FError.clear();
    // Every name first: a refused one stops the extraction before anything is written.
    for (const ZipEntryInfo& entry : FEntries) {
        if (!isSafeEntryName(entry.name)) {
            FError = QStringLiteral("the entry name \"%1\" would leave the target folder").arg(entry.name);
            return false;
        }
        if (entry.symlink) {
            FError = QStringLiteral("the entry \"%1\" is a symbolic link").arg(entry.name);
            return false;
        }
    }
    const QDir target(targetFolder);
    if (!QDir().mkpath(target.absolutePath())) {
        FError = QStringLiteral("cannot create the folder %1").arg(targetFolder);
        return false;
    }
    if (!options.password.isEmpty())
        zip_set_default_password(FArchive, options.password.toUtf8().constData());
    for (qsizetype i = 0; i < FEntries.size(); ++i) {
        const ZipEntryInfo& entry = FEntries[i];
        if (!selected(entry, options))
            continue;
        QString relative = entry.name;
        relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (entry.isFolder) {
            if (options.useFolderNames && !QDir().mkpath(target.absoluteFilePath(relative))) {
                FError = QStringLiteral("cannot create the folder %1").arg(relative);
                return false;
            }
            continue;
        }
        if (!options.useFolderNames)
            relative = relative.section(QLatin1Char('/'), -1);
        if (!extractEntry(i, QDir::cleanPath(target.absoluteFilePath(relative)), options))
            return false;
    }
    FError.clear();
    return true;
}

bool ZipReader::extractEntry(qint64 index, const QString& target, const ZipExtractOptions& options)
{
    if (!options.overwrite && QFileInfo::exists(target))
        return true;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        FError = QStringLiteral("cannot create the folder of %1").arg(target);
        return false;
    }
    zip_file_t* file = zip_fopen_index(FArchive, zip_uint64_t(index), 0);
    if (!file) {
        FError = zipReaderErrorText(zip_get_error(FArchive)) + QStringLiteral(" (") + FEntries[index].name
                 + QLatin1Char(')');
        return false;
    }
    QSaveFile out(target);
    bool ok = out.open(QIODevice::WriteOnly);
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    while (ok) {
        const zip_int64_t n = zip_fread(file, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            FError = zipReaderErrorText(zip_file_get_error(file)) + QStringLiteral(" (") + FEntries[index].name
                     + QLatin1Char(')');
            ok = false;
        } else if (n == 0) {
            break;
        } else if (out.write(buffer.constData(), n) != n) {
            ok = false;
        }
    }
    zip_fclose(file);
    if (ok && !out.commit())
        ok = false;
    if (!ok && FError.isEmpty())
        FError = out.errorString() + QStringLiteral(" (") + target + QLatin1Char(')');
    return ok;
}

} // namespace archive
