// The readers and tokenizers over images built from the system's rime data.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "dictionary/chinese/ncd_bihua.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_reading.h"
#include "dictionary/chinese/ncd_tokenizer.h"
#include "support/chinese/rime_data.h"

namespace {

using kvtest::OpenedChineseImage;

// Copies units up to the terminating zero, which is left out of the result, so the input must be
// terminated.
std::u16string text_of(const vqunicode_t* s) {
    std::u16string out;
    while (*s != 0) out += static_cast<char16_t>(*s++);
    return out;
}

// Every check after the load assertion reads through the context and store owned by `opened`, so
// the test stops there if the image does not load.
TEST(NcdRimeImageTest, LunaPinyinImage) {
    const std::string dir = kvtest::rime_data_dir();
    if (dir.empty()) GTEST_SKIP() << "rime data not installed";
    auto started = std::chrono::steady_clock::now();
    kvtest::ChineseImageSpec plan = kvtest::luna_pinyin_spec(dir);
    // The image is stamped with this version and opened with the same string below, so the two
    // have to change together.
    plan.struct_version = "5.009";
    kvtest::BuiltChineseImage image = kvtest::build_chinese_image(plan);
    OpenedChineseImage opened(image.bytes, NCD_IMAGE_PINYIN, "5.009", 0);
    ASSERT_EQ(opened.load_result(), 0);
    const ncd_image_context* c = opened.context();
    image_store* store = opened.store();
    // The clock starts before the plan is read, so the figure covers reading the rime data and
    // opening the image as well as building it.
    RecordProperty("build_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started)
                                        .count()));
    EXPECT_EQ(c->lengths[NCD_R_READINGS], 21493u * 6);
    EXPECT_EQ(c->token_count, 63u);
    EXPECT_LT(c->dfa26.state_count, 660u);
    EXPECT_LT(c->syllable_count, 700u);

    // Words and readings.
    candidate_item item;
    std::memset(&item, 0, sizeof(item));
    const vqunicode_t zhongguo[] = {0x4E2D, 0x570B, 0};  // 中國
    // The copy takes three units, the two characters and their zero, so the word arrives
    // terminated.
    std::memcpy(item.word, zhongguo, sizeof(zhongguo));
    EXPECT_EQ(
        ncd_dict_lookup(c, store, &item, 0, 0, nullptr, nullptr, nullptr, 0, 0, nullptr, nullptr),
        1);
    // The page only points at this vector's storage, so the vector must stay alive and keep its
    // size while the page is in use. The numbers passed to the two queries, 2 and then 1, stay
    // within its three slots.
    std::vector<result_item> items(3);
    result_page page;
    std::memset(&page, 0, sizeof(page));
    page.items = items.data();
    const vqunicode_t he[] = {0x548C, 0};
    ASSERT_EQ(ncd_dict_query_pronunciation(c, store, he, 2, &page, 0), 0);
    ASSERT_EQ(page.count, 2);
    EXPECT_EQ(text_of(items[0].item.word), u"he");
    // The same page is filled again, so items[0] now holds the reading of the whole word, with a
    // backquote between its syllables.
    EXPECT_EQ(ncd_dict_query_pronunciation(c, store, zhongguo, 1, &page, 0), 0);
    EXPECT_EQ(text_of(items[0].item.word), u"zhong`guo");

    // "xian" cuts both ways.
    const uint32_t letters[] = {'x', 'i', 'a', 'n'};
    token_lattice lattice;
    ncd_lattice_clear(&lattice);
    ncd_cut_pinyin_tokens(c, NCD_OPTION_WALK, 0, &c->dfa26, NCD_DFA_KIND_26, nullptr, letters, 4,
                          &lattice, 0, 1);
    auto has = [&](int p, int token, int span) {
        // Entries of a position are numbered from 1 up to and including entry_count, so cell 0 is
        // not looked at.
        for (int i = 1; i <= lattice.entry_count[p]; ++i) {
            const token_entry& e = lattice.cells[p][i];
            if (e.token == token && e.span == span) return true;
        }
        return false;
    };
    // Both cuts must add up to the four letters. Token 20 takes x and leads to position 1. From
    // there token 37 spans 3 and ends at 4, or token 35 spans 1 to position 2, where token 26
    // spans 2 and also ends at 4.
    EXPECT_TRUE(has(0, 20, 1));
    EXPECT_TRUE(has(1, 37, 3));  // x-ian
    EXPECT_TRUE(has(1, 35, 1));  // x-i, then a-n
    EXPECT_TRUE(has(2, 26, 2));

