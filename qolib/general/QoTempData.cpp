#include "QoTempData.h"

#include "ADConnection.h"
#include "ADQuery.h"
#include "FieldKinds.h"
#include "QoGenelFolders.h"
#include "QoGenelU.h"
#include "SysUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <mutex>

namespace {

// The last number given to a table of this unit; shared by all instances.
std::atomic<int> tempDataTableCounter{0};

// The files that open connections of this process's temporary datasets hold, with their number of holders.
std::mutex tempDataHoldLock;
QHash<QString, int> tempDataHeldFiles;

QString tempDataIdentifier(const QString& Name)
{
    QString inner = Name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool tempDataIsStringClass(TFieldClass Class)
{
    return db::fieldClassInherits(Class, db::fieldClass<TStringField>());
}

// The column type of a field class: tests in order, so that a derived class takes the first match.
QString tempDataColumnType(TFieldClass Class, int Size, bool Adding)
{
    using db::fieldClass;
    const auto is = [Class](TFieldClass Base) { return db::fieldClassInherits(Class, Base); };
    const QString size = Size > 0 ? QStringLiteral("(%1)").arg(Size) : QString();
    if (is(fieldClass<TWideStringField>()))
        return QStringLiteral("NVARCHAR") + size;
    if (is(fieldClass<TStringField>()))
        return QStringLiteral("VARCHAR") + size;
    if (is(fieldClass<TIntegerField>()))
        return QStringLiteral("INTEGER");
    if (is(fieldClass<TLargeintField>()))
        return QStringLiteral("BIGINT");
    if (is(fieldClass<TBooleanField>()))
        return QStringLiteral("BOOLEAN");
    if (is(fieldClass<TFloatField>()) || is(fieldClass<TBCDField>()) || is(fieldClass<TFMTBCDField>()))
        return QStringLiteral("FLOAT");
    if (is(fieldClass<TDateField>()))
        return QStringLiteral("DATE");
    if (is(fieldClass<TTimeField>()))
        return QStringLiteral("TIME");
    if (is(fieldClass<TDateTimeField>()))
        return QStringLiteral("DATETIME");
    if (is(fieldClass<TSQLTimeStampField>()))
        return QStringLiteral("TIMESTAMP");
    if (is(fieldClass<TWideMemoField>()))
        return Adding ? QStringLiteral("BLOB") : QStringLiteral("NTEXT");
    if (is(fieldClass<TBlobField>()))
        return QStringLiteral("BLOB");
    return {};
}

// The class CopyStructure gives a field of the source: tests in order; nullptr skips the field.
TFieldClass tempDataCopyClass(const TField* Field)
{
    using db::fieldClass;
    const TFieldClass Class = db::fieldClassOf(Field);
    const auto is = [Class](TFieldClass Base) { return db::fieldClassInherits(Class, Base); };
    const TFieldClass table[][2] = {
        {fieldClass<TStringField>(), fieldClass<TStringField>()},
        {fieldClass<TSmallintField>(), fieldClass<TSmallintField>()},
        {fieldClass<TIntegerField>(), fieldClass<TIntegerField>()},
        {fieldClass<TLargeintField>(), fieldClass<TLargeintField>()},
        {fieldClass<TBooleanField>(), fieldClass<TBooleanField>()},
        {fieldClass<TFloatField>(), fieldClass<TFloatField>()},
        {fieldClass<TBCDField>(), fieldClass<TBCDField>()},
        {fieldClass<TFMTBCDField>(), fieldClass<TFMTBCDField>()},
        {fieldClass<TDateField>(), fieldClass<TDateTimeField>()},
        {fieldClass<TTimeField>(), fieldClass<TTimeField>()},
        {fieldClass<TDateTimeField>(), fieldClass<TDateTimeField>()},
        {fieldClass<TSQLTimeStampField>(), fieldClass<TSQLTimeStampField>()},
        {fieldClass<TBlobField>(), fieldClass<TBlobField>()},
    };
    for (const auto& entry : table)
        if (is(entry[0]))
            return entry[1];
    return nullptr;
}

} // namespace

TQoTempData::TQoTempData(QObject* AOwner) : TQoAdQuery(AOwner), FDatabaseName(QStringLiteral("./DATA/Temp.qodb"))
{
    nameTable();
}

TQoTempData::~TQoTempData()
{
    try {
        Close();
    } catch (const std::exception& e) {
        qWarning("Closing a temporary table failed: %s", e.what());
    }
    SetConnection(nullptr);
    FHelper.reset();
    if (FConnection)
        FConnection->Close();
    releaseFile();
    FConnection.reset();
}

void TQoTempData::SetDatabaseName(const QString& Value)
{
    if (Value == FDatabaseName)
        return;
    FDatabaseName = Value;
    if (FConnection) {
        Close();
        FConnection->Params().SetValue(QStringLiteral("Database"), databaseFile());
    }
}

QString TQoTempData::databaseFile() const
{
    QString name = FDatabaseName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(name).isRelative())
        name = QDir(qo::ProgramDizini()).absoluteFilePath(name);
    return QDir::cleanPath(name);
}

