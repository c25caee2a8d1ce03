#pragma once
// Persistent fields of a memory table for the grid tests: made before the table opens, they define its columns.

#include "DataSet.h"

#include <QString>

// A field of class F named Name (Size when not 0) on Table, owned by it.
template <class F>
F* addPersistentField(TDataSet& Table, const char* Name, int Size = 0)
{
    auto* field = new F(&Table);
    field->SetFieldName(QString::fromUtf8(Name));
    if (Size)
        field->SetSize(Size);
    field->SetDataSet(&Table);
    return field;
}
