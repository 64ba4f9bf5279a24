// Opens arbitrary bytes as a RAM image (over a stream, a heap buffer, a mapped file or a host
// buffer) and runs a sequence of reads, writes, bit writes and enlargements chosen by the input,
// with one of the host file's writes made to fail part-way. A damaged table must be refused and
// a failed write must leave a table that still fits the file.
#include <vector>

#include "dictionary/dictionary_records.h"
#include "dictionary/vq_ram.h"
#include "fuzz/fuzz_input.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

const kvtest::RamStorage kStorages[] = {kvtest::RamStorage::kStream, kvtest::RamStorage::kHeap,
                                        kvtest::RamStorage::kMapped,
                                        kvtest::RamStorage::kHostBuffer};

// Keeps one operation's growth small, so that an input cannot ask for gigabytes.
constexpr uint32_t kMaxOffset = 1u << 16;
constexpr uint32_t kMaxLength = 4096;

void run_operations(vq_ram* ram, kvfuzz::FuzzInput& in, uint32_t parts) {
    std::vector<uint8_t> buffer(kMaxLength);
    for (int step = 0; step < 16 && in.left() > 0; ++step) {
        const uint8_t op = in.byte();
        const uint32_t part = in.byte() % (parts + 1);  // one beyond the table, too
        const uint32_t offset = in.u32() % kMaxOffset;
        const uint32_t length = in.u32() % kMaxLength;
        const uint32_t width = 1 + in.byte() % 32;
        switch (op % 7) {
            case 0:
                vq_ram_read(ram, part, buffer.data(), length, offset);
                break;
            case 1:
                vq_ram_write(ram, part, buffer.data(), length, offset);
                break;
            case 2:
                vq_ram_read_bits(ram, part, offset * 8 + width, width);
                break;
            case 3:
                vq_ram_write_bits(ram, part, offset * 8 + width, width, in.u32());
                break;
            case 4:
                vq_ram_try_enlarge_part(ram, part, length);
                break;
            case 5:
                vq_ram_rewrite(ram);
                break;
            default:
                vq_ram_reload(ram);
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kvfuzz::FuzzInput in(data, size);
    const kvtest::RamStorage storage = kStorages[in.byte() % 4];
    const int failing_write = in.byte() % 24;  // 0: every write succeeds
    const unsigned int written = in.byte() % 16;
    const size_t size_limit = 32 + in.u32() % (1u << 18);
    const size_t image_size = in.u32() % 8192;
    std::vector<uint8_t> image = in.bytes(image_size);

    kvtest::RamFile file(storage, image);
    if (kvtest::FaultyHostFile* host = file.host()) {
        if (failing_write != 0) host->fail_write_call(failing_write, written);
        host->limit_size(size_limit);
    }
    vq_ram* ram = vq_ram_init_by_img(file.record());
    if (ram == nullptr) return 0;
    const uint32_t parts = ram->part_count;
    run_operations(ram, in, parts);
    vq_ram_deinit(ram);
    // A write that failed whole, or a full disk, leaves a table on file that still describes the
    // file (a write torn part-way through the table itself cannot).
    if (written != 0 && failing_write != 0) return 0;
    if (kvtest::FaultyHostFile* host = file.host()) {
        host->fail_write_call(0);
        host->limit_size(SIZE_MAX);
    }
    vq_ram* again = vq_ram_init_by_img(file.record());
    if (again == nullptr) __builtin_trap();
    vq_ram_deinit(again);
    return 0;
}
