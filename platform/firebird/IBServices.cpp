#include "IBServices.h"

#include "Encoding.h"
#include "FbApi.h"
#include "FirebirdClient.h"
#include "IBDatabase.h"
#include "IBError.h"
#include "IBSQL.h"
#include "SysUtils.h"

#include <QStringDecoder>
#include <QUuid>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using db::fb::ParamBlock;
using db::fb::Status;

namespace {

// Service output: UTF-8 when valid, else Windows-1254.
QString decodeOutput(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString s = utf8(bytes);
    return utf8.hasError() ? rtl::fromCp1254(bytes) : s;
}

// A string item of a query answer: tag, two length bytes, text. Moves p past it.
QString takeString(const char*& p, const char* end)
{
    if (p + 3 > end)
        return {};
    const int len = int(db::fb::readInt(p + 1, 2));
    const char* text = p + 3;
    p = std::min(text + len, end);
    return decodeOutput(QByteArrayView(text, p - text));
}

// The embedded engine runs a service's action in this process, and its restore asks for the next part of a
// backup that ends too early on the process's console: it reads the answer from standard input when that is a
// terminal, else from the controlling terminal (/dev/tty) when there is one, else from standard input whatever it
// is (a pipe nobody writes into never answers). With nothing to read it ends at once with its error. So standard
// input comes from /dev/null, and the process gives up its controlling terminal (a session leader's hang-up signal,
// which the terminal's other processes get too, ignored meanwhile).
void detachConsole()
{
    const int nowhere = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nowhere > STDIN_FILENO) {
        ::dup2(nowhere, STDIN_FILENO);
        ::close(nowhere);
    } else if (nowhere == STDIN_FILENO) {
        ::fcntl(STDIN_FILENO, F_SETFD, 0); // standard input was closed: it stays open for the programs started
    }
    const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return; // the process has none
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGHUP, &ignore, &previous);
    ::ioctl(terminal, TIOCNOTTY);
    ::sigaction(SIGHUP, &previous, nullptr);
    ::close(terminal);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// TIBCustomService

TIBCustomService::TIBCustomService(QObject* owner) : QObject(owner) {}

TIBCustomService::~TIBCustomService()
{
    Detach();
}

void TIBCustomService::SetActive(bool Value)
{
    if (Value)
        Attach();
    else
        Detach();
}

void TIBCustomService::Attach()
{
    if (FHandle)
        return;
    db::prepareFirebirdClient();
    ParamBlock spb;
    spb.addByte(isc_spb_version);
    spb.addByte(isc_spb_current_version);
    for (int i = 0; i < FParams.Count(); ++i) {
        if (FParams[i].trimmed().isEmpty())
            continue;
        const auto [name, value] = db::fb::splitParam(FParams[i], QStringLiteral("isc_spb_"));
        if (name == u"user_name" || name == u"user")
            spb.addString(isc_spb_user_name, value.toUtf8());
        else if (name == u"password")
            spb.addString(isc_spb_password, value.toUtf8());
        else if (name == u"sql_role_name")
            spb.addString(isc_spb_sql_role_name, value.toUtf8());
        else
            throw EIBClientError(QStringLiteral("Unknown service parameter \"%1\"").arg(FParams[i]));
    }
    const QString server = FServerName.trimmed();
    const bool local = Embedded();
    if (local && !FAttachmentMark.isEmpty()) {
        // The embedded engine hands the address path on to the attachments the service makes (one address
        // record whose endpoint is the mark). An attach over the network fails with one.
        ParamBlock record;
        record.addString(isc_dpb_addr_endpoint, FAttachmentMark);
        ParamBlock path;
        path.addString(isc_dpb_address, record.bytes());
        spb.addString(isc_spb_address_path, path.bytes());
    }
    const QByteArray name = local ? QByteArrayLiteral("service_mgr")
                                : db::fb::encodePath(server) + QByteArrayLiteral(":service_mgr");
    Status st;
    isc_svc_handle handle = 0;
    {
        const db::ClientLibraryCall call;
        isc_service_attach(&st, 0, name.constData(), &handle, spb.size(), spb.data());
    }
    db::takeOverTerminationSignals();
    db::fb::check(st);
    FHandle = handle;
}

void TIBCustomService::Detach()
{
    if (!FHandle)
        return;
    Status st;
    isc_svc_handle handle = FHandle;
    isc_service_detach(&st, &handle);
    FHandle = 0;
}

bool TIBCustomService::Embedded() const
{
    return FServerName.trimmed().isEmpty() || FProtocol == Local;
}

