// The JSON caches' file: TCacheVariant::LoadFile over any file bytes, for the whole file and for an object
// at a dotted path, then the entries written back into that file at that path (which reads the file again).
//
// Input: a byte n, then n % 16 bytes of the dotted path (UTF-8), then the file's bytes.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "HelperQoCache.h"
#include "uLogThread.h"

namespace {

constexpr size_t kMaxInput = 8192;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A file that cannot be read is logged; the log is not what is fuzzed.
    TQoLogger::Instance().SetAllowedTypes(TLogEventTypes());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const QString path = fuzz::utf8(in.take(in.byte() % 16));
    const QByteArray bytes = in.rest();
    try {
        for (const TConfigFileType type : {cfJson, cfJsonHuman}) {
            const QString file = fuzz::writeWorkFile(QStringLiteral("cache.json"), bytes);
            TCacheVariant cache(false);
            cache.SetFileType(type);
            cache.LoadFile(file, QString());
            cache.LoadFile(file, path);
            for (const QString& key : cache.Dic().Keys())
                (void)cache.Get(key);
            if (cache.Count() > 0)
                cache.SaveFile(file, path);
        }
    } catch (const Exception&) {
        // a write the cache refuses is a result
    }
    return 0;
}
