// CreateXMLToDataSet over any XML file: the document read, its list node turned into string fields and
// records of a memory table, which is then read back.
//
// Input: an options byte (bit 0: the parent node is "LIST", else the empty name; bit 1: the list node is
// "ROWS", else "ROW"), then the file's bytes.

#include "FuzzSupport.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "QoGenelConvert.h"
#include "QoMemoryData.h"
#include "XMLDoc.h"

namespace {

constexpr size_t kMaxInput = 16384;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const quint8 options = in.byte();
    const QString file = fuzz::writeWorkFile(QStringLiteral("x.xml"), in.rest());
    try {
        TXMLDocument document;
        TQoMemoryData table;
        QString last;
        qo::CreateXMLToDataSet(&document, file, &table, (options & 1) ? QStringLiteral("LIST") : QString(),
                               (options & 2) ? QStringLiteral("ROWS") : QStringLiteral("ROW"), last);
        if (table.Active()) {
            table.First();
            while (!table.Eof()) {
                for (const TField* field : table.Fields())
                    (void)field->AsString();
                table.Next();
            }
        }
    } catch (const Exception&) {
        // a refused file is a result
    }
    return 0;
}
