// The expression entry over a numeric cell's text, as the general component evaluates it (without its
// message box): normalised and evaluated over the expression program's eight declarations.
//
// Input: one byte choosing the separators (even: Turkish, odd: "." decimal and "," thousands), then the
// cell text's bytes (UTF-8).

#include "FuzzSupport.h"

#include "FormatSettings.h"
#include "QoGenelExpressions.h"

namespace {

constexpr size_t kMaxInput = 262144; // room for the corpus's deep and long texts

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > kMaxInput)
        return 0;
    const TFormatSettings settings = data[0] % 2 == 0 ? TFormatSettings::Turkish() : TFormatSettings::Invariant();
    const QString text = fuzz::utf8(QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1)));
    long double value = 0;
    (void)qo::EvaluateMathScript(text, value, settings);
    (void)qo::NormalizeMathScript(text, settings);
    return 0;
}
