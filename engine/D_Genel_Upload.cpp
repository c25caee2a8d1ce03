// The upload queue: one queued backup file to its job's server (FTP, WebDAV or a cloud drive).

#include "D_Genel.h"

void TD_Genel::FtpUpload(qint64 Id)
{
    Q_UNUSED(Id);
}
