/*
 * Checks the growing buffer that owns candidate items and keeps released ones for reuse. Adding
 * hands an item over even when the call fails, and emptying the buffer releases its items but
 * keeps the capacity. The items built here come from the allocator the buffer's own code works
 * with, so either side can free them.
 */
#include "dictionary/trie/candidate_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/nerith_memory.h"

namespace {

// Zeroes the item first, so fields that are not set read as null when it is released. With
// shared_display the display and word pointers name one allocation, which the release must free
// once, not twice.
local_candidate_item* item_with(const char* word, bool shared_display) {
    auto* item = static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
    memset(item, 0, sizeof(*item));
    const size_t n = strlen(word);
    item->word = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (n + 1)));
    // Runs to n inclusive, so the terminating zero is copied too.
    for (size_t i = 0; i <= n; ++i) item->word[i] = static_cast<vqunicode_t>(word[i]);
    if (shared_display) item->display = item->word;
    return item;
}

TEST(CandidateBuffer, GrowsFrom20To640ThenReleases) {
    candidate_buffer* b = nwd_candidate_buffer_get_instance();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->capacity, 20);
    EXPECT_EQ(b->count, 0);
    // The capacity doubles when an item no longer fits: the 21st takes it from 20 to 40, the 321st
    // from 320 to 640, where growth ends.
    const int32_t capacities[] = {20, 40, 80, 160, 320, 640};
    int step = 0;
    for (int i = 0; i < 640; ++i) {
        // Alternates items with a shared and a separate display, so the final release meets both
        // kinds.
        ASSERT_EQ(candidate_buffer_add(b, item_with("w", i % 2 == 0)), 0);
        while (step < 5 && i + 1 > capacities[step]) ++step;
        EXPECT_EQ(b->capacity, capacities[step]) << i;
    }
    for (int32_t i = b->count; i < b->capacity; ++i) EXPECT_EQ(b->items[i], nullptr);
    // The 641st item is released (the leak check of the sanitizer build would see it).
    EXPECT_EQ(candidate_buffer_add(b, item_with("x", false)), -1);
    EXPECT_EQ(b->count, 640);
    nwd_candidate_buffer_deinit(b);
    nwd_candidate_buffer_deinit(nullptr);
}

TEST(CandidateBuffer, EmptyReleasesOnlyTheRemainingItems) {
    candidate_buffer* b = nwd_candidate_buffer_get_instance();
    for (int i = 0; i < 30; ++i) candidate_buffer_add(b, item_with("abc", i == 3));
    // A consumer took two items out.
    nwd_free_local_candidate_item(b->items[3]);
    // The slot must be cleared after its item is freed, otherwise emptying the buffer would
    // release the same item again.
    b->items[3] = nullptr;
    nwd_free_local_candidate_item(b->items[10]);
    b->items[10] = nullptr;
    nwd_candidate_buffer_empty(b);
    EXPECT_EQ(b->count, 0);
    // Thirty items needed one doubling, and emptying does not shrink the buffer.
    EXPECT_EQ(b->capacity, 40);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(b->items[i], nullptr);
    nwd_free_local_candidate_item(nullptr);
    nwd_candidate_buffer_deinit(b);
}

// Released items come back zeroed for the next appends; the rest are freed with the buffer (the
// sanitizer build's leak check sees any left).
TEST(CandidateBuffer, ReleasedItemsServeTheNextAppends) {
    candidate_buffer* b = nwd_candidate_buffer_get_instance();
    for (int i = 0; i < 5; ++i) candidate_buffer_add(b, item_with("abc", i == 1));
    // Kept for its address alone; the item is not read through this pointer after its release.
    const local_candidate_item* released = b->items[4];
    candidate_buffer_release_front(b, 2);
    nwd_candidate_buffer_empty(b);
    // Two items came from the front release and three from the emptying.
    EXPECT_EQ(b->spare_count, 5);
    local_candidate_item* item = candidate_buffer_new_item(b);
    ASSERT_NE(item, nullptr);
    // The item released last is handed out first.
    EXPECT_EQ(item, released);
    EXPECT_EQ(b->spare_count, 4);
    EXPECT_EQ(item->word, nullptr);
    EXPECT_EQ(item->display, nullptr);
    // The OR is zero only if each of these fields is zero.
    EXPECT_EQ(item->dn | static_cast<uint32_t>(item->score) | item->priority | item->flags |
                  item->kind | item->length,
              0u);
    EXPECT_EQ(item->source, nullptr);
    // Gives the item back to the buffer, which then frees it with the others.
    ASSERT_EQ(candidate_buffer_add(b, item), 0);
    nwd_candidate_buffer_deinit(b);
}

}  // namespace
