#pragma once
// Unit QoTempData: a dataset whose rows live in a table of a local SQLite file, on a connection of its
// own. The fields are defined in code (or at design time); opening creates or re-creates the table from
// them, so the dataset works like a memory table that can hold many rows and, when asked, keeps them
// between runs.
//
// Opening: the table gets a name when it has none ("TQoTempData_" and a counter shared by all instances);
// the folder of DatabaseName is made; with DatabaseDelete the file is deleted first, unless another open
// TQoTempData of this process holds it; with TableDelete, or when a data field has no column of its name,
// the table is dropped and created again (the first field is the key: it must be an integer field). A
// dataset without fields whose table does not exist stays closed, without an error. The rows then come
// from QO_SQL (when it holds text) or "SELECT * FROM" the table, inside a transaction that every post and
// delete commits (later changes commit by themselves); closing commits and closes the connection.
// Table and column names are written as double-quoted identifiers.
//
// Errors of SQLite and of the file (a locked file, no rights to the folder) raise from the operation that
// met them. One dataset serves one thread; two datasets on one file each have their own connection.

#include "FieldClass.h"
#include "QoAdQuery.h"

#include <QString>
#include <QStringList>
#include <memory>

class TADConnection;
class TADQuery;
class TDataSet;
class TQoGenelCmp;

class TQoTempData : public TQoAdQuery {
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
    Q_PROPERTY(bool DatabaseDelete READ DatabaseDelete WRITE SetDatabaseDelete)
    Q_PROPERTY(QString TableName READ TableName WRITE SetTableName)
    Q_PROPERTY(bool TableDelete READ TableDelete WRITE SetTableDelete)

public:
    explicit TQoTempData(QObject* AOwner = nullptr);
    ~TQoTempData() override;

    // The SQLite file (default "./DATA/Temp.qodb"); a relative path is taken from the program folder.
    // Setting another value closes the dataset and points an existing connection at it.
    QString DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& Value);
    // Delete the file whenever the connection is made again (default true).
    bool DatabaseDelete() const { return FDatabaseDelete; }
    void SetDatabaseDelete(bool Value) { FDatabaseDelete = Value; }
    QString TableName() const { return FTableName; }
    void SetTableName(const QString& Value) { FTableName = Value; }
    // Drop and create the table at every opening (default true).
    bool TableDelete() const { return FTableDelete; }
    void SetTableDelete(bool Value) { FTableDelete = Value; }
    // An optional select text for opening (used when its text, trimmed, is not empty).
    TStringList& QO_SQL() { return FQO_SQL; }
    void SetQO_SQL(const TStringList& Value) { FQO_SQL.Assign(Value); }

    // The file DatabaseName names, as an absolute path.
    QString databaseFile() const;

    // Opening prepares the file, the table and the SQL, starts a transaction and opens; closing commits.
    void SetActive(bool Value) override;

    // Removes every row (a pending insert is cancelled first); the dataset is re-opened.
    Q_INVOKABLE void EmptyDataSet();
    // Adds a field of FieldType named FieldName (Size for string kinds when > 0; moved to Index when
    // Index >= 0) and, when the table exists, its column; the dataset is open afterwards. Raises
    // EDatabaseError for a handle that makes no field of the type map.
    void CreateField(TFieldClass FieldType, const QString& FieldName, int FieldSize, int Index);
    // Adds a field for every field of SourceDataSet (opened when closed) whose name this dataset lacks.
    void CopyStructure(TDataSet* SourceDataSet);
    // Appends the source's current record, or all its records (in one transaction), through the general
    // component's AssignDsRecord, skipping the names in NotFieldName. Nothing happens when the source is
    // empty or shares no field name with this dataset. When a row fails, the rows before it stay written
    // and the error raises.
    void CopyRecord(TQoGenelCmp& Genel, TDataSet* Source, const QStringList& NotFieldName, bool AllRecords);

protected:
    void DoAfterClose() override;
    void DoAfterPost() override;
    void DoAfterDelete() override;

private:
    void openTable();
    void nameTable();
    void connect();
    void releaseFile();
    TADQuery& helper();
    bool tableExists();
    // The column definition of Field, or of a new field of Class (Size for string kinds).
    QString columnDefinition(TFieldClass Class, const QString& Name, int Size, bool Adding) const;
    void commitIfActive();

    std::unique_ptr<TADConnection> FConnection;
    std::unique_ptr<TADQuery> FHelper;
    TStringList FQO_SQL;
    QString FDatabaseName;
    QString FTableName;
    QString FHeldFile; // the file this dataset's open connection holds (registered), empty when none
    bool FDatabaseDelete = true;
    bool FTableDelete = true;
    bool FBatch = false; // CopyRecord of all records: one commit at the end
};
