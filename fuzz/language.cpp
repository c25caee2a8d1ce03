// Language files and the translation look-up: TFileSearch loads any file bytes as a language file, then
// looks up a key (Translate, Find with and without case, FindFrom/FindNext through every match, with any
// separator character), and the key form is made and undone.
//
// Input: a byte n, then n % 64 bytes of the key (UTF-8), a byte for the separator (0: "="), then the
// file's bytes.

#include "FuzzSupport.h"

#include "Exceptions.h"
#include "FileSearch.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 8192;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const QString key = fuzz::utf8(in.take(in.byte() % 64));
    const quint8 separator = in.byte();
    const QString file = fuzz::writeWorkFile(QStringLiteral("english.lng"), in.rest());
    try {
        TFileSearch search;
        search.SetFilename(file);
        (void)search.Translate(key);
        (void)search.Translate(TFileSearch::EncodeKey(key));
        (void)TFileSearch::DecodeKey(key);
        (void)search.Find(key, true);
        search.SetCaseSensitive(false);
        (void)search.Find(key, false);
        if (separator != 0)
            search.SetAyirac(QChar(separator));
        (void)search.Find(key, true);
        search.SetPattern(key);
        // Every match once: each lies after the one before.
        for (int at = search.FindFrom(0), last = -1; at >= 0; last = at, at = search.FindNext()) {
            if (at <= last) {
                std::fprintf(stderr, "FindNext went back from %d to %d\n", last, at);
                std::abort();
            }
        }
    } catch (const Exception&) {
        // an error of the look-up's own is a result
    }
    return 0;
}
