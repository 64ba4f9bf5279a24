#include "dictionary/image_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/adapters/android_file.h"
#include "dictionary/nerith_memory.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"
#include "support/dictionary/ram_image_fixture.h"
#include "support/temp_file.h"

namespace {

using kvtest::MemoryHostFile;

// Bit-by-bit reference of the field layout: bit p is bit p % 8 of byte p / 8, lowest first.
uint32_t reference_read(const std::vector<uint8_t>& bytes, uint32_t p, uint32_t w) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < w; ++i) {
        uint32_t bit = p + i;
        if (bit / 8 < bytes.size() && (bytes[bit / 8] >> (bit % 8)) & 1) value |= 1u << i;
    }
    return value;
}

void reference_write(std::vector<uint8_t>& bytes, uint32_t p, uint32_t w, uint32_t v) {
    for (uint32_t i = 0; i < w; ++i) {
        uint32_t bit = p + i;
        uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
        bytes[bit / 8] = ((v >> i) & 1) ? (bytes[bit / 8] | mask) : (bytes[bit / 8] & ~mask);
    }
}

struct Field {
    uint32_t p;
    uint32_t w;
    uint32_t v;
};

const std::vector<Field> kFields = {
    {7, 32, 0xDEADBEEF},  // spans five bytes
    {0, 1, 1},
    {13, 5, 0x15},
    {31, 32, 0x80000001},
    {8 * 3 + 7, 25, 0x1ABCDEF},
    {64, 32, 0xFFFFFFFF},
    {100, 12, 0},
};

// Each writable variant over a copy of `image`; `bytes()` reads the file back.
struct WritableVariant {
    const char* name;
    std::function<image_store*(const std::vector<uint8_t>& image)> open;
    std::function<std::vector<uint8_t>()> bytes;
};

TEST(ImageStoreTest, BitFieldsThroughEveryVariant) {
    for (const Field& f : kFields) {
        std::vector<uint8_t> image = kvtest::patterned_bytes(24);
        std::vector<uint8_t> expected = image;
        reference_write(expected, f.p, f.w, f.v);

        std::unique_ptr<MemoryHostFile> host;
        dictionary_file record = {};
        std::vector<uint8_t> host_buffer;
        const std::vector<WritableVariant> variants = {
            {"host memory",
             [&](const std::vector<uint8_t>& bytes) {
                 host_buffer = bytes;
                 record = kvtest::memory_record(host_buffer.data(), 24, VQ_MEMORY_HOST);
                 return store_open(&record, 0, 0);
             },
             [&] { return host_buffer; }},
            {"heap memory",
             [&](const std::vector<uint8_t>& bytes) {
                 record = kvtest::memory_record(kvtest::heap_copy(bytes), 24, VQ_MEMORY_HEAP);
                 return store_open(&record, 0, 0);
             },
             [&] {
                 std::vector<uint8_t> out(record.data.bytes, record.data.bytes + record.size);
                 nerith_free(record.data.bytes);
                 return out;
             }},
            {"stream",
             [&](const std::vector<uint8_t>& bytes) {
                 host = std::make_unique<MemoryHostFile>(bytes, 3);
                 record = kvtest::stream_record(host.get());
                 return store_open(&record, 0, 0);
             },
             [&] { return host->contents(); }},
        };
        for (const WritableVariant& variant : variants) {
            image_store* store = variant.open(image);
            ASSERT_NE(store, nullptr);
            EXPECT_EQ(store->write_bits(store, f.p, f.w, f.v), 0) << variant.name;
            EXPECT_EQ(store->read_bits(store, f.p, f.w), f.v) << variant.name << " p=" << f.p;
            EXPECT_EQ(store_close(store), 0);
            EXPECT_EQ(variant.bytes(), expected) << variant.name << " p=" << f.p;
        }

        MemoryHostFile read_only(expected, 1);
        dictionary_file stream = kvtest::stream_record(&read_only);
        image_store* cached = store_open(&stream, 0, 1);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(cached->write, nullptr);
        EXPECT_EQ(cached->write_bits, nullptr);
        EXPECT_EQ(cached->read_bits(cached, f.p, f.w), f.v) << "cached p=" << f.p;
        dictionary_file memory = kvtest::memory_record(expected.data(), 24, VQ_MEMORY_HOST);
        image_store* plain = store_open(&memory, 0, 0);
        // Every field of the image, up to and past its end, reads as the reference says.
        for (uint32_t p = 0; p < 24 * 8 + 8; p += 3) {
            for (uint32_t w : {1u, 9u, 25u, 32u}) {
                uint32_t want = reference_read(expected, p, w);
                EXPECT_EQ(cached->read_bits(cached, p, w), want) << "cached " << p << "/" << w;
                EXPECT_EQ(plain->read_bits(plain, p, w), want) << "memory " << p << "/" << w;
            }
        }
        store_close(plain);
        store_close(cached);
    }
}

