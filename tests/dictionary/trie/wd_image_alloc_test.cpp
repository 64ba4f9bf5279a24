// Allocation failures of the image core: this binary supplies the engine's allocator itself, so
// that any chosen allocation can fail. An open that meets a failure returns no image and leaves
// nothing allocated; searches and lookups that meet one end cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/wd_image.h"
#include "dictionary/trie/wd_search.h"
#include "tests/support/dictionary/image_fixture.h"
#include "tests/support/dictionary/memory_host_file.h"
#include "tests/support/trie/trie_image_builder.h"

namespace {

long g_fail_in = -1;  // allocations left before the failing one; -1 never fails
long g_live = 0;      // blocks handed out and not yet freed

bool fail_now() {
    if (g_fail_in < 0) return false;
    return g_fail_in-- == 0;
}

}  // namespace

void* nerith_malloc(size_t size) {
    if (fail_now()) return nullptr;
    void* p = std::malloc(size);
    if (p != nullptr) ++g_live;
    return p;
}

void nerith_free(void* pointer) {
    if (pointer != nullptr) --g_live;
    std::free(pointer);
}

void* nerith_realloc(void* pointer, size_t size) {
    if (fail_now()) return nullptr;
    void* p = std::realloc(pointer, size);
    if (p != nullptr && pointer == nullptr) ++g_live;
    return p;
}

namespace {

// An image with a second block (linked words) and one field, as memory or as a stream.
struct Files {
    std::vector<uint8_t> image;
    std::vector<uint8_t> values;
    kvtest::MemoryHostFile host;
    dictionary_file records[2];
    dictionary_file* pointers[2];
    uint32_t offsets[2] = {0, 0};

    static std::vector<uint8_t> linked_image() {
        kvtest::RawImage raw;
        raw.tags = {std::string("fw8\x01", 4)};
        raw.text = "linked";
        raw.first = kvtest::assemble_trie(kvtest::trie_nodes({"cat", "dog", "eel"}, {}));
        raw.has_second = true;
        raw.second = kvtest::assemble_trie(kvtest::trie_nodes({"feline\x03", "kitten\x02"}, {}));
        EXPECT_TRUE(kvtest::build_dn_lists({{1, 0}, {0}, {0}}, &raw.dn_lists));
        return kvtest::write_image(raw);
    }

    explicit Files(bool stream)
        : image(linked_image()), values(kvtest::pack_values({7, 8, 9}, 8)), host(image, 1) {
        records[0] = stream
                         ? kvtest::stream_record(&host)
                         : kvtest::memory_record(image.data(), static_cast<uint32_t>(image.size()),
                                                 VQ_MEMORY_HOST);
        records[0].size = static_cast<uint32_t>(image.size());
        records[1] = kvtest::memory_record(values.data(), static_cast<uint32_t>(values.size()),
                                           VQ_MEMORY_HOST, VQ_RamFile);
        pointers[0] = &records[0];
        pointers[1] = &records[1];
    }
};

class WdImageAllocation : public ::testing::TestWithParam<bool> {};

TEST_P(WdImageAllocation, AFailedOpenReturnsNothingAndFreesEverything) {
    Files files(GetParam());
    int failures = 0;
    for (long k = 0;; ++k) {
        const long before = g_live;
        g_fail_in = k;
        wd_image* image = wd_image_open(files.pointers, files.offsets, 2);
        const bool failed = g_fail_in < 0;  // the k-th allocation was refused
        g_fail_in = -1;
        if (!failed) {
            ASSERT_NE(image, nullptr) << k;
            char text[16];
            EXPECT_EQ(wd_get_word(image, 1, text, sizeof(text)), 0);
            EXPECT_STREQ(text, "dog");
            wd_image_close(image);
            EXPECT_EQ(g_live, before);
            break;
        }
        ++failures;
        EXPECT_EQ(image, nullptr) << "allocation " << k;
        EXPECT_EQ(g_live, before) << "allocation " << k;
    }
    EXPECT_GE(failures, 5);  // the store, the tags, both tries' bounds, the slots at least
}

// Every allocation of a search, a lookup with attributes and a retrieval may fail in turn: each
// call returns (with an error or fewer results) and what it allocated is released.
TEST_P(WdImageAllocation, SearchesMeetingAFailureEndCleanly) {
    const bool stream = GetParam();
    Files files(stream);
    const long baseline = g_live;
    wd_image* image = wd_image_open(files.pointers, files.offsets, 2);
    ASSERT_NE(image, nullptr);
    const vqunicode_t c = 'c', a = 'a';
    for (long k = 0; k < 40; ++k) {
        const long before = g_live;
        candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
        ASSERT_NE(buffer, nullptr);
        wd_input input;
        memset(&input, 0, sizeof(input));
        input.position_count = 2;
        input.choices[0] = &c;
        input.choices[1] = &a;
        input.choice_counts[0] = input.choice_counts[1] = 1;
        input.correction_level = 2;
        input.keep_states = 1;
        input.input_id = static_cast<uint32_t>(1 + 2 * k);
        g_fail_in = k;
        wd_search(image, &input, buffer, 2, 3);
        g_fail_in = -1;
        EXPECT_LE(buffer->count, 1);
        nwd_candidate_buffer_deinit(buffer);

        input.input_id = static_cast<uint32_t>(2 + 2 * k);
        input.wanted = 2;
        input.attribute_mask = 0xFFFFFFFFu;
        wd_lookup_item items[2];
        wd_lookup_output output{0, items};
        g_fail_in = k;
        wd_lookup(image, &input, &output);
        g_fail_in = -1;
        EXPECT_LE(output.count, 2);
        for (int32_t i = 0; i < output.count; ++i) wd_free_lookup_item(&items[i]);
        wd_search_free_slots(image);
        // A stream's page cache may keep pages (and the records of evicted ones) until the
        // close, so only a memory image keeps the count between calls.
        if (!stream) {
            EXPECT_EQ(g_live, before) << "allocation " << k;
        }
    }
    wd_image_close(image);
    EXPECT_EQ(g_live, baseline);
}

INSTANTIATE_TEST_SUITE_P(MemoryAndStream, WdImageAllocation, ::testing::Bool());

}  // namespace
