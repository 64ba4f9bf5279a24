// The in-place reads of a memory image give what the store's own reader gives, bounds
// included: a field that runs past the end of the file reads as 0.
#include <gtest/gtest.h>

#include <vector>

#include "dictionary/chinese/ncd_node.h"
#include "dictionary/image_store.h"
#include "support/dictionary/image_fixture.h"

namespace {

TEST(NcdNodeTest, InPlaceReadsMatchTheStoreReaderUpToTheEnd) {
    std::vector<uint8_t> bytes = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    dictionary_file file = kvtest::memory_record(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                 VQ_MEMORY_HOST);
    for (uint32_t base : {0u, 2u, 7u, 9u}) {
        image_store* store = store_open(&file, base, 1);
        ASSERT_NE(store, nullptr);
        ASSERT_EQ(store->read, store_memory_read);
        for (uint32_t offset = 0; offset < 10; ++offset) {
            for (int n = 0; n <= 5; ++n) {
                EXPECT_EQ(ncd_img_read_bytes(store, offset, n),
                          ncd_img_read_bytes_through(store, offset, n))
                    << base << " " << offset << " " << n;
                const uint32_t at = base + offset;
                const bool inside = at + static_cast<uint32_t>(n) <= bytes.size();
                const uint8_t* p = ncd_img_bytes_at(store, offset, n);
                EXPECT_EQ(p != nullptr, inside) << base << " " << offset << " " << n;
                if (p != nullptr) EXPECT_EQ(p, bytes.data() + at);
            }
        }
        if (base == 0) EXPECT_EQ(ncd_img_read_bytes(store, 4, 3), 0x776655u);  // little-endian
        store_close(store);
    }
}

}  // namespace
