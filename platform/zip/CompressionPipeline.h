#pragma once
// The threads that read and compress the files of an archive: one reader reads the files in order, in blocks,
// and a pool of workers compresses the blocks; the writing thread takes the finished blocks in the archive's
// order. Internal to the zip writer.

#include "TraditionalCipher.h"
#include "ZipError.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace archive::detail {

// One file of the archive as the pipeline reads it.
struct PipelineFile {
    QString path;
    QByteArray nativePath;
    qint64 size = 0;       // when the write began (a hint: the file is read to its end, whatever its size then)
    bool stored = false;   // copied as it is, else deflated
    uint8_t checkByte = 0; // the last byte of its encryption header
};

using BlockBuffer = std::unique_ptr<uint8_t[]>;

// A piece of an entry, in the archive's order: the blocks of each file, then those of the next file.
struct Block {
    int file = 0;
    bool first = false;     // the file's first block
    bool last = false;      // the file's last block (read to its end)
    size_t inputSize = 0;   // bytes read from the file
    uint32_t crc = 0;       // their CRC-32
    BlockBuffer data;       // what goes into the archive
    size_t size = 0;        // bytes of data
    bool sealed = false;    // the whole entry, encrypted: header holds its encryption header
    uint8_t header[TraditionalCipher::HeaderSize] = {};
    ZipError error;         // set: the block stands for the failure that ended the reading or the compression
    BlockBuffer input;      // the bytes read, until compressed
};

// The bytes read from a file, for progress.
struct ReadEvent {
    int file = 0;
    qint64 bytes = 0;
};

class CompressionPipeline {
public:
    // Each block holds at most this many bytes of a file.
    static constexpr size_t BlockSize = 1 << 20;

    // Starts the reader and `workers` workers (at least 1) on the files. With a cipher, the workers encrypt each
    // entry that is a single block (its block is sealed); the writing thread encrypts the others.
    CompressionPipeline(std::vector<PipelineFile> files, int workers, int level,
                        std::optional<TraditionalCipher> cipher);
    // Stops the threads (abandoning the blocks not yet taken) and waits for them.
    ~CompressionPipeline();
    CompressionPipeline(const CompressionPipeline&) = delete;
    CompressionPipeline& operator=(const CompressionPipeline&) = delete;

    // The writing thread: waits at most `wait` for the next block in order and returns it, or nullptr when it
    // is not ready yet. The read events since the last call are appended to `reads` (in the order of reading)
    // either way, and the call returns as soon as there are some. The block stays valid until release().
    Block* next(std::chrono::milliseconds wait, std::vector<ReadEvent>& reads);
    // The writing thread: the block next() returned is written; its place goes back to the reader.
    void release();
    // Asks the threads to stop and waits for them; idempotent.
    void stop();

    // The most blocks in flight and the most buffers of BlockSize (and a little) the pipeline allocates.
    static int blocksInFlight(int workers) { return 2 * workers + 2; }
    static int buffersAtMost(int workers) { return blocksInFlight(workers) + workers; }

private:
    enum class SlotState { Free, Queued, Working, Done };

    void readFiles();
    void work(int level);
    void compress(Block& block, class BlockCompressor& compressor);
    // Buffers of BlockCompressor::outputBound(BlockSize) bytes, kept for reuse.
    BlockBuffer takeBuffer();
    void giveBuffer(BlockBuffer buffer);
    // Waits for a free slot; false when stopping.
    bool waitForSlot(std::unique_lock<std::mutex>& lock);
    void publishFailure(ZipError error);

    const std::vector<PipelineFile> FFiles;
    const std::optional<TraditionalCipher> FCipher;
    const int FSlotCount;

    std::mutex FLock;
    std::condition_variable FReaderWake, FWorkerWake, FWriterWake;
    std::vector<Block> FSlots;
    std::vector<SlotState> FStates;
    uint64_t FReadSequence = 0;  // the next block the reader fills
    uint64_t FWriteSequence = 0; // the next block the writing thread takes
    std::deque<uint64_t> FQueue; // blocks read, waiting for a worker
    std::vector<ReadEvent> FReads;
    std::vector<BlockBuffer> FFreeBuffers;
    bool FStopping = false;

    std::vector<std::thread> FThreads;
};

} // namespace archive::detail