    // Strokes: 中 begins with a vertical stroke.
    const vqunicode_t zhong[] = {0x4E2D, 0};
    EXPECT_EQ(ncd_check_bihua(c, store, 5, 0, 1, zhong), 1);
    EXPECT_EQ(ncd_check_bihua(c, store, 3, 0, 1, zhong), 0);
    // The word starts with the same character, so the stroke that fits 中 alone still fits with a
    // second character behind it.
    EXPECT_EQ(ncd_check_bihua(c, store, 5, 0, 1, zhongguo), 1);
}

}  // namespace

namespace {

TEST(NcdRimeImageTest, TerraPinyinInBopomofo) {
    const std::string dir = kvtest::rime_zhuyin_data_dir();
    if (dir.empty()) GTEST_SKIP() << "rime zhuyin data not installed";
    // The spelling conversion is checked before the image is built. First tone adds no mark, so
    // zhong1 gives three symbols, while ma3 and yu2 end in their tone mark.
    EXPECT_EQ(kvtest::bopomofo_of(dir, "zhong1"), u"\u3113\u3128\u3125");
    EXPECT_EQ(kvtest::bopomofo_of(dir, "ma3"), u"\u3107\u311A\u02C7");
    EXPECT_EQ(kvtest::bopomofo_of(dir, "yu2"), u"\u3129\u02CA");
    kvtest::ChineseImageSpec plan = kvtest::terra_zhuyin_spec(dir);
    kvtest::BuiltChineseImage image = kvtest::build_chinese_image(plan);
    OpenedChineseImage opened(image.bytes, NCD_IMAGE_ZHUYIN, "5.008", 0);
    ASSERT_EQ(opened.load_result(), 0);
    const ncd_image_context* c = opened.context();
    image_store* store = opened.store();
    EXPECT_EQ(c->token_count, 246u);
    EXPECT_EQ(c->lengths[NCD_R_READINGS], 21493u * 6);

    candidate_item item;
    // Only word[0] is set next, so this clearing is what terminates the one-character word for the
    // lookup and for the query that reuses it.
    std::memset(&item, 0, sizeof(item));
    item.word[0] = 0x4E2D;  // 中
    EXPECT_EQ(
        ncd_dict_lookup(c, store, &item, 0, 0, nullptr, nullptr, nullptr, 1, 0, nullptr, nullptr),
        1);
    std::vector<result_item> items(3);
    result_page page;
    std::memset(&page, 0, sizeof(page));
    page.items = items.data();
    ASSERT_EQ(ncd_dict_query_pronunciation(c, store, item.word, 3, &page, 1), 0);
    ASSERT_GE(page.count, 1);
    EXPECT_EQ(text_of(items[0].item.word), u"\u3113\u3128\u3125");

    // ㄇ ㄚ ˇ: the toned final validates as part of a syllable.
    const uint32_t keys[] = {0x3107, 0x311A, 0x02C7};
    token_lattice lattice;
    ncd_lattice_clear(&lattice);
    ncps_cut_zhuyin_tokens(c, NCD_OPTION_WALK, 0, nullptr, keys, 3, &lattice, 0, 1);
    // Position 1 is read next, so at least two positions must exist, and the exact count of one
    // entry makes cells[1][1] the entry to check.
    ASSERT_GE(lattice.count, 2);
    ASSERT_EQ(lattice.entry_count[1], 1);
    EXPECT_EQ(lattice.cells[1][1].token, 57);
    // Starting at position 1, a span of 2 covers the vowel and the tone mark and ends at 3, the
    // end of the input.
    EXPECT_EQ(lattice.cells[1][1].span, 2);
}

}  // namespace
