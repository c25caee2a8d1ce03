#pragma once
// Deflate compression of an entry in blocks compressed apart, on any threads, whose outputs written one after
// another form one ordinary deflate stream. Internal to the zip writer.

#include <cstddef>
#include <cstdint>
#include <memory>

struct libdeflate_compressor;
struct z_stream_s;

namespace archive::detail {

// One thread's compressor (libdeflate at a fixed level). Each block is compressed on its own, without the
// previous block as history: back references never cross a block's start.
class BlockCompressor {
public:
    // Throws std::bad_alloc when the compressor cannot be allocated.
    explicit BlockCompressor(int level);
    ~BlockCompressor();
    BlockCompressor(const BlockCompressor&) = delete;
    BlockCompressor& operator=(const BlockCompressor&) = delete;

    // The output capacity compress() needs for size bytes of input.
    static size_t outputBound(size_t size);

    // Compresses size bytes of in into out (outputBound(size) bytes) and returns the bytes written. The
    // entry's last block ends the stream (an empty one gives the two bytes of an empty final block); any
    // other block leaves the final-block bit clear and ends on a byte boundary with an empty stored block, as
    // a sync flush does, so that the next block's output follows it. Returns 0 only if the compressor failed.
    size_t compress(const uint8_t* in, size_t size, bool last, uint8_t* out);

private:
    // Clears the final-block bit of the complete stream in data and closes it with an empty stored block.
    bool continueAfter(uint8_t* data, size_t& size);

    libdeflate_compressor* FCompressor = nullptr;
    std::unique_ptr<z_stream_s> FScan;          // an inflater that finds the stream's last block
    std::unique_ptr<uint8_t[]> FScanOutput;     // where it writes (discarded)
    bool FScanReady = false;
};

} // namespace archive::detail
