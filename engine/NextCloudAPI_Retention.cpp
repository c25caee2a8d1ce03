// Unit NextCloudAPI: the server retention of one job on a WebDAV server.

#include "NextCloudAPI.h"

#include "D_Genel.h"
#include "DataSet.h"
#include "DigestList.h"
#include "JobRow.h"
#include "SysUtils.h"

QString TNextCloudAPI::JobFolderOf(const QString& Adi)
{
    return QString(Adi).replace(u' ', u'_');
}

void TNextCloudAPI::AutoBackupDelete(const TDataSet& Dataset, QString& AResult)
{
    const auto result = [&AResult](bool Ok, const QString& Desc) {
        AResult = QStringLiteral("RESULT=%1%2DESC=%3").arg(Ok ? QStringLiteral("OK") : QStringLiteral("ERROR"),
                                                           QStringLiteral("\r\n"), Desc);
    };
    try {
        // The stamp folders' files keep their names, a "\" too.
        setSlashSeparatesOnly();
        const QString folder = JobFolderOf(engine::JobText(Dataset, "ADI"));
        getFileList(folder);
        QStringList names;
        for (const TFileInfo& entry : std::as_const(FileDB))
            if (entry.IsFolder && !Trim(entry.FileName).isEmpty())
                names << entry.FileName;
        if (!names.isEmpty() && !D_Genel)
            throw EWebDavError(QStringLiteral("no data module"));
        // A stamp folder's files at any depth (a run's files keep their folders there) with the sizes the server
        // tells, and its digest list (empty when it cannot be read); no value when it cannot be listed.
        const auto listFiles = [this, &folder](const QString& Name) -> std::optional<TD_Genel::TServerFolder> {
            TD_Genel::TServerFolder listed;
            QStringList folders;
            try {
                getFileTree(folder + u'/' + Name, listed.Files, folders, &listed.Sizes);
            } catch (const EWebDavError&) {
                return std::nullopt;
            }
            if (const QString list = QString::fromUtf16(engine::DigestListName); listed.Files.contains(list))
                listed.DigestList =
                    readFile(folder + u'/' + Name + u'/' + list, TD_Genel::kLargestDigestList).value_or(QByteArray());
            return listed;
        };
        for (const QString& name :
             names.isEmpty() ? QStringList() : D_Genel->ServerBackupsToDelete(Dataset, names, listFiles)) {
            if (!deleteFile(folder + u'/' + name + u'/')) {
                result(false, LastError);
                return;
            }
            D_Genel->ForgetSentFiles(Dataset, {name});
        }
        result(true, QString());
    } catch (const std::exception& e) {
        result(false, ExceptionMessage(e));
    }
}
