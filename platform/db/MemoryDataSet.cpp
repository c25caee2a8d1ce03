#include "MemoryDataSet.h"

#include "FieldKinds.h"

TMemoryDataSet::TMemoryDataSet(QObject* AOwner) : TDataSet(AOwner) {}

void TMemoryDataSet::InternalOpen()
{
    bool persistentData = false;
    for (TField* f : Fields())
        persistentData = persistentData || f->FieldKind() == fkData;
    if (!persistentData)
        return;
    FieldDefs().Clear();
    for (TField* f : Fields()) {
        if (f->FieldKind() != fkData)
            continue;
        TFieldDef& def = FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
        if (auto* decimal = qobject_cast<db::DecimalField*>(f))
            def.SetPrecision(decimal->Precision());
    }
}

void TMemoryDataSet::EmptyTable()
{
    if (!Active())
        return;
    CheckBrowseMode();
    ClearRecords();
    DataEvent(deDataSetChange);
}
