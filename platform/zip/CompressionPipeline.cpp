#include "CompressionPipeline.h"

#include "BlockCompressor.h"

#include <cerrno>
#include <fcntl.h>
#include <libdeflate.h>
#include <new>
#include <unistd.h>

namespace archive::detail {

namespace {

// Reads until size bytes or the end of the file; the bytes read, or -1 with errno.
ssize_t readFully(int fd, uint8_t* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    return ssize_t(done);
}

struct FileCloser {
    int fd;
    ~FileCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

CompressionPipeline::CompressionPipeline(std::vector<PipelineFile> files, int workers, int level,
                                         std::optional<TraditionalCipher> cipher)
    : FFiles(std::move(files)), FCipher(cipher), FSlotCount(blocksInFlight(std::max(1, workers))),
      FSlots(size_t(FSlotCount)), FStates(size_t(FSlotCount), SlotState::Free)
{
    try {
        FThreads.emplace_back([this] { readFiles(); });
        for (int i = 0; i < std::max(1, workers); ++i)
            FThreads.emplace_back([this, level] { work(level); });
    } catch (...) {
        stop();
        throw;
    }
}

CompressionPipeline::~CompressionPipeline()
{
    stop();
}

void CompressionPipeline::stop()
{
    {
        std::lock_guard<std::mutex> guard(FLock);
        FStopping = true;
    }
    FReaderWake.notify_all();
    FWorkerWake.notify_all();
    FWriterWake.notify_all();
    for (std::thread& t : FThreads)
        if (t.joinable())
            t.join();
}

BlockBuffer CompressionPipeline::takeBuffer()
{
    {
        std::lock_guard<std::mutex> guard(FLock);
        if (!FFreeBuffers.empty()) {
            BlockBuffer buffer = std::move(FFreeBuffers.back());
            FFreeBuffers.pop_back();
            return buffer;
        }
    }
    // At most buffersAtMost() exist: a slot holds one, a worker one more while it compresses.
    return BlockBuffer(new uint8_t[BlockCompressor::outputBound(BlockSize)]);
}

void CompressionPipeline::giveBuffer(BlockBuffer buffer)
{
    if (!buffer)
        return;
    std::lock_guard<std::mutex> guard(FLock);
    FFreeBuffers.push_back(std::move(buffer));
}

bool CompressionPipeline::waitForSlot(std::unique_lock<std::mutex>& lock)
{
    FReaderWake.wait(lock, [this] { return FStopping || FReadSequence - FWriteSequence < uint64_t(FSlotCount); });
    return !FStopping;
}

void CompressionPipeline::publishFailure(ZipError error)
{
    std::unique_lock<std::mutex> lock(FLock);
    if (!waitForSlot(lock))
        return;
    const size_t at = size_t(FReadSequence % uint64_t(FSlotCount));
    Block& block = FSlots[at];
    block = Block();
    block.error = std::move(error);
    FStates[at] = SlotState::Done;
    ++FReadSequence;
    lock.unlock();
    FWriterWake.notify_one();
}

void CompressionPipeline::readFiles()
{
    for (int index = 0; index < int(FFiles.size()); ++index) {
        const PipelineFile& file = FFiles[size_t(index)];
        const FileCloser fd{::open(file.nativePath.constData(), O_RDONLY | O_CLOEXEC)};
        if (fd.fd < 0) {
            publishFailure({ErrOpen, errno, file.path});
            return;
        }
        if (file.size > qint64(BlockSize))
            ::posix_fadvise(fd.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        for (bool first = true;; first = false) {
            size_t at;
            {
                std::unique_lock<std::mutex> lock(FLock);
                if (!waitForSlot(lock))
                    return;
                at = size_t(FReadSequence % uint64_t(FSlotCount));
            }
            // The slot is the reader's until it is queued: no other thread touches it.
            Block& block = FSlots[at];
            block = Block();
            try {
                block.input = takeBuffer();
            } catch (const std::bad_alloc&) {
                publishFailure({ErrMemory, 0, {}});
                return;
            }
            const ssize_t n = readFully(fd.fd, block.input.get(), BlockSize);
            if (n < 0) {
                const int e = errno;
                giveBuffer(std::move(block.input));
                publishFailure({ErrRead, e, file.path});
                return;
            }
            block.file = index;
            block.first = first;
            block.last = size_t(n) < BlockSize;
            block.inputSize = size_t(n);
            {
                std::lock_guard<std::mutex> guard(FLock);
                FStates[at] = SlotState::Queued;
                FQueue.push_back(FReadSequence++);
                if (n > 0)
                    FReads.push_back({index, qint64(n)});
            }
            FWorkerWake.notify_one();
            if (n > 0)
                FWriterWake.notify_one();
            if (block.last)
                break;
        }
    }
}

void CompressionPipeline::work(int level)
{
    std::unique_ptr<BlockCompressor> compressor;
    for (;;) {
        size_t at;
        {
            std::unique_lock<std::mutex> lock(FLock);
            FWorkerWake.wait(lock, [this] { return FStopping || !FQueue.empty(); });
            if (FStopping)
                return;
            at = size_t(FQueue.front() % uint64_t(FSlotCount));
            FQueue.pop_front();
            FStates[at] = SlotState::Working;
        }
        Block& block = FSlots[at];
        try {
            if (!compressor)
                compressor = std::make_unique<BlockCompressor>(level);
            compress(block, *compressor);
        } catch (const std::bad_alloc&) {
            block.error = {ErrMemory, 0, {}};
        }
        {
            std::lock_guard<std::mutex> guard(FLock);
            FStates[at] = SlotState::Done;
        }
        FWriterWake.notify_one();
    }
}

void CompressionPipeline::compress(Block& block, BlockCompressor& compressor)
{
    const PipelineFile& file = FFiles[size_t(block.file)];
    block.crc = uint32_t(libdeflate_crc32(0, block.input.get(), block.inputSize));
    if (file.stored) {
        block.data = std::move(block.input);
        block.size = block.inputSize;
    } else {
        BlockBuffer output = takeBuffer();
        block.size = compressor.compress(block.input.get(), block.inputSize, block.last, output.get());
        giveBuffer(std::move(block.input));
        block.data = std::move(output);
        if (block.size == 0 && !(block.last && block.inputSize == 0)) {
            block.error = {ErrInternal, 0, file.path};
            return;
        }
    }
    if (FCipher && block.first && block.last) {
        TraditionalCipher cipher = *FCipher;
        cipher.writeHeader(block.header, file.checkByte);
        cipher.encrypt(block.data.get(), block.size);
        block.sealed = true;
    }
}

Block* CompressionPipeline::next(std::chrono::milliseconds wait, std::vector<ReadEvent>& reads)
{
    std::unique_lock<std::mutex> lock(FLock);
    const size_t at = size_t(FWriteSequence % uint64_t(FSlotCount));
    const auto ready = [&] { return FWriteSequence < FReadSequence && FStates[at] == SlotState::Done; };
    FWriterWake.wait_for(lock, wait, [&] { return FStopping || ready() || !FReads.empty(); });
    reads.insert(reads.end(), FReads.begin(), FReads.end());
    FReads.clear();
    return !FStopping && ready() ? &FSlots[at] : nullptr;
}

void CompressionPipeline::release()
{
    BlockBuffer data;
    {
        std::lock_guard<std::mutex> guard(FLock);
        const size_t at = size_t(FWriteSequence % uint64_t(FSlotCount));
        data = std::move(FSlots[at].data);
        FStates[at] = SlotState::Free;
        ++FWriteSequence;
    }
    giveBuffer(std::move(data));
    FReaderWake.notify_one();
}

} // namespace archive::detail
