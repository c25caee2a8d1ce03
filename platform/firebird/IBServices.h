#pragma once
// The Firebird services (service_mgr): backup to a .fbk file, restore from one, and the server's
// properties. With an empty ServerName (or Protocol Local) the embedded engine of this process runs the
// service; otherwise the server at ServerName. Params hold "user_name=" and "password=" (the embedded
// engine checks no password). Errors raise EIBInterBaseError with the server's own texts.
// A service object belongs to one thread at a time; it shares nothing with TIBDatabase.

#include "Classes.h"

#include <QObject>
#include <QString>

enum TProtocol { TCP, SPX, NamedPipe, Local };

class TIBCustomService : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ServerName READ ServerName WRITE SetServerName)
    Q_PROPERTY(bool LoginPrompt READ LoginPrompt WRITE SetLoginPrompt)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
    explicit TIBCustomService(QObject* owner = nullptr);
    // Detaches.
    ~TIBCustomService() override;

    QString ServerName() const { return FServerName; }
    void SetServerName(const QString& Value) { FServerName = Value; }
    TProtocol Protocol() const { return FProtocol; }
    void SetProtocol(TProtocol Value) { FProtocol = Value; }
    // user_name, password, sql_role_name (an "isc_spb_" prefix is allowed); read at Attach.
    TStringList& Params() { return FParams; }
    // There is no login dialog on this platform: kept for callers, no effect.
    bool LoginPrompt() const { return FLoginPrompt; }
    void SetLoginPrompt(bool Value) { FLoginPrompt = Value; }

    // Attaches to the service manager; raises with the server's text (EIBClientError for an unknown
    // parameter). Does nothing when attached.
    void Attach();
    // Never throws.
    void Detach();
    bool Active() const { return FHandle != 0; }
    void SetActive(bool Value);

protected:
    // A mark the service's own attachments to databases carry as their remote address (MON$REMOTE_ADDRESS),
    // given at Attach; empty: none.
    void SetAttachmentMark(const QByteArray& Value) { FAttachmentMark = Value; }
    const QByteArray& AttachmentMark() const { return FAttachmentMark; }
    // The service runs in this process's embedded engine (no server named, or the protocol Local).
    bool Embedded() const;
    void checkActive() const;
    // Sends a service request (a service parameter block); raises with the server's text.
    void startService(const QByteArray& request);
    // One isc_service_query call; returns the answer buffer.
    QByteArray query(const QByteArray& items, int bufferSize = 65536);

private:
    QString FServerName;
    TProtocol FProtocol = Local;
    TStringList FParams;
    bool FLoginPrompt = false;
    QByteArray FAttachmentMark;
    quint32 FHandle = 0;
};

// A service that runs an action and reports its output line by line.
class TIBControlAndQueryService : public TIBCustomService {
    Q_OBJECT
    Q_PROPERTY(bool Verbose READ Verbose WRITE SetVerbose)

public:
    using TIBCustomService::TIBCustomService;
    bool Verbose() const { return FVerbose; }
    void SetVerbose(bool Value) { FVerbose = Value; }

    // Starts the action (attached first). Raises with the server's text when the server refuses it.
    // An action of the embedded engine runs in this process, and the engine asks the console what it cannot
    // read in the backup (the next part of one that ends too early): before it starts, the process gives up
    // its controlling terminal for good and its standard input is replaced by /dev/null, so that such an
    // action ends with its error at once instead of waiting for an answer.
    void ServiceStart();
    // The next line of the running action's output, as soon as the server has it (blocks until then);
    // an empty text and Eof() once the action has ended. An error of the action (a missing database,
    // a backup file that cannot be written) raises with the server's texts.
    QString GetNextLine();
    bool Eof() const { return FEof; }
    // Reads the output to its end (lines are dropped): waits until the action has finished.
    void WaitForEnd();
    // Whether the started action still runs: the embedded engine's action may take its last steps (and write to the
    // console) after its output has ended, and the process must not end before it has. Raises with the server's text.
    bool IsServiceRunning();

protected:
    // The request for isc_service_start, built from the subclass's settings.
    virtual QByteArray buildRequest() const = 0;

private:
    bool FVerbose = false;
    bool FEof = true;
};

// Backs up DatabaseName into BackupFile (the first line; one file).
class TIBBackupService : public TIBControlAndQueryService {
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)

