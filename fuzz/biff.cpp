// The workbook reader over any record stream: the bytes become the "Workbook" stream of a sound compound file
// made in memory, so that every input reaches the records. An error of the library ends a read normally.
//
// Input: the Workbook stream's bytes.

#include "FuzzSupport.h"

#include "CFile.h"
#include "Exceptions.h"
#include "XLSReader.h"

#include <QBuffer>

namespace {

constexpr size_t kMaxInput = 262144;
constexpr int kMallocLimitMb = 512;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    (void)kMallocLimitMb;
    TCFile file(cfCreateNewInMemory, QString());
    file.Root()->AddNewStream(QByteArrayLiteral("Workbook"))
        ->SetData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QByteArray bytes = file.Bytes();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TXLSFile xls;
    try {
        xls.OpenProtectedStream(&buffer, QStringLiteral("pw"));
    } catch (const Exception&) {
    }
    return 0;
}