void TQoTempData::nameTable()
{
    if (FTableName.isEmpty())
        FTableName = QString::fromLatin1(metaObject()->className()) + QLatin1Char('_') +
                     QString::number(++tempDataTableCounter);
}

void TQoTempData::releaseFile()
{
    if (FHeldFile.isEmpty())
        return;
    std::lock_guard lock(tempDataHoldLock);
    if (--tempDataHeldFiles[FHeldFile] <= 0)
        tempDataHeldFiles.remove(FHeldFile);
    FHeldFile.clear();
}

void TQoTempData::connect()
{
    const QString file = databaseFile();
    if (FConnection) {
        FConnection->Close();
        releaseFile();
    } else {
        FConnection = std::make_unique<TADConnection>();
        FConnection->setObjectName(objectName() + QStringLiteral("Connection"));
    }
    {
        // A file that another open dataset of this process holds is left alone: deleting it would take
        // that dataset's rows away under it.
        std::lock_guard lock(tempDataHoldLock);
        if (FDatabaseDelete && !tempDataHeldFiles.contains(file) && QFileInfo::exists(file))
            QFile::remove(file);
    }
    FConnection->Params().Clear();
    FConnection->Params().Add(QStringLiteral("DriverID=SQLite"));
    FConnection->Params().Add(QStringLiteral("Database=") + file);
    FConnection->Open();
    std::lock_guard lock(tempDataHoldLock);
    ++tempDataHeldFiles[file];
    FHeldFile = file;
}

TADQuery& TQoTempData::helper()
{
    if (!FHelper) {
        FHelper = std::make_unique<TADQuery>();
        FHelper->SetConnection(FConnection.get());
    }
    return *FHelper;
}

bool TQoTempData::tableExists()
{
    return FConnection
               ->ExecSQLScalar(QStringLiteral("SELECT COUNT(*) FROM SQLITE_MASTER WHERE TYPE = 'table' AND NAME = "
                                              ":NAME COLLATE NOCASE"),
                               {FTableName})
               .toInt() > 0;
}

QString TQoTempData::columnDefinition(TFieldClass Class, const QString& Name, int Size, bool Adding) const
{
    const QString type = tempDataColumnType(Class, tempDataIsStringClass(Class) ? Size : 0, Adding);
    return type.isEmpty() ? tempDataIdentifier(Name) : tempDataIdentifier(Name) + QLatin1Char(' ') + type;
}

void TQoTempData::commitIfActive()
{
    if (FConnection && FConnection->Connected() && FConnection->InTransaction())
        FConnection->Commit();
}

void TQoTempData::openTable()
{
    nameTable();
    const QString file = databaseFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    connect();
    helper();

    std::vector<TField*> dataFields;
    for (TField* f : Fields())
        if (f->FieldKind() == fkData)
            dataFields.push_back(f);

    const bool exists = tableExists();
    bool matches = true;
    if (exists && !dataFields.empty()) {
        TADQuery& query = helper();
        query.SQL().SetText(QStringLiteral("SELECT * FROM ") + tempDataIdentifier(FTableName) +
                            QStringLiteral(" LIMIT 0"));
        query.Open();
        for (TField* f : dataFields)
            if (query.FieldDefs().IndexOf(f->FieldName()) < 0)
                matches = false;
        query.Close();
    }
    if (FieldCount() == 0 && !exists)
        return;
    if (FieldCount() > 0 && (FTableDelete || !matches || !exists)) {
        if (exists)
            FConnection->ExecSQL(QStringLiteral("DROP TABLE ") + tempDataIdentifier(FTableName));
        QStringList columns;
        for (TField* f : dataFields) {
            QString column = columnDefinition(db::fieldClassOf(f), f->FieldName(), f->Size(), false);
            if (f == Fields()[0])
                column += QStringLiteral("  NOT NULL PRIMARY KEY AUTOINCREMENT");
            columns << column;
        }
        FConnection->ExecSQL(QStringLiteral("CREATE TABLE ") + tempDataIdentifier(FTableName) + QStringLiteral(" (") +
                             columns.join(QStringLiteral(", ")) + QLatin1Char(')'));
    }
    SetConnection(FConnection.get());
    if (!FQO_SQL.Text().trimmed().isEmpty())
        SQL().Assign(FQO_SQL);
    else
        SQL().SetText(QStringLiteral("SELECT * FROM ") + tempDataIdentifier(FTableName));
    FConnection->StartTransaction();
    TQoAdQuery::SetActive(true);
}

