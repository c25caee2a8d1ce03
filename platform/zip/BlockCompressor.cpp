#include "BlockCompressor.h"

#include <libdeflate.h>
#include <new>
#include <zlib.h>

namespace archive::detail {

namespace {

constexpr unsigned ScanOutputSize = 64 * 1024;
// The bytes continueAfter() may add: a padding byte and an empty stored block's length and its complement.
constexpr size_t ClosingBytes = 5;

} // namespace

BlockCompressor::BlockCompressor(int level)
    : FCompressor(libdeflate_alloc_compressor(level)), FScan(std::make_unique<z_stream_s>()),
      FScanOutput(std::make_unique<uint8_t[]>(ScanOutputSize))
{
    if (!FCompressor)
        throw std::bad_alloc();
    *FScan = z_stream_s{};
    if (inflateInit2(FScan.get(), -MAX_WBITS) != Z_OK) {
        libdeflate_free_compressor(FCompressor);
        throw std::bad_alloc();
    }
}

BlockCompressor::~BlockCompressor()
{
    inflateEnd(FScan.get());
    libdeflate_free_compressor(FCompressor);
}

size_t BlockCompressor::outputBound(size_t size)
{
    return libdeflate_deflate_compress_bound(nullptr, size) + ClosingBytes;
}

size_t BlockCompressor::compress(const uint8_t* in, size_t size, bool last, uint8_t* out)
{
    if (size == 0 && last) {
        // A final fixed-Huffman block holding only its end code, as zlib ends an empty stream.
        out[0] = 0x03;
        out[1] = 0x00;
        return 2;
    }
    size_t written = libdeflate_deflate_compress(FCompressor, in, size, out, outputBound(size) - ClosingBytes);
    if (written == 0 || last)
        return written;
    return continueAfter(out, written) ? written : 0;
}

bool BlockCompressor::continueAfter(uint8_t* data, size_t& size)
{
    // Inflating the stream block by block (Z_BLOCK) tells where each block header starts and where the last
    // block ends, in bits; the output itself is not needed.
    if (FScanReady)
        inflateReset(FScan.get());
    FScanReady = true;
    z_stream_s& z = *FScan;
    z.next_in = data;
    z.avail_in = uInt(size);
    long long header = 0;     // the bit where the block being decoded (or the next one) starts
    long long lastHeader = -1; // the bit where the final block starts
    long long end = -1;        // the bit after the final block's end code
    int idleCalls = 0;
    for (;;) {
        z.next_out = FScanOutput.get();
        z.avail_out = ScanOutputSize;
        const int result = inflate(&z, Z_BLOCK);
        if (result == Z_STREAM_END)
            break;
        if (result != Z_OK && result != Z_BUF_ERROR)
            return false;
        // A call that took no byte and gave none may still have passed a block's end code; a few in a row
        // mean the stream ends early.
        idleCalls = result == Z_BUF_ERROR ? idleCalls + 1 : 0;
        if (idleCalls > 2)
            return false;
        const bool inLastBlock = (z.data_type & 64) != 0;
        if (z.data_type & 128) {
            // Stopped at a block boundary: data_type's low bits are the unused bits of the last byte taken.
            const long long at = (long long)(z.total_in) * 8 - (z.data_type & 7);
            if (inLastBlock)
                end = at;
            else
                header = at;
        }
        if (inLastBlock && lastHeader < 0)
            lastHeader = header;
    }
    if (lastHeader < 0 || end < 0)
        return false;
    data[lastHeader / 8] &= uint8_t(~(1u << (lastHeader % 8)));
    // Drop what follows the end code, then add an empty stored block: three header bits (not final, stored),
    // zeros up to the byte boundary, then its length 0 and the length's complement.
    size = size_t((end + 7) / 8);
    const int usedBits = int(end % 8);
    if (usedBits != 0)
        data[size - 1] &= uint8_t((1u << usedBits) - 1);
    if (usedBits == 0 || usedBits > 5)
        data[size++] = 0;
    data[size++] = 0x00;
    data[size++] = 0x00;
    data[size++] = 0xFF;
    data[size++] = 0xFF;
    return true;
}

} // namespace archive::detail
