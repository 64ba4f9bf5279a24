#include <gtest/gtest.h>

#include <algorithm>

#include "dictionary/dictionary_api.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/vq_ram.h"
#include "tests/dictionary/trie/nwd_test_support.h"
#include "tests/support/trie/user_image_builder.h"
#include "tests/support/trie/western_dictionary_builder.h"

namespace kvtest {
namespace {

void put(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Writes an empty sentence store of m sentences of fewer than l units into ram part 3.
void prepare_store(dictionary_handle* d, uint32_t m, uint32_t l, uint32_t n = 0, uint32_t e = 0) {
    auto* h = reinterpret_cast<nwd_handle*>(d);
    std::vector<uint8_t> header;
    for (uint32_t v : {m, n, e, l}) put(header, v);
    header.resize(16 + 8 * m, 0);
    ASSERT_EQ(vq_ram_write(h->ram, 3, header.data(), static_cast<uint32_t>(header.size()), 0),
              static_cast<int>(header.size()));
}

word_history history(const std::vector<std::string>& newest_first) {
    word_history h = {};
    for (const std::string& w : newest_first) h.history_items[h.history_size++] = word_item(w, 2);
    return h;
}

class WesternSentencesTest : public ::testing::Test {
protected:
    WesternSentencesTest() : files_(build_western_files({{"see", 5, 6}})), dict_(files_) {
        EXPECT_NE(dict_.open(), nullptr);
    }
    int learn(const std::string& s) {
        const std::vector<vqunicode_t> u = units(s);
        return VQ_LearnSentence(dict_.handle(), u.data(), static_cast<int32_t>(s.size()), 0);
    }
    std::vector<std::string> phrases(const std::vector<std::string>& words, uint32_t options = 0) {
        const word_history h = history(words);
        last_ = Page(10);
        EXPECT_EQ(VQ_RetrieveNextPhraseCandidates(dict_.handle(), &h, options, 10, &last_.page), 0);
        return last_.words();
    }
    std::vector<uint8_t> part3() {
        auto* h = reinterpret_cast<nwd_handle*>(dict_.handle());
        std::vector<uint8_t> out(h->ram->parts[3].used);
        vq_ram_read(h->ram, 3, out.data(), static_cast<uint32_t>(out.size()), 0);
        return out;
    }
    WesternFiles files_;
    WesternDictionary dict_;
    Page last_;
};

TEST_F(WesternSentencesTest, ContinuationsOfTheTypedWordsByUse) {
    prepare_store(dict_.handle(), 4, 32);
    ASSERT_EQ(learn("see you soon"), 0);
    ASSERT_EQ(learn("see you later today"), 0);
    ASSERT_EQ(learn("see me"), 0);
    std::vector<std::string> once = phrases({"you", "see"});
    std::sort(once.begin(), once.end());
    EXPECT_EQ(once, (std::vector<std::string>{"later today", "soon"}));
    ASSERT_EQ(learn("see you soon"), 0);
    EXPECT_EQ(phrases({"you", "see"}), (std::vector<std::string>{"soon", "later today"}))
        << "a sentence learned twice moves ahead";
    EXPECT_EQ(last_.page.items[0].item.tag, 9u);
    EXPECT_GT(last_.page.items[0].item.priority, last_.page.items[1].item.priority);
    EXPECT_EQ(phrases({"you", "see"}, 1), (std::vector<std::string>{"soon", "later"}));
    const std::vector<std::string> after_see = phrases({"see"});
    ASSERT_EQ(after_see.size(), 3u);
    EXPECT_EQ(after_see[0], "you soon");
    EXPECT_TRUE(phrases({}).empty());

    dict_.close();
    ASSERT_NE(dict_.open(), nullptr);
    EXPECT_EQ(phrases({"you", "see"}), (std::vector<std::string>{"soon", "later today"}));
}

TEST_F(WesternSentencesTest, FullStoreReplacesTheLeastUsed) {
    prepare_store(dict_.handle(), 2, 16);
    ASSERT_EQ(learn("see a"), 0);
    ASSERT_EQ(learn("see a"), 0);
    ASSERT_EQ(learn("see b"), 0);
    ASSERT_EQ(learn("see c"), 0);
    EXPECT_EQ(phrases({"see"}), (std::vector<std::string>{"a", "c"}));
    const std::vector<uint8_t> p = part3();
    EXPECT_EQ(p[4], 2) << "two sentences";
    EXPECT_EQ(p[8], 2 * (4 + 2 * 16)) << "two records in use";
}

TEST_F(WesternSentencesTest, RefusedWithoutStoreOrForTooLongSentences) {
    EXPECT_EQ(learn("see you"), -1) << "no store in the image";
    Page page;
    const word_history h = history({"see"});
    EXPECT_EQ(VQ_RetrieveNextPhraseCandidates(dict_.handle(), &h, 0, 10, &page.page), -1);
    prepare_store(dict_.handle(), 2, 8);
    EXPECT_EQ(learn("see you!"), -1) << "8 units do not fit below 8";
    EXPECT_EQ(learn("see you"), 0);
    const word_history long_history = history({"you", "see"});
    EXPECT_EQ(VQ_RetrieveNextPhraseCandidates(dict_.handle(), &long_history, 0, 10, &page.page), -1);
}

// Damaged headers and offsets: every operation answers -1 and writes nothing.
TEST_F(WesternSentencesTest, DamagedStoreIsNeitherReadNorWritten) {
    struct Case {
        uint32_t m, n, e;
        uint32_t bad_offset;  // written as the first text-order entry when non-zero
    };
    const Case cases[] = {
        {2, 3, 0, 0},                 // more sentences than the store holds
        {2, 1, 4096, 0},              // records beyond the part
        {2, 1, 36, 16 + 16 + 36},     // an offset past the records in use
        {2, 1, 36, 16 + 16 + 1},      // an offset inside a record
        {2, 1, 36, 4},                // an offset inside the header
    };
    for (const Case& c : cases) {
        prepare_store(dict_.handle(), c.m, 16, c.n, c.e);
        auto* h = reinterpret_cast<nwd_handle*>(dict_.handle());
        if (c.e <= 36) {
            std::vector<uint8_t> records(c.e, 0);
            vq_ram_write(h->ram, 3, records.data(), c.e, 16 + 8 * c.m);
        }
        if (c.bad_offset != 0) {
            std::vector<uint8_t> off;
            put(off, c.bad_offset);
            vq_ram_write(h->ram, 3, off.data(), 4, 16);
            off.clear();
            put(off, 16 + 8 * c.m);  // a sound count order, so the text order is what fails
            vq_ram_write(h->ram, 3, off.data(), 4, 16 + 4 * c.m);
        }
        const std::vector<uint8_t> before = part3();
        EXPECT_EQ(learn("see x"), -1) << c.n << " " << c.e << " " << c.bad_offset;
        Page page;
        const word_history hist = history({"see"});
        EXPECT_EQ(VQ_RetrieveNextPhraseCandidates(dict_.handle(), &hist, 0, 10, &page.page), -1);
        EXPECT_EQ(page.page.count, 0);
        EXPECT_EQ(part3(), before);
    }
}

}  // namespace
}  // namespace kvtest
