// Random 4-byte reads over a 16 MB stream image on disk, 90% of them in a hot set of pages that
// fits the cache and 10% anywhere: the page cache against the uncached store and a plain pread
// of the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "interfaces/file.h"
#include "dictionary/image_store.h"
#include "dictionary/page_cache.h"

namespace {

// Measures the cost of small random reads through an image_store, with and without its cache,
// against direct system calls. One temporary file and two precomputed offset lists are shared
// through image(), so no random numbers are drawn in the timed loops. run_store puts a DiskFile
// over the shared descriptor, and the DiskFile counts the reads that reach the host. The
// descriptor's file position is shared too, so store runs must not overlap.
constexpr uint32_t kImageSize = 16u << 20;
constexpr uint32_t kHotPages = 64;
constexpr size_t kOffsets = 1 << 16;

// A read-only host file over a descriptor, positioned with lseek like the host's own files.
class DiskFile : public keyvane::IReadFile {
public:
    DiskFile(int fd, unsigned int size) : fd_(fd), size_(size) {}
    int get_platform_handle() const override { return fd_; }
    int read(void* buf, unsigned int n) override {
        ++reads;
        // A short read counts as a failure: the result is either n or -1, never a smaller count.
        return ::read(fd_, buf, n) == static_cast<ssize_t>(n) ? static_cast<int>(n) : -1;
    }
    bool seek(int offset, SeekOrigin origin) override {
        int whence = origin == kBegin ? SEEK_SET : (origin == kEnd ? SEEK_END : SEEK_CUR);
        return lseek(fd_, offset, whence) >= 0;
    }
    long tell() override { return lseek(fd_, 0, SEEK_CUR); }
    unsigned int size() override { return size_; }
    // Null here and -1 below offer no mapping, so the image's bytes can be had only through seek
    // and read.
    void* mmap() override { return nullptr; }
    int munmap(void*) override { return -1; }

    long reads = 0;

private:
    int fd_;
    unsigned int size_;
};

struct Image {
    Image() {
        char name[] = "/tmp/kv_page_cache_bench_XXXXXX";
        fd = mkstemp(name);
        // The name goes at once while the open descriptor keeps the data, so no file is left in
        // /tmp, even if the program aborts below.
        unlink(name);
        std::vector<uint8_t> chunk(1 << 20);
        std::mt19937 random(7);
        // The image size is a whole multiple of the chunk: 16 writes of 1 MB end exactly at 16 MB.
        // A short write aborts, because the offsets drawn below assume the full length.
        for (uint32_t written = 0; written < kImageSize; written += chunk.size()) {
            for (uint8_t& b : chunk) b = static_cast<uint8_t>(random());
            if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) {
                std::abort();
            }
        }
        std::vector<uint32_t> hot(kHotPages);
        std::uniform_int_distribution<uint32_t> any_page(0, kImageSize / VQ_PAGE_SIZE - 1);
        // Pages are drawn with repetition, so there may be fewer than 64 different hot pages.
        for (uint32_t& page : hot) page = any_page(random);
        std::uniform_int_distribution<uint32_t> percent(0, 99);
        std::uniform_int_distribution<uint32_t> in_page(0, VQ_PAGE_SIZE - 1);
        std::uniform_int_distribution<uint32_t> anywhere(0, kImageSize - 4);
        std::uniform_int_distribution<uint32_t> hot_index(0, kHotPages - 1);
        auto hot_offset = [&] {
            // An offset in the last three bytes of a page makes the 4-byte read run into the next
            // page, which need not be hot. At the end of the image the offset is pulled back:
            // 16777215 becomes 16777212, the last place where four bytes fit.
            uint32_t offset = hot[hot_index(random)] * VQ_PAGE_SIZE + in_page(random);
            return offset > kImageSize - 4 ? kImageSize - 4 : offset;
        };
        offsets.resize(kOffsets);
        for (uint32_t& offset : offsets) {
            // The values 0 to 89 of 0 to 99 choose the hot set. The other draws cover the whole
            // image and can land on a hot page too.
            offset = percent(random) < 90 ? hot_offset() : anywhere(random);
        }
        hot_offsets.resize(kOffsets);
        for (uint32_t& offset : hot_offsets) offset = hot_offset();
    }
    ~Image() { close(fd); }

    int fd;
    std::vector<uint32_t> offsets;      // 90% hot, 10% anywhere
    std::vector<uint32_t> hot_offsets;  // hot only: the cost of a hit
};

Image& image() {
    static Image shared;
    return shared;
}

void run_store(benchmark::State& state, int cached, const std::vector<uint32_t>& offsets) {
    Image& img = image();
    DiskFile file(img.fd, kImageSize);
    dictionary_file record = {};
    record.storage_kind = VQ_STORAGE_STREAM;
    record.role = VQ_RomFile;
    record.size = kImageSize;
    record.data.file = &file;
    image_store* store = store_open(&record, 32, cached);
    uint8_t out[4];
    size_t i = 0;
    long reads = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->read(out, 4, offsets[i], store));
        i = (i + 1) % kOffsets;
        ++reads;
    }
    // Both ratios come from the reads DiskFile saw, not from figures kept by the cache: 100 host
    // reads for 1000 store reads give 0.1 here and a hit rate of 0.9.
    state.counters["host_reads_per_read"] = static_cast<double>(file.reads) / reads;
    if (cached) state.counters["hit_rate"] = 1.0 - static_cast<double>(file.reads) / reads;
    // The store is closed while file and record, which it was opened on, are still alive.
    store_close(store);
}

void BM_PageCacheRead(benchmark::State& state) {
    run_store(state, 1, image().offsets);
}
void BM_PageCacheHotRead(benchmark::State& state) {
    run_store(state, 1, image().hot_offsets);
}
void BM_UncachedStreamRead(benchmark::State& state) {
    run_store(state, 0, image().offsets);
}

// pread takes the offset with the call and leaves the descriptor's position alone, so each read is
// a single system call with no seek.
void BM_PlainPread(benchmark::State& state) {
    Image& img = image();
    uint8_t out[4];
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pread(img.fd, out, 4, img.offsets[i]));
        i = (i + 1) % kOffsets;
    }
}

BENCHMARK(BM_PageCacheRead);
BENCHMARK(BM_PageCacheHotRead);
BENCHMARK(BM_UncachedStreamRead);
BENCHMARK(BM_PlainPread);

}  // namespace

BENCHMARK_MAIN();
