// The compound file reader over any bytes: the header, FAT, DIFAT, mini stream and directory are parsed, and
// every stream of the tree is read to its end. A damaged file ends with ECFileError.
//
// Input: the file's bytes.

#include "FuzzSupport.h"

#include "CFile.h"
#include "Exceptions.h"

#include <vector>

namespace {

constexpr size_t kMaxInput = 262144;
constexpr int kMallocLimitMb = 512;

void cfbReadAll(TCFileStorage* AStorage)
{
    std::vector<char> buffer(4096);
    for (int i = 0; i < AStorage->Count(); ++i) {
        TCFileItem* item = AStorage->Items(i);
        if (auto* storage = dynamic_cast<TCFileStorage*>(item)) {
            cfbReadAll(storage);
        } else if (auto* stream = dynamic_cast<TCFileStream*>(item)) {
            stream->SetPosition(0);
            while (stream->Read(buffer.data(), qint64(buffer.size())) > 0) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    (void)kMallocLimitMb;
    try {
        const std::unique_ptr<TCFile> file =
            TCFile::CreateFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        cfbReadAll(file->Root());
    } catch (const Exception&) {
    }
    return 0;
}