void TIBCustomService::checkActive() const
{
    if (!FHandle)
        throw EIBClientError(QStringLiteral("Service is not attached"));
}

void TIBCustomService::startService(const QByteArray& request)
{
    checkActive();
    Status st;
    isc_svc_handle handle = FHandle;
    isc_service_start(&st, &handle, nullptr, static_cast<unsigned short>(request.size()), request.constData());
    db::fb::check(st);
}

QByteArray TIBCustomService::query(const QByteArray& items, int bufferSize)
{
    checkActive();
    QByteArray buffer(bufferSize, '\0');
    Status st;
    isc_svc_handle handle = FHandle;
    isc_service_query(&st, &handle, nullptr, 0, nullptr, static_cast<unsigned short>(items.size()),
                      items.constData(), static_cast<unsigned short>(std::min(bufferSize, 65535)), buffer.data());
    db::fb::check(st);
    return buffer;
}

// ---------------------------------------------------------------------------------------------------
// TIBControlAndQueryService

void TIBControlAndQueryService::ServiceStart()
{
    Attach();
    if (Embedded())
        detachConsole();
    startService(buildRequest());
    FEof = false;
}

QString TIBControlAndQueryService::GetNextLine()
{
    if (FEof)
        return {};
    const QByteArray answer = query(QByteArray(1, char(isc_info_svc_line)));
    const char* p = answer.constData();
    const char* end = p + answer.size();
    if (*p != isc_info_svc_line) {
        FEof = true;
        return {};
    }
    const int len = int(db::fb::readInt(p + 1, 2));
    if (len == 0) {
        FEof = true;
        return {};
    }
    return takeString(p, end);
}

void TIBControlAndQueryService::WaitForEnd()
{
    while (!FEof)
        GetNextLine();
}

bool TIBControlAndQueryService::IsServiceRunning()
{
    const QByteArray answer = query(QByteArray(1, char(isc_info_svc_running)), 16);
    return answer.at(0) == char(isc_info_svc_running) && db::fb::readInt(answer.constData() + 1, 4) != 0;
}

// ---------------------------------------------------------------------------------------------------
// TIBBackupService, TIBRestoreService