void TQoTempData::SetActive(bool Value)
{
    if (Value == Active() || State() == dsOpening)
        return;
    if (Value) {
        try {
            openTable();
        } catch (...) {
            // A failed open leaves no connection holding the file.
            if (FConnection)
                FConnection->Close();
            releaseFile();
            throw;
        }
        if (!Active() && FConnection) {
            FConnection->Close();
            releaseFile();
        }
        return;
    }
    commitIfActive();
    TQoAdQuery::SetActive(false);
}

void TQoTempData::DoAfterClose()
{
    TQoAdQuery::DoAfterClose();
    if (FConnection)
        FConnection->Close();
    releaseFile();
}

void TQoTempData::DoAfterPost()
{
    TQoAdQuery::DoAfterPost();
    if (!FBatch)
        commitIfActive();
}

void TQoTempData::DoAfterDelete()
{
    TQoAdQuery::DoAfterDelete();
    commitIfActive();
}

void TQoTempData::EmptyDataSet()
{
    if (State() == dsInsert)
        Cancel();
    if (!Active() || IsEmpty())
        return;
    FConnection->ExecSQL(QStringLiteral("DELETE FROM ") + tempDataIdentifier(FTableName));
    commitIfActive();
    Close();
    Open();
}

void TQoTempData::CreateField(TFieldClass FieldType, const QString& FieldName, int FieldSize, int Index)
{
    if (!db::fieldClassInherits(FieldType, db::fieldClass<TField>()) || !FieldType->constructorCount())
        DatabaseError(QStringLiteral("Invalid field class for field '%1'").arg(FieldName), this);
    const QString column = columnDefinition(FieldType, FieldName, FieldSize, true);
    Close();
    TField* field = db::createFieldOfClass(FieldType, this);
    field->setObjectName(objectName() + FieldName);
    field->SetFieldName(FieldName);
    field->SetFieldKind(fkData);
    if (tempDataIsStringClass(FieldType) && FieldSize > 0)
        field->SetSize(FieldSize);
    field->SetDataSet(this);
    if (Index >= 0)
        field->SetIndex(Index);
    // Without a connection the table was never made here: the next open creates it with every field.
    if (FConnection && !FTableName.isEmpty() && tableExists())
        FConnection->ExecSQL(QStringLiteral("ALTER TABLE ") + tempDataIdentifier(FTableName) +
                             QStringLiteral(" ADD ") + column);
    if (FConnection)
        FConnection->Close();
    Open();
}

void TQoTempData::CopyStructure(TDataSet* SourceDataSet)
{
    if (!SourceDataSet->Active())
        SourceDataSet->Open();
    if (SourceDataSet->FieldCount() == 0)
        return;
    Open();
    Close();
    DisableControls();
    try {
        for (TField* source : SourceDataSet->Fields()) {
            if (FindField(source->FieldName()))
                continue;
            if (TFieldClass cls = tempDataCopyClass(source))
                CreateField(cls, source->FieldName(), source->Size(), -1);
        }
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    Open();
}

void TQoTempData::CopyRecord(TQoGenelCmp& Genel, TDataSet* Source, const QStringList& NotFieldName, bool AllRecords)
{
    if (!Source->Active() || Source->IsEmpty())
        return;
    bool shared = false;
    for (TField* f : Source->Fields())
        shared = shared || FindField(f->FieldName()) != nullptr;
    if (!shared)
        return;
    const auto copyOne = [&] {
        Append();
        Genel.AssignDsRecord(Source, this, NotFieldName);
        Post();
    };
    if (!AllRecords) {
        copyOne();
        return;
    }
    Source->DisableControls();
    DisableControls();
    struct Restore {
        TQoTempData* self;
        TDataSet* source;
        ~Restore()
        {
            self->FBatch = false;
            self->EnableControls();
            source->EnableControls();
        }
    } restore{this, Source};
    if (!FConnection->InTransaction())
        FConnection->StartTransaction();
    FBatch = true;
    try {
        for (Source->First(); !Source->Eof(); Source->Next())
            copyOne();
    } catch (...) {
        // The rows posted before the failing one stay written.
        try {
            commitIfActive();
        } catch (const std::exception& e) {
            qWarning("Committing the copied rows failed: %s", e.what());
        }
        throw;
    }
    FBatch = false;
    commitIfActive();
}
