#pragma once
// The in-memory tables: a TDataSet whose records live only in memory. Define the columns with
// FieldDefs().Add(...) or with persistent fields (TStringField* f = new TStringField(table); ...), then
// Open: with persistent data fields the definitions are taken from them, in field order. Closing drops
// the records. Append/Edit/Post, Locate, sorting and filters are the dataset's.
// TJvMemoryData and TADMemTable are the two memory-table classes the program's code names; they behave
// alike and exist apart so that code can tell them apart by class.

#include "DataSet.h"

class TMemoryDataSet : public TDataSet {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TMemoryDataSet(QObject* AOwner = nullptr);

    // Removes every record (a pending edit is posted or cancelled first); no delete events fire.
    // Does nothing on a closed table.
    Q_INVOKABLE void EmptyTable();

protected:
    void InternalOpen() override;
};

class TJvMemoryData : public TMemoryDataSet {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TJvMemoryData(QObject* AOwner = nullptr) : TMemoryDataSet(AOwner) {}
};

class TADMemTable : public TMemoryDataSet {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TADMemTable(QObject* AOwner = nullptr) : TMemoryDataSet(AOwner) {}
    Q_INVOKABLE void EmptyDataSet() { EmptyTable(); }
    Q_INVOKABLE void CreateDataSet() { Open(); }
};