TIBBackupService::TIBBackupService(QObject* owner) : TIBControlAndQueryService(owner)
{
    SetAttachmentMark("qo-backup-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
}

bool TIBBackupService::CancelBackup()
{
    if (!ServerName().trimmed().isEmpty() && Protocol() != Local)
        return false; // a server's backup carries no mark
    TIBDatabase database;
    database.SetDatabaseName(FDatabaseName.trimmed());
    database.SetLoginPrompt(false);
    for (int i = 0; i < Params().Count(); ++i) {
        const auto [name, value] = db::fb::splitParam(Params()[i], QStringLiteral("isc_spb_"));
        if (name == u"user_name" || name == u"user" || name == u"password" || name == u"sql_role_name")
            database.Params().Add(name + u'=' + value);
    }
    TIBTransaction transaction;
    transaction.SetDefaultDatabase(&database);
    database.SetDefaultTransaction(&transaction);
    database.Open();
    transaction.StartTransaction();
    TIBSQL cancel;
    cancel.SetDatabase(&database);
    cancel.SetTransaction(&transaction);
    cancel.SQL().SetText(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$REMOTE_ADDRESS = :MARK"));
    cancel.ParamByName(QStringLiteral("MARK")).SetValue(QString::fromLatin1(AttachmentMark()));
    cancel.ExecQuery();
    const bool cancelled = cancel.RowsAffected() > 0;
    transaction.Commit();
    database.Close();
    return cancelled;
}

QByteArray TIBBackupService::buildRequest() const
{
    if (FDatabaseName.trimmed().isEmpty() || FBackupFile.Count() == 0 || FBackupFile[0].trimmed().isEmpty())
        throw EIBClientError(QStringLiteral("The backup needs a database name and a backup file"));
    ParamBlock spb;
    spb.addByte(isc_action_svc_backup);
    spb.addString2(isc_spb_dbname, db::fb::encodePath(FDatabaseName.trimmed()));
    spb.addString2(isc_spb_bkp_file, db::fb::encodePath(FBackupFile[0].trimmed()));
    if (Verbose())
        spb.addByte(isc_spb_verbose);
    quint32 options = 0;
    if (FOptions & IgnoreChecksums) options |= isc_spb_bkp_ignore_checksums;
    if (FOptions & IgnoreLimbo) options |= isc_spb_bkp_ignore_limbo;
    if (FOptions & MetadataOnly) options |= isc_spb_bkp_metadata_only;
    if (FOptions & NoGarbageCollection) options |= isc_spb_bkp_no_garbage_collect;
    if (FOptions & OldMetadataDesc) options |= isc_spb_bkp_old_descriptions;
    if (FOptions & NonTransportable) options |= isc_spb_bkp_non_transportable;
    if (FOptions & ConvertExtTables) options |= isc_spb_bkp_convert;
    if (options)
        spb.addInt4(isc_spb_options, options);
    return spb.bytes();
}

TIBRestoreService::TIBRestoreService(QObject* owner) : TIBControlAndQueryService(owner) {}

QByteArray TIBRestoreService::buildRequest() const
{
    if (FDatabaseName.Count() == 0 || FDatabaseName[0].trimmed().isEmpty() || FBackupFile.Count() == 0
        || FBackupFile[0].trimmed().isEmpty())
        throw EIBClientError(QStringLiteral("The restore needs a backup file and a database name"));
    ParamBlock spb;
    spb.addByte(isc_action_svc_restore);
    spb.addString2(isc_spb_bkp_file, db::fb::encodePath(FBackupFile[0].trimmed()));
    spb.addString2(isc_spb_dbname, db::fb::encodePath(FDatabaseName[0].trimmed()));
    if (Verbose())
        spb.addByte(isc_spb_verbose);
    if (FPageSize > 0)
        spb.addInt4(isc_spb_res_page_size, quint32(FPageSize));
    if (FPageBuffers > 0)
        spb.addInt4(isc_spb_res_buffers, quint32(FPageBuffers));
    quint32 options = (FOptions & Replace) ? isc_spb_res_replace : isc_spb_res_create;
    if (FOptions & DeactivateIndexes) options |= isc_spb_res_deactivate_idx;
    if (FOptions & NoShadow) options |= isc_spb_res_no_shadow;
    if (FOptions & NoValidityCheck) options |= isc_spb_res_no_validity;
    if (FOptions & OneRelationAtATime) options |= isc_spb_res_one_at_a_time;
    if (FOptions & UseAllSpace) options |= isc_spb_res_use_all_space;
    spb.addInt4(isc_spb_options, options);
    return spb.bytes();
}

QByteArray TIBValidationService::buildRequest() const
{
    if (FDatabaseName.trimmed().isEmpty())
        throw EIBClientError(QStringLiteral("The validation needs a database name"));
    ParamBlock spb;
    if (FFull) {
        spb.addByte(isc_action_svc_repair);
        spb.addString2(isc_spb_dbname, db::fb::encodePath(FDatabaseName.trimmed()));
        spb.addInt4(isc_spb_options, isc_spb_rpr_validate_db | isc_spb_rpr_full);
        return spb.bytes();
    }
    spb.addByte(isc_action_svc_validate);
    spb.addString2(isc_spb_dbname, db::fb::encodePath(FDatabaseName.trimmed()));
    return spb.bytes();
}

// ---------------------------------------------------------------------------------------------------
// TIBServerProperties

void TIBServerProperties::Fetch()
{
    Attach();
    const char items[] = {isc_info_svc_server_version, isc_info_svc_implementation, isc_info_svc_version,
                          isc_info_svc_get_env,        isc_info_svc_get_env_lock,   isc_info_svc_get_env_msg,
                          isc_info_svc_user_dbpath};
    const QByteArray answer = query(QByteArray(items, sizeof items));
    const char* p = answer.constData();
    const char* end = p + answer.size();
    FVersionInfo = {};
    FConfigParams = {};
    while (p < end && *p != isc_info_end) {
        const char item = *p;
        switch (item) {
        case isc_info_svc_server_version: FVersionInfo.ServerVersion = takeString(p, end); break;
        case isc_info_svc_implementation: FVersionInfo.ServerImplementation = takeString(p, end); break;
        case isc_info_svc_get_env: FConfigParams.BaseLocation = IncludeTrailingPathDelimiter(takeString(p, end)); break;
        case isc_info_svc_get_env_lock: FConfigParams.LockFileLocation = takeString(p, end); break;
        case isc_info_svc_get_env_msg: FConfigParams.MessageFileLocation = takeString(p, end); break;
        case isc_info_svc_user_dbpath: FConfigParams.SecurityDatabaseLocation = takeString(p, end); break;
        case isc_info_svc_version:
            if (p + 5 > end)
                return;
            FVersionInfo.ServiceVersion = int(db::fb::readInt(p + 1, 4));
            p += 5;
            break;
        default: return; // isc_info_truncated or an item this class does not ask for
        }
    }
}

QString db::FirebirdClientVersion()
{
    return db::fb::clientVersion();
}
