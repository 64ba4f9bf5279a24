/*
 * Follows which pages the cache keeps by reading patterned images through a store, then comparing
 * the page lists and the number of host reads. CachedImage opens a stream image of a chosen size,
 * and its touch reads and verifies one byte of a page. Every read can change the lists, so the
 * order of reads is part of each case. Later cases use the same store for reads across page
 * bounds, bit fields, the short last page and a failed load.
 */
#include "dictionary/page_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "dictionary/image_store.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"

namespace {

// Page numbers of a list, most recently used first.
std::vector<uint32_t> pages(const page_list* list) {
    std::vector<uint32_t> out;
    // head and tail are nodes of the list itself and carry no page, so an empty list gives an
    // empty vector.
    for (const page_node* n = list->head.next; n != &list->tail; n = n->next)
        out.push_back(n->page);
    return out;
}

std::vector<uint32_t> range_down(uint32_t high, uint32_t low) {
    std::vector<uint32_t> out;
    // Both ends are included. The test compares p before lowering it, so a low of 0 ends the loop
    // without another push: range_down(79, 0) starts with p at 80 and pushes 79 to 0.
    for (uint32_t p = high + 1; p-- > low;) out.push_back(p);
    return out;
}

// A read-only stream image of `size` patterned bytes opened through the cache.
struct CachedImage {
    explicit CachedImage(size_t size)
        : host(kvtest::patterned_bytes(size), 1), record(kvtest::stream_record(&host)) {
        // record points to host, so host is declared first and built first. The store is opened
        // last and closed in the destructor body, before both members go away.
        store = store_open(&record, 0, 1);
    }
    ~CachedImage() { store_close(store); }

    uint8_t byte_at(uint32_t offset) {
        uint8_t b = 0;
        EXPECT_EQ(store->read(&b, 1, offset, store), 1);
        EXPECT_EQ(b, kvtest::pattern_byte(offset)) << offset;
        return b;
    }
    void touch(uint32_t page) { byte_at(page * VQ_PAGE_SIZE + 7); }
    page_cache* cache() { return store->cache; }

    kvtest::MemoryHostFile host;
    dictionary_file record;
    image_store* store;
};

TEST(PageCacheTest, EightyMissesFillT1AndTheNextMovesTheOldestIntoB1) {
    CachedImage image(200 * VQ_PAGE_SIZE);
    for (uint32_t p = 0; p < 80; ++p) image.touch(p);
    EXPECT_EQ(pages(image.cache()->t1), range_down(79, 0));
    EXPECT_EQ(image.host.reads, 80);

    image.touch(80);
    EXPECT_EQ(pages(image.cache()->t1), range_down(80, 1));
    EXPECT_EQ(pages(image.cache()->b1), std::vector<uint32_t>{0});
    // The node keeps its page number but no longer has any page bytes.
    EXPECT_EQ(image.cache()->b1->head.next->data, nullptr);
    EXPECT_EQ(image.cache()->t2->count, 0u);
}

TEST(PageCacheTest, ASecondReadMovesAPageIntoT2WithoutAHostRead) {
    CachedImage image(10 * VQ_PAGE_SIZE);
    image.touch(3);
    image.touch(4);
    // Another offset in page 3 is enough, since pages are matched by number and not by offset. The
    // two host reads counted at the end are the first loads of pages 3 and 4.
    image.byte_at(3 * VQ_PAGE_SIZE + 200);
    EXPECT_EQ(pages(image.cache()->t1), std::vector<uint32_t>{4});
    EXPECT_EQ(pages(image.cache()->t2), std::vector<uint32_t>{3});
    image.touch(3);
    EXPECT_EQ(pages(image.cache()->t2), std::vector<uint32_t>{3});
    EXPECT_EQ(image.host.reads, 2);
}

TEST(PageCacheTest, AB1HitReturnsToT1AndEvictsFromT1) {
    CachedImage image(200 * VQ_PAGE_SIZE);
    for (uint32_t p = 0; p <= 80; ++p) image.touch(p);
    // Page 0 was pushed out by page 80. Reading it again puts it in front of t1, not t2, and page
    // 1, now the oldest, takes its place in b1.
    image.touch(0);
    std::vector<uint32_t> t1 = {0};
    for (uint32_t p = 80; p >= 2; --p) t1.push_back(p);
    EXPECT_EQ(pages(image.cache()->t1), t1);
    EXPECT_EQ(pages(image.cache()->b1), std::vector<uint32_t>{1});
    EXPECT_EQ(image.cache()->t2->count, 0u);
}

TEST(PageCacheTest, AB2HitReturnsToT2AndEvictsFromT2) {
    CachedImage image(200 * VQ_PAGE_SIZE);
    // The second pass reads every page again, which moves all 80 from t1 to t2.
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t p = 0; p < 80; ++p) image.touch(p);
    }
    EXPECT_EQ(image.cache()->t2->count, 80u);
    image.touch(80);  // T1 is empty, so the oldest of T2 goes
    EXPECT_EQ(pages(image.cache()->b2), std::vector<uint32_t>{0});
    EXPECT_EQ(pages(image.cache()->t1), std::vector<uint32_t>{80});

    image.touch(0);
    EXPECT_EQ(image.cache()->t2->head.next->page, 0u);
    EXPECT_EQ(pages(image.cache()->b2), std::vector<uint32_t>{1});
    EXPECT_EQ(pages(image.cache()->t1), std::vector<uint32_t>{80});
    // The read of page 0 pushed out page 1, so the resident total stays at 80.
    EXPECT_EQ(image.cache()->t1->count + image.cache()->t2->count, 80u);
}

