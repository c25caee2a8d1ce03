// The key=value files between the engine and its helper programs: parsed from any bytes (with or without
// the byte-order mark, CR LF or LF), every key looked up, written again and read back from a file, and the
// last line of a tool's output.
//
// Input: the file's bytes.

#include "FuzzSupport.h"

#include "ProtocolFile.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMaxInput = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    fuzz::Input in(data, size);
    const QByteArray bytes = in.rest();
    const helpers::ProtocolValues values = helpers::parseProtocolText(bytes);
    for (const auto& line : values.lines()) {
        (void)values.value(line.first);
        (void)values.contains(line.first);
    }
    const QString file = fuzz::workFolder() + QStringLiteral("/protocol.txt");
    if (!helpers::writeProtocolFile(file, values.lines())) {
        std::fprintf(stderr, "the protocol file could not be written\n");
        std::abort();
    }
    const std::optional<helpers::ProtocolValues> back = helpers::readProtocolFile(file);
    if (!back) {
        std::fprintf(stderr, "the protocol file just written could not be read\n");
        std::abort();
    }
    (void)helpers::readProtocolFile(fuzz::writeWorkFile(QStringLiteral("raw.txt"), bytes));
    (void)helpers::lastLine(bytes);
    (void)helpers::lastLine(bytes, [](const QString& line) { return line.startsWith(u'#'); });
    return 0;
}
