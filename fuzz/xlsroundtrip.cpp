// What the workbook writer saves, the reader reads: a workbook the reader opens is saved and read again. The
// save may refuse with an error of the library (the workbook holds something a file cannot); a read of the saved
// bytes that fails, or anything but such an error from the save, is a finding.
//
// Input: an .xls file (a compound file, by its signature), else the bytes of its "Workbook" stream, put into a
// sound compound file made in memory so that every input reaches the records. Read with the password "pw".

#include "FuzzSupport.h"

#include "CFile.h"
#include "Exceptions.h"
#include "XLSReader.h"
#include "XLSWorkbook.h"

#include <QBuffer>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 262144;
constexpr int kMallocLimitMb = 512;

const QByteArray kCompoundFileSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");

// Reads the workbook in Bytes; false with the error's text when the reader refuses them.
bool readWorkbook(TXLSFile& Xls, QByteArray Bytes, QString& Error)
{
    QBuffer buffer(&Bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        Xls.OpenProtectedStream(&buffer, QStringLiteral("pw"));
        return true;
    } catch (const Exception& e) {
        Error = e.Message();
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    (void)kMallocLimitMb;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.startsWith(kCompoundFileSignature)) {
        TCFile file(cfCreateNewInMemory, QString());
        file.Root()->AddNewStream(QByteArrayLiteral("Workbook"))->SetData(bytes);
        bytes = file.Bytes();
    }
    TXLSFile xls;
    QString error;
    if (!readWorkbook(xls, bytes, error))
        return 0;
    QByteArray saved;
    {
        QBuffer buffer(&saved);
        buffer.open(QIODevice::WriteOnly);
        try {
            xls.SaveToStream(buffer);
        } catch (const Exception&) {
            return 0;
        }
    }
    TXLSFile back;
    if (!readWorkbook(back, saved, error)) {
        std::fprintf(stderr, "xlsroundtrip: the reader refuses what the writer saved of a workbook it read: %s\n",
                     qPrintable(error));
        std::abort();
    }
    return 0;
}
