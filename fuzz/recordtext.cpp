// The record-per-section text of the general component: JvMemoryLoadFromFile over any text or file bytes
// into a memory table with a field of every kind the format converts (text, memo, integers, float,
// currency, BCD, Boolean, date, time, date-time), then the table written again with JvMemorySaveToFile.
//
// Input: an options byte (bit 0: the bytes are the file; otherwise they are the text handed over as Value),
// then the bytes (the text as UTF-8).

#include "FuzzSupport.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "FieldKinds.h"
#include "QoGenelU.h"
#include "QoMemoryData.h"

namespace {

constexpr size_t kMaxInput = 8192;

void addField(TQoMemoryData& table, TField* field, const char* name)
{
    field->SetFieldName(QString::fromLatin1(name));
    field->SetDataSet(&table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const bool fromFile = in.byte() & 1;
    const QByteArray bytes = in.rest();
    TQoGenelCmp general;
    TQoMemoryData table;
    auto* text = new TStringField(&table);
    text->SetSize(40);
    addField(table, text, "AD");
    addField(table, new TMemoField(&table), "NOT");
    addField(table, new TIntegerField(&table), "SAYI");
    addField(table, new TLargeintField(&table), "BUYUK");
    addField(table, new TFloatField(&table), "TUTAR");
    addField(table, new TCurrencyField(&table), "PARA");
    auto* bcd = new TBCDField(&table);
    bcd->SetSize(2);
    addField(table, bcd, "BCD");
    addField(table, new TBooleanField(&table), "AKTIF");
    addField(table, new TDateField(&table), "GUN");
    addField(table, new TTimeField(&table), "SAAT");
    addField(table, new TDateTimeField(&table), "TARIH");
    try {
        if (fromFile)
            general.JvMemoryLoadFromFile(&table, fuzz::writeWorkFile(QStringLiteral("records.txt"), bytes), QString(),
                                         true);
        else
            general.JvMemoryLoadFromFile(&table, fuzz::workFolder() + QStringLiteral("/missing.txt"),
                                         fuzz::utf8(bytes), true);
        (void)general.JvMemorySaveToFile(&table, QString(), true);
    } catch (const Exception&) {
        // a record the table refuses is a result
    }
    return 0;
}
