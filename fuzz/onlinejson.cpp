// The JSON that the online helpers read from outside: the download thread's resume file (".downinfo").
// Input: the file's bytes.

#include "FuzzSupport.h"

#include "UDownThread.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    QString url, fileName;
    qint64 bytesRead = 0;
    if (ParseDownInfo(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), url, fileName, bytesRead)
        && bytesRead < 0)
        std::abort();
    return 0;
}