public:
    enum TBackupOption { IgnoreChecksums = 1, IgnoreLimbo = 2, MetadataOnly = 4, NoGarbageCollection = 8,
                         OldMetadataDesc = 16, NonTransportable = 32, ConvertExtTables = 64 };
    explicit TIBBackupService(QObject* owner = nullptr);
    // The database path as the server sees it (no host part).
    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& Value) { FDatabaseName = Value; }
    TStringList& BackupFile() { return FBackupFile; }
    int Options() const { return FOptions; }
    void SetOptions(int Value) { FOptions = Value; }

    // Ends a running backup of the embedded engine from any thread while another one reads its output: the
    // backup's own attachment to the database is deleted from MON$ATTACHMENTS (found by a mark this object
    // gives the service at Attach) through an attachment of this call's own to DatabaseName with the login
    // of Params; the reading thread's GetNextLine then raises "connection shutdown" and the backup file is
    // gone. True when an attachment of this backup was cancelled; false when there was none (not attached to
    // the database yet, or ended) and for a server's backup (the network client takes no mark: nothing
    // there tells the backup's attachment from others). Raises with the engine's text when the attachment
    // fails. Takes as long as an attach; the object's settings must not change meanwhile.
    bool CancelBackup();

protected:
    QByteArray buildRequest() const override;

private:
    QString FDatabaseName;
    TStringList FBackupFile;
    int FOptions = 0;
};

// Restores BackupFile (first line) into DatabaseName (first line). Without Replace an existing target
// file makes the service fail; CreateNewDB creates the file.
class TIBRestoreService : public TIBControlAndQueryService {
    Q_OBJECT

public:
    enum TRestoreOption { DeactivateIndexes = 1, NoShadow = 2, NoValidityCheck = 4, OneRelationAtATime = 8,
                          Replace = 16, CreateNewDB = 32, UseAllSpace = 64 };
    explicit TIBRestoreService(QObject* owner = nullptr);
    TStringList& DatabaseName() { return FDatabaseName; }
    TStringList& BackupFile() { return FBackupFile; }
    // Default: CreateNewDB.
    int Options() const { return FOptions; }
    void SetOptions(int Value) { FOptions = Value; }
    // 0: the page size of the backup.
    int PageSize() const { return FPageSize; }
    void SetPageSize(int Value) { FPageSize = Value; }
    // 0: the server's default.
    int PageBuffers() const { return FPageBuffers; }
    void SetPageBuffers(int Value) { FPageBuffers = Value; }

protected:
    QByteArray buildRequest() const override;

private:
    TStringList FDatabaseName;
    TStringList FBackupFile;
    int FOptions = CreateNewDB;
    int FPageSize = 0;
    int FPageBuffers = 0;
};

// Validates DatabaseName online (the engine's own check of pages, records and indexes of the user's tables,
// reading only): the output lines say what it found, a line with "Error" or "ERRORS found" for each fault. A
// database that cannot be attached at all raises with the engine's text at the first GetNextLine.
// With Full set it runs the offline validation instead, as "gfix -v -full" does: every page and every record,
// the system tables' included; the database must have no other attachment meanwhile, and the faults found
// raise at GetNextLine with the engine's summary ("Number of record level errors : 1", or the consistency
// check a damaged record sets off).
class TIBValidationService : public TIBControlAndQueryService {
    Q_OBJECT

public:
    using TIBControlAndQueryService::TIBControlAndQueryService;
    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& Value) { FDatabaseName = Value; }
    bool Full() const { return FFull; }
    void SetFull(bool Value) { FFull = Value; }

protected:
    QByteArray buildRequest() const override;

private:
    QString FDatabaseName;
    bool FFull = false;
};

struct TVersionInfo {
    QString ServerVersion;        // e.g. "LI-V3.0.11.33637 Firebird 3.0"
    QString ServerImplementation; // e.g. "Firebird/Linux/AMD/Intel/x64"
    int ServiceVersion = 0;
};

struct TConfigParams {
    QString BaseLocation;             // the server's root folder, with a trailing "/"
    QString LockFileLocation;         // the folder of its lock files
    QString MessageFileLocation;      // the folder of its message file
    QString SecurityDatabaseLocation; // the security database
};

// The server's version and folders.
class TIBServerProperties : public TIBCustomService {
    Q_OBJECT

public:
    using TIBCustomService::TIBCustomService;
    // Reads VersionInfo and ConfigParams (attached first); raises with the server's text.
    void Fetch();
    const TVersionInfo& VersionInfo() const { return FVersionInfo; }
    const TConfigParams& ConfigParams() const { return FConfigParams; }

private:
    TVersionInfo FVersionInfo;
    TConfigParams FConfigParams;
};

namespace db {
// The version text of the Firebird client library this program runs with (e.g. "LI-V3.0.11.33703 Firebird
// 3.0"). Any thread.
QString FirebirdClientVersion();
} // namespace db
