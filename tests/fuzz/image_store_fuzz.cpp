// Reads arbitrary file bytes through the storage accessor, as memory, as a plain stream and as a
// stream through the page cache, at offsets, lengths and bit positions the input chooses: every
// read must give exactly the file's bytes (or fail when they are not all inside the file), and
// every bit field the bits of the file's bytes (zero beyond its end).
#include <cstring>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "dictionary/image_store.h"
#include "fuzz/fuzz_input.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"

namespace {

uint32_t expected_bits(const std::vector<uint8_t>& file, uint64_t bit, uint32_t width) {
    uint32_t value = 0;
    for (uint32_t j = 0; j < width; ++j) {
        const uint64_t at = bit + j;
        const uint64_t byte = at / 8;
        const uint32_t b = byte < file.size() ? (file[byte] >> (at % 8)) & 1u : 0u;
        value |= b << j;
    }
    return value;
}

void check_reads(image_store* store, const std::vector<uint8_t>& file,
                 const std::vector<uint8_t>& steps) {
    kvfuzz::FuzzInput in(steps.data(), steps.size());
    std::vector<uint8_t> buffer(4096);
    const uint32_t size = static_cast<uint32_t>(file.size());
    while (in.left() > 0) {
        const uint8_t op = in.byte();
        if (op & 1) {
            const uint32_t width = 1 + in.byte() % 32;
            uint32_t bit = in.u32() % ((size + 64) * 8);
            if (op & 2) bit = (in.byte() % 8) + 8 * (static_cast<uint32_t>(op) * 3 % (size + 8));
            if (store->read_bits(store, bit, width) != expected_bits(file, bit, width)) {
                __builtin_trap();
            }
            continue;
        }
        // Reads near the last page, near page edges and across several pages.
        uint32_t offset = in.u32() % (size + 600);
        if (op & 2) offset = (offset / 256) * 256 + 250 + in.byte() % 12;
        const uint32_t length = 1 + in.u32() % (op & 4 ? 1100 : 300);
        std::memset(buffer.data(), 0xA5, buffer.size());
        const int got = store->read(buffer.data(), length, offset, store);
        const bool inside = static_cast<uint64_t>(offset) + length <= size;
        if (!inside) {
            if (got != -1) __builtin_trap();
            continue;
        }
        if (got != static_cast<int>(length)) __builtin_trap();
        if (std::memcmp(buffer.data(), file.data() + offset, length) != 0) __builtin_trap();
    }
}

void check_store(dictionary_file* record, int cached, const std::vector<uint8_t>& file,
                 const std::vector<uint8_t>& steps) {
    image_store* store = store_open(record, 0, cached);
    if (store == nullptr) return;
    check_reads(store, file, steps);
    store_close(store);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvfuzz::FuzzInput in(data, size);
    const size_t steps_size = in.byte() * 2;
    const std::vector<uint8_t> steps = in.bytes(steps_size);
    std::vector<uint8_t> file = in.rest();
    // Files of many pages, from few input bytes: the input repeated.
    const size_t pages = steps_size % 96;
    if (!file.empty() && pages > 1) {
        std::vector<uint8_t> long_file;
        while (long_file.size() < pages * 256)
            long_file.insert(long_file.end(), file.begin(), file.end());
        file.swap(long_file);
    }

    kvtest::MemoryHostFile cached_host(file, 1);
    dictionary_file cached_file = kvtest::stream_record(&cached_host);
    check_store(&cached_file, 1, file, steps);
    kvtest::MemoryHostFile plain_host(file, 1);
    dictionary_file plain_file = kvtest::stream_record(&plain_host);
    check_store(&plain_file, 0, file, steps);
    std::vector<uint8_t> copy = file;
    dictionary_file memory_file =
        kvtest::memory_record(copy.data(), static_cast<uint32_t>(copy.size()), VQ_MEMORY_HOST);
    check_store(&memory_file, 0, file, steps);
    return 0;
}
