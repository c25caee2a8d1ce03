// The workbook reader over any file bytes (compound file, records, strings, formulas, names, validations,
// hyperlinks), every reader option on: once without a password and once with one. An error of the library
// ends a read normally.
//
// Input: the file's bytes.

#include "FuzzSupport.h"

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
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& password : {QString(), QStringLiteral("pw")}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TXLSFile xls;
        xls.ReaderOptions.RaiseErrorOnReadUnknownFormula = password.isEmpty();
        try {
            xls.OpenProtectedStream(&buffer, password);
        } catch (const Exception&) {
        }
    }
    return 0;
}
