// The explanations of database error texts over any text: the general component's rules (with no connection
// to close, so the rules that close or disconnect it only explain), the file name of an I/O error and the
// constraint name of a duplicate-key text on both dialects. A duplicate-key text goes to the name extraction
// only: its explanation looks the constraint up on a database.
//
// Input: the bytes of the text as UTF-8.

#include "FuzzSupport.h"

#include "QoGenelSql.h"
#include "QoGenelU.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    fuzz::Input in(data, size);
    const QString text = QString::fromUtf8(in.rest());
    (void)qo::HataMesajDosyaAdi(text);
    (void)qo::UNIQUEKisitAdi(qo::dbtFirebird, text);
    (void)qo::UNIQUEKisitAdi(qo::dbtSQLServer, text);
    const QString upper = text.toUpper();
    if (upper.contains(QLatin1String("VIOLATION OF UNIQUE KEY CONSTRAINT")) ||
        upper.contains(QLatin1String("PRIMARY OR UNIQUE KEY")))
        return 0;
    TQoGenelCmp general;
    (void)general.HataMesajBul(nullptr, nullptr, text);
    return 0;
}