TEST(ImageStoreTest, ValueBitsAboveTheWidthLeaveNeighboursAlone) {
    std::vector<uint8_t> bytes(4, 0);
    dictionary_file record = kvtest::memory_record(bytes.data(), 4, VQ_MEMORY_HOST);
    image_store* store = store_open(&record, 0, 0);
    EXPECT_EQ(store->write_bits(store, 3, 4, 0xFF), 0);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x78, 0, 0, 0}));
    store_close(store);
}

TEST(ImageStoreTest, HostBufferAccessOutsideItFailsAndTouchesNothing) {
    // An exact-size allocation, so that the sanitizer sees any byte past it.
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[8]);
    for (int i = 0; i < 8; ++i) buffer[i] = static_cast<uint8_t>(0xA0 + i);
    dictionary_file record = kvtest::memory_record(buffer.get(), 8, VQ_MEMORY_HOST);
    image_store* store = store_open(&record, 32, 0);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->base, 32u);

    uint8_t out[8] = {};
    EXPECT_EQ(store->read(out, 8, 0, store), 8);
    EXPECT_EQ(store->read(out, 2, 7, store), -1);
    EXPECT_EQ(store->read(out, 1, 9, store), -1);
    EXPECT_EQ(store->read(out, 2, 0xFFFFFFFF, store), -1);
    EXPECT_EQ(store->read(out, 0, 8, store), 0);

    const uint8_t in[2] = {1, 2};
    EXPECT_EQ(store->write(in, 2, 7, store), -1);
    EXPECT_EQ(store->write(in, 2, 0xFFFFFFFF, store), -1);
    EXPECT_EQ(store->write_bits(store, 8 * 7 + 4, 8, 0xF), -1);
    EXPECT_EQ(record.size, 8u);
    EXPECT_EQ(buffer[7], 0xA7);

    // A field running past the end reads only the buffer's bytes.
    EXPECT_EQ(store->read_bits(store, 8 * 7 + 4, 32), 0xAu);
    EXPECT_EQ(store->read_bits(store, 8 * 8, 8), 0u);

    EXPECT_EQ(store->write(in, 2, 6, store), 2);
    EXPECT_EQ(buffer[6], 1);
    EXPECT_EQ(store_close(store), 0);
}

TEST(ImageStoreTest, HeapFileGrowsOnWritesPastItsEnd) {
    std::vector<uint8_t> image = kvtest::patterned_bytes(10);
    dictionary_file record = kvtest::memory_record(kvtest::heap_copy(image), 10, VQ_MEMORY_HEAP);
    image_store* store = store_open(&record, 0, 0);
    const uint8_t one = 0x5A;
    EXPECT_EQ(store->write(&one, 1, 10, store), 1);
    EXPECT_EQ(record.size, 11u);
    EXPECT_EQ(record.data.bytes[10], 0x5A);

    EXPECT_EQ(store->write(&one, 1, 20, store), 1);
    EXPECT_EQ(record.size, 21u);
    for (int i = 11; i < 20; ++i) EXPECT_EQ(record.data.bytes[i], 0) << i;
    EXPECT_EQ(std::memcmp(record.data.bytes, image.data(), 10), 0);

    EXPECT_EQ(store->write_bits(store, 8 * 21 + 7, 32, 0xFFFFFFFF), 0);
    EXPECT_EQ(record.size, 26u);
    EXPECT_EQ(store_close(store), 0);
    nerith_free(record.data.bytes);
}

