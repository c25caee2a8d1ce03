// What the workbook writer saves, the reader reads: a workbook the reader opens is saved and read again. The
// save may refuse only by the writer's own named refusals of what a workbook the reader opened may hold (no
// sheet; a picture the drawing layer cannot write); any other error from the save, or a read of the saved bytes
// that fails, is a finding.
//
// Input: an .xls file (a compound file, by its signature), else the bytes of its "Workbook" stream, put into a
// sound compound file made in memory so that every input reaches the records. Read with the password "pw".

#include "FuzzSupport.h"

#include "CFile.h"
#include "Exceptions.h"
#include "XLSBase.h"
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

// The writer's own refusals of what a workbook the reader opened may hold: no sheet, and a picture the drawing
// layer cannot write (a damaged drawing; a picture of another kind or a JPEG without a frame, MSOData.h).
bool writersRefusal(const Exception& E)
{
    if (const auto* refusal = dynamic_cast<const EXLSError*>(&E))
        return refusal->ErrorCode() == EXLS_NOSHEETS || refusal->ErrorCode() == EXLS_INVALIDDRAWING;
    return E.Message() == QLatin1String("Unsupported image file format") || E.Message() == QLatin1String("Invalid JPEG file format");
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
        } catch (const Exception& e) {
            if (writersRefusal(e))
                return 0;
            std::fprintf(stderr, "xlsroundtrip: the writer cannot save a workbook the reader opened: %s\n",
                         qPrintable(e.Message()));
            std::abort();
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