TEST(PageCacheTest, GhostsNeverOutnumberTheResidentPages) {
    CachedImage image(300 * VQ_PAGE_SIZE);
    // The last 80 reads, pages 80 to 159, are resident, and the 80 before them remain in b1. One
    // more read moves page 80 there and drops page 0.
    for (uint32_t p = 0; p < 160; ++p) image.touch(p);
    EXPECT_EQ(pages(image.cache()->b1), range_down(79, 0));
    image.touch(160);
    std::vector<uint32_t> b1 = range_down(80, 1);
    EXPECT_EQ(pages(image.cache()->b1), b1);  // page 0 is forgotten
    EXPECT_EQ(image.cache()->b1->count, 80u);
    EXPECT_EQ(image.cache()->t1->count, 80u);
}

TEST(PageCacheTest, ReadsAcrossPagesUseTwoPartsOrBypassTheCache) {
    CachedImage image(10 * VQ_PAGE_SIZE);
    std::vector<uint8_t> out(300);
    // 20 bytes from 10 before a boundary: two parts, both pages cached.
    ASSERT_EQ(image.store->read(out.data(), 20, 246, image.store), 20);
    for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(out[i], kvtest::pattern_byte(246 + i));
    EXPECT_EQ(pages(image.cache()->t1), (std::vector<uint32_t>{1, 0}));

    // 300 bytes from 10 before the next boundary span three pages: straight from the stream.
    int reads = image.host.reads;
    // Bytes 502 to 801 touch pages 1, 2 and 3. One host read fetches them all, and even page 1,
    // which is already cached, does not change its place in the lists.
    ASSERT_EQ(image.store->read(out.data(), 300, 502, image.store), 300);
    for (uint32_t i = 0; i < 300; ++i) EXPECT_EQ(out[i], kvtest::pattern_byte(502 + i));
    EXPECT_EQ(image.host.reads, reads + 1);
    EXPECT_EQ(pages(image.cache()->t1), (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(image.cache()->t2->count, 0u);
}

TEST(PageCacheTest, BitReaderTakesFourBytes) {
    CachedImage image(4 * VQ_PAGE_SIZE);
    // A one-bit field in the last byte of page 0: its four bytes reach into page 1.
    uint32_t bit = 8 * 255 + 3;
    EXPECT_EQ(image.store->read_bits(image.store, bit, 1), (kvtest::pattern_byte(255) >> 3) & 1u);
    EXPECT_EQ(pages(image.cache()->t1), (std::vector<uint32_t>{1, 0}));

    uint32_t k = 300;
    // Bit 7 plus 25 bits makes 32, just what four bytes hold; a wider field from this bit would
    // need a fifth. Bytes join with the lowest first, so the value is the four bytes shifted down
    // by 7.
    uint32_t value = image.store->read_bits(image.store, 8 * k + 7, 25);
    uint32_t expected = 0;
    for (uint32_t i = 0; i < 4; ++i) expected |= uint32_t(kvtest::pattern_byte(k + i)) << (8 * i);
    EXPECT_EQ(value, (expected >> 7) & 0x1FFFFFF);
}

TEST(PageCacheTest, TheShortLastPageAndReadsPastTheEnd) {
    // With pages of 256 bytes the last one has only 44. Four bytes from 296 end exactly at 300,
    // while from 298 they would pass the end, and the read gives -1 instead of a partial count.
    CachedImage image(300);
    uint8_t out[4] = {};
    ASSERT_EQ(image.store->read(out, 4, 296, image.store), 4);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(out[i], kvtest::pattern_byte(296 + i));
    EXPECT_EQ(image.store->read(out, 4, 298, image.store), -1);
    EXPECT_EQ(image.store->read(out, 1, 300, image.store), -1);
    // The bit reader counts the bytes past the end as zero.
    EXPECT_EQ(image.store->read_bits(image.store, 8 * 299, 16), kvtest::pattern_byte(299));
}

TEST(PageCacheTest, AFailedPageLoadLeavesTheCacheConsistent) {
    CachedImage image(1000);
    image.record.size = 4000;  // claims more than the host file holds
    uint8_t out[4];
    // Offset 3000 lies within the claimed 4000 bytes but beyond the 1000 that the host has.
    EXPECT_EQ(image.store->read(out, 4, 3000, image.store), -1);
    EXPECT_EQ(image.cache()->t1->count, 0u);
    // After the failure no entry for the bad page is left, and a normal read still loads page 0.
    image.byte_at(10);
    EXPECT_EQ(pages(image.cache()->t1), std::vector<uint32_t>{0});
}

}  // namespace