TEST(ImageStoreTest, MappedFileGrowsThroughMremapAndReachesTheDisk) {
    std::vector<uint8_t> image = kvtest::patterned_bytes(100);
    kvtest::TempFile temp(std::string(image.begin(), image.end()), "user.ram");
    const int fd = open(temp.path().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // The host's own file class: a window over the whole file, read and write.
    keyvane::AndroidFile disk(fd, "user.ram", 0, 100, 3);
    ASSERT_TRUE(disk.valid());
    uint8_t* mapped = static_cast<uint8_t*>(disk.mmap());
    ASSERT_NE(mapped, nullptr);
    dictionary_file record =
        kvtest::memory_record(mapped, 100, VQ_MEMORY_MAPPED, VQ_UsrFile, &disk);
    image_store* store = store_open(&record, 32, 0);

    std::vector<uint8_t> tail(5000, 0x3C);
    EXPECT_EQ(store->write(tail.data(), 5000, 100, store), 5000);
    EXPECT_EQ(record.size, 5100u);
    EXPECT_EQ(store->read_bits(store, 8 * 5099, 8), 0x3Cu);
    EXPECT_EQ(store_close(store), 0);

    std::vector<uint8_t> expected = image;
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(temp.read(), std::string(expected.begin(), expected.end()));
    disk.munmap(record.data.bytes);
}

TEST(ImageStoreTest, FailedRemapAndMsyncAreReported) {
    MemoryHostFile mapping(kvtest::patterned_bytes(16), 3);
    dictionary_file record =
        kvtest::memory_record(mapping.window(), 16, VQ_MEMORY_MAPPED, VQ_UsrFile, &mapping);
    image_store* store = store_open(&record, 0, 0);
    const uint8_t byte = 1;
    mapping.fail_mremap(true);
    EXPECT_EQ(store->write(&byte, 1, 16, store), -1);
    EXPECT_EQ(record.size, 16u);
    EXPECT_EQ(record.data.bytes, mapping.window());
    EXPECT_EQ(store_file_resize(&record, 40), -1);
    EXPECT_EQ(record.size, 16u);

    mapping.fail_mremap(false);
    EXPECT_EQ(store->write(&byte, 1, 16, store), 1);
    EXPECT_EQ(record.data.bytes, mapping.window());  // the mapping moved with the growth
    EXPECT_EQ(mapping.mremaps, 3);

    EXPECT_EQ(store_file_msync(&record), 0);
    mapping.fail_msync(true);
    EXPECT_EQ(store_file_msync(&record), 1);  // the adapter's own failure value
    EXPECT_EQ(store_close(store), -1);
    EXPECT_EQ(mapping.msyncs, 3);

    // Heap and host buffers have nothing to synchronise.
    std::vector<uint8_t> bytes(4, 0);
    dictionary_file host_buffer = kvtest::memory_record(bytes.data(), 4, VQ_MEMORY_HOST);
    EXPECT_EQ(store_file_msync(&host_buffer), 0);
}

TEST(ImageStoreTest, HostBufferResizeOnlyShrinks) {
    std::vector<uint8_t> bytes(16, 0);
    dictionary_file record = kvtest::memory_record(bytes.data(), 16, VQ_MEMORY_HOST);
    EXPECT_EQ(store_file_resize(&record, 17), -1);
    EXPECT_EQ(record.size, 16u);
    EXPECT_EQ(store_file_resize(&record, 8), 0);
    EXPECT_EQ(record.size, 8u);
}

TEST(ImageStoreTest, StreamWritesRaiseTheSizeOnlyPastTheEnd) {
    MemoryHostFile host(kvtest::patterned_bytes(40), 3);
    dictionary_file record = kvtest::stream_record(&host, VQ_UsrFile);
    image_store* store = store_open(&record, 32, 0);
    const uint8_t bytes[4] = {9, 8, 7, 6};
    EXPECT_EQ(store->write(bytes, 4, 10, store), 4);
    EXPECT_EQ(record.size, 40u);
    EXPECT_EQ(store->write(bytes, 4, 40, store), 4);
    EXPECT_EQ(record.size, 44u);
    uint8_t back[4] = {};
    EXPECT_EQ(store->read(back, 4, 40, store), 4);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    EXPECT_EQ(store->read(back, 4, 42, store), -1);
    EXPECT_EQ(store_file_seek(&record, 0, VQ_SEEK_END), 44);
    EXPECT_EQ(store_file_seek(&record, -4, VQ_SEEK_CUR), 40);
    EXPECT_EQ(nerith_get_original_offset(&record), 40);
    nerith_set_original_offset(&record, 12);
    EXPECT_EQ(host.tell(), 12);
    EXPECT_EQ(store_close(store), 0);
    EXPECT_EQ(host.flushes, 1);
}

TEST(ImageStoreTest, FailedStreamWritePastTheEndClaimsNoBytes) {
    kvtest::FaultyHostFile host(kvtest::patterned_bytes(40), 3);
    dictionary_file record = kvtest::stream_record(&host, VQ_UsrFile);
    image_store* store = store_open(&record, 0, 0);
    const uint8_t bytes[4] = {9, 8, 7, 6};
    // The seek to 50 leaves the host's position past the end; the write then fails.
    host.fail_write_call(1);
    EXPECT_EQ(store->write(bytes, 4, 50, store), -1);
    EXPECT_EQ(record.size, 40u);
    host.limit_size(42);
    EXPECT_EQ(store->write(bytes, 4, 40, store), -1);
    EXPECT_EQ(record.size, 40u);
    EXPECT_EQ(store->write(bytes, 2, 40, store), 2);
    EXPECT_EQ(record.size, 42u);
    EXPECT_EQ(host.contents().size(), 42u);
    store_close(store);
}

TEST(ImageStoreTest, StreamBitsPastTheEndReadAsZero) {
    MemoryHostFile host({0x11, 0x22, 0x33, 0x44}, 1);
    dictionary_file record = kvtest::stream_record(&host);
    image_store* store = store_open(&record, 0, 0);
    EXPECT_EQ(store->read_bits(store, 24, 16), 0x44u);
    EXPECT_EQ(store->read_bits(store, 28, 32), 0x4u);
    EXPECT_EQ(store->read_bits(store, 32, 8), 0u);
    store_close(store);
}

TEST(ImageStoreTest, ReadOnlyStreamRefusesWritesAndClosesCleanly) {
    MemoryHostFile host(kvtest::patterned_bytes(16), 1);
    dictionary_file record = kvtest::stream_record(&host);
    image_store* store = store_open(&record, 0, 0);
    const uint8_t byte = 1;
    EXPECT_EQ(store->write(&byte, 1, 0, store), -1);
    EXPECT_EQ(store->write_bits(store, 0, 1, 1), -1);
    EXPECT_EQ(store_file_flush(&record), -1);
    EXPECT_EQ(host.writes, 0);
    EXPECT_EQ(store_close(store), 0);
    EXPECT_EQ(host.flushes, 0);
}

TEST(ImageStoreTest, FailedFlushIsReportedAtClose) {
    MemoryHostFile host(kvtest::patterned_bytes(16), 3);
    dictionary_file record = kvtest::stream_record(&host, VQ_UsrFile);
    image_store* store = store_open(&record, 0, 0);
    host.fail_flush(true);
    EXPECT_EQ(store_close(store), -1);
}

TEST(ImageStoreTest, OpeningNeedsAKnownFile) {
    EXPECT_EQ(store_open(nullptr, 0, 0), nullptr);
    dictionary_file odd = {};
    odd.storage_kind = 3;
    EXPECT_EQ(store_open(&odd, 0, 0), nullptr);
    EXPECT_EQ(store_close(nullptr), -1);

    std::vector<uint8_t> bytes(4, 0);
    dictionary_file memory = kvtest::memory_record(bytes.data(), 4, VQ_MEMORY_HOST);
    image_store* store = store_open(&memory, 0, 1);  // the cached flag means nothing in memory
    EXPECT_EQ(store->cache, nullptr);
    EXPECT_NE(store->write, nullptr);
    EXPECT_EQ(nerith_get_original_offset(&memory), 0);
    EXPECT_EQ(store_file_is_null(&memory), 0);
    store_close(store);
    dictionary_file empty = kvtest::memory_record(nullptr, 0, VQ_MEMORY_HOST);
    EXPECT_EQ(store_file_is_null(&empty), 1);
}

}  // namespace
