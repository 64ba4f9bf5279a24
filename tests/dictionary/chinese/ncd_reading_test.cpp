/*
 * Checks the way from characters to pinyin and back over a small image built for each test.
 * Characters lead to reading codes, the codes lead through the graph to a node, and the node's
 * text decides whether a word exists; in the other direction a text position is turned back into a
 * spelling. The fixture keeps the specification, the built bytes and the opened image together,
 * because tests need token paths, node positions and the raw bytes to state what they expect. The
 * last test changes those bytes and opens the copy as a second image.
 */
#include "dictionary/chinese/ncd_reading.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_node.h"
#include "support/chinese/chinese_image_builder.h"

namespace {

using kvtest::ChineseImageSpec;
using kvtest::OpenedChineseImage;
using kvtest::Reading;

// Reads up to the terminating 0, so the text has to be terminated even where the function under
// test ran out of room.
std::u16string text_of(const vqunicode_t* s) {
    std::u16string out;
    while (*s != 0) out += static_cast<char16_t>(*s++);
    return out;
}

class NcdReadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        spec_ = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
        auto reading = [&](const char* s) {
            Reading r;
            EXPECT_TRUE(kvtest::cut_pinyin_syllable(spec_.tokens, s, &r)) << s;
            return r;
        };
        auto path = [&](const char* s) { return kvtest::pinyin_path(spec_.tokens, s); };
        // The data is uneven on purpose: 和 has three readings but is stored only under the second,
        // while 国 and 午 have readings and no phrase of their own. This separates "has a reading"
        // from "is in the image".
        spec_.readings[u'\u4E2D'] = {reading("zhong")};
        spec_.readings[u'\u56FD'] = {reading("guo")};
        spec_.readings[u'\u5348'] = {reading("wu")};
        spec_.readings[u'\u548C'] = {reading("he"), reading("huo"), reading("hu")};
        spec_.readings[u'\u3400'] = {reading("qiu")};
        // This character has no ordinary syllable; its pronunciation query returns the "m" from
        // the pronunciations list.
        spec_.readings[u'\u5463'] = {{255, 255}, {0, 0}};
        spec_.pronunciations = {u"m"};
        spec_.phrases = {
            {u"\u4E2D", path("zhong"), 200},
            {u"\u4E2D\u56FD", path("zhong guo"), 180},
            {u"\u548C", path("huo"), 100},
            {u"\u3400", path("qiu"), 10},
        };
        image_ = kvtest::build_chinese_image(spec_);
        opened_.reset(new OpenedChineseImage(image_.bytes, NCD_IMAGE_PINYIN, "5.008"));
        ASSERT_EQ(opened_->load_result(), 0);
    }

    // Returns 1 if the word is in the image under any combination of its readings, otherwise 0. If
    // codes is given, it needs two bytes for each character.
    int lookup(const std::u16string& word, uint8_t* codes = nullptr) {
        candidate_item item;
        // Clearing the item also ends the word, since the copy below adds no terminating 0.
        std::memset(&item, 0, sizeof(item));
        std::copy(word.begin(), word.end(), item.word);
        uint32_t node = 0;
        int index = -1;
        return ncd_dict_lookup(context(), store(), &item, 0, 0, &node, &index, codes, 0, 0, nullptr,
                               nullptr);
    }

    // Returns the spellings in the order of the page. There is room for four items, which is
    // enough even for a query size of 5, as no character here has more than three readings.
    std::vector<std::u16string> pronounce(const std::u16string& word, int query_size) {
        std::vector<result_item> items(4);
        result_page page;
        std::memset(&page, 0, sizeof(page));
        page.items = items.data();
        std::vector<vqunicode_t> w(word.begin(), word.end());
        // The query gets no length, so the word must carry its own terminating 0.
        w.push_back(0);
        EXPECT_EQ(ncd_dict_query_pronunciation(context(), store(), w.data(), query_size, &page, 0),
                  0);
        std::vector<std::u16string> out;
        for (int i = 0; i < page.count; ++i) out.push_back(text_of(items[i].item.word));
        return out;
    }

    ncd_image_context* context() { return opened_->context(); }
    image_store* store() { return opened_->store(); }

    ChineseImageSpec spec_;
    kvtest::BuiltChineseImage image_;
    std::unique_ptr<OpenedChineseImage> opened_;
};

TEST_F(NcdReadingTest, CharactersOutsideBothTablesHaveNoReading) {
    // The main table is indexed from 0x4E00, so 0x4E2D gives 45. Extra characters follow from
    // index 20902, and -1 means neither table has the character.
    EXPECT_EQ(get_code_u2p_index(context(), store(), 0x4E2D), 0x4E2D - 0x4E00);
    EXPECT_GE(get_code_u2p_index(context(), store(), 0x3400), 20902);
    EXPECT_EQ(get_code_u2p_index(context(), store(), 0x3401), -1);
    EXPECT_EQ(get_code_u2p_index(context(), store(), 0x0041), -1);
    EXPECT_EQ(get_u2p(context(), store(), 0x3401, 0, 0), 0u);
    EXPECT_EQ(get_u2p(context(), store(), 0x3400, 2, 0), 0u);  // extra characters have two
    EXPECT_EQ(lookup(u"\u3400"), 1);
    // One character without a reading is enough to make the whole word unfindable, although 中
    // alone exists.
    EXPECT_EQ(lookup(u"\u4E2D\u3401"), 0);
}

TEST_F(NcdReadingTest, LookupFollowsEachReadingAndCollectsTheCodesTaken) {
    // The filler is none of the expected codes, so a byte the lookup did not write would show up.
    uint8_t codes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_EQ(lookup(u"\u4E2D\u56FD", codes), 1);
    EXPECT_EQ(codes[0], 23);          // zh
    EXPECT_EQ(codes[1], 47);          // ong
    EXPECT_EQ(codes[2], 7);           // g
    EXPECT_EQ(codes[3], 58);          // uo
    EXPECT_EQ(lookup(u"\u548C"), 1);  // found through its second reading
    EXPECT_EQ(lookup(u"\u56FD"), 0);  // a reading without a phrase
    EXPECT_EQ(lookup(u"\u4E2D\u5348"), 0);
}

TEST_F(NcdReadingTest, LookupWithAFoundFlagMatchesTheImagePosition) {
    candidate_item item;
    std::memset(&item, 0, sizeof(item));
    item.word[0] = 0x4E2D;
    uint32_t node_position = image_.nodes.at(kvtest::pinyin_path(spec_.tokens, "zhong"));
    uint32_t h = ncd_img_read_header(store(), node_position);
    uint32_t text_position = ncd_node_text_area(node_position, h, 0);
    uint32_t node = 0;
    int index = -1, found = 0;
    // With a found flag the word alone is not enough: the text must also lie at the given image
    // position.
    EXPECT_EQ(ncd_dict_lookup(context(), store(), &item, 0, 0, &node, &index, nullptr, 0,
                              text_position, &found, nullptr),
              1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(node, node_position);
    // Reset so that the 1 from the first call cannot be mistaken for a result of the second. Two
    // bytes further on no matching text starts, and the same word is reported as 0.
    found = 0;
    EXPECT_EQ(ncd_dict_lookup(context(), store(), &item, 0, 0, &node, &index, nullptr, 0,
                              text_position + 2, &found, nullptr),
              0);
    EXPECT_EQ(found, 0);
}

TEST_F(NcdReadingTest, PronunciationQueries) {
    // The query size cuts the list after the first two of three readings; a larger size returns
    // just the three that exist.
    EXPECT_EQ(pronounce(u"\u548C", 2), (std::vector<std::u16string>{u"he", u"huo"}));
    EXPECT_EQ(pronounce(u"\u548C", 5), (std::vector<std::u16string>{u"he", u"huo", u"hu"}));
    EXPECT_EQ(pronounce(u"\u548C", 0), std::vector<std::u16string>{});
    EXPECT_EQ(pronounce(u"\u5463", 3), std::vector<std::u16string>{u"m"});
    EXPECT_EQ(pronounce(u"\u4E2D\u56FD", 1), std::vector<std::u16string>{u"zhong`guo"});
    // Absent from the image: spelled from each character's first reading.
    EXPECT_EQ(pronounce(u"\u548C\u5348", 1), std::vector<std::u16string>{u"he`wu"});
    // A single character without a reading leaves no spelling at all, not a partial "he". The
    // query itself still returns 0, as the helper expects.
    EXPECT_EQ(pronounce(u"\u548C\u3401", 1), std::vector<std::u16string>{});
}

TEST_F(NcdReadingTest, SpellingsThatDoNotFitTheRoomFail) {
    const uint8_t codes[] = {23, 53, 23, 53};  // zhuang zhuang: 13 units
    vqunicode_t out[20];
    // The text takes 6 + 1 + 6 = 13 units, but the call asks for two more: a room of 15 succeeds
    // and 14 fails.
    EXPECT_EQ(ncd_spell_codes(context(), codes, 2, out, 15), 0);
    EXPECT_EQ(text_of(out), u"zhuang`zhuang");
    EXPECT_EQ(ncd_spell_codes(context(), codes, 2, out, 14), -1);
}

TEST_F(NcdReadingTest, PhrasesAreSpelledFromTheirImagePosition) {
    uint32_t node = image_.nodes.at(kvtest::pinyin_path(spec_.tokens, "zhong guo"));
    uint32_t h = ncd_img_read_header(store(), node);
    uint32_t text_position = ncd_node_text_area(node, h, 0);
    vqunicode_t out[NCD_SPELLING_ROOM];
    // The return value counts syllables, not letters. The last argument puts a separator behind
    // each syllable, including the final one.
    EXPECT_EQ(ncd_getpy_by_pos(context(), store(), text_position, out, NCD_SPELLING_ROOM, 1), 2);
    EXPECT_EQ(text_of(out), u"zhong`guo`");
    EXPECT_EQ(ncd_getpy_by_pos(context(), store(), text_position, out, NCD_SPELLING_ROOM, 0), 2);
    EXPECT_EQ(text_of(out), u"zhongguo");
    // The caller's room bounds the text.
    EXPECT_EQ(ncd_getpy_by_pos(context(), store(), text_position, out, 5, 0), 0);
    EXPECT_EQ(text_of(out), u"zh");
    EXPECT_EQ(ncd_getfy_by_pos(context(), store(), text_position), u'z');
    uint32_t label = 0;
    EXPECT_EQ(ncd_step_to_position(context(), store(), 0, image_.nodes.at({23}), &label), 0);
    EXPECT_EQ(label, 23u);
}

// The root's first child position is rewritten: before its parent, then past the graph.
TEST_F(NcdReadingTest, ChildrenBeforeTheirParentOrPastTheGraphAreNotFollowed) {
    // Index in the file bytes, not in the store: the graph starts 32 bytes in, and the first child
    // position follows one byte and then one byte for each child of the root.
    const uint32_t child_at = 32 + 1 + ncd_node_child_count(ncd_img_read_header(store(), 0), 0);
    // Position 0 is the root itself and would lead back in a circle, graph_size is the first
    // position behind the graph, and 0xFFFFFF is the largest value that three bytes can hold.
    for (uint32_t position : {0u, context()->graph_size, 0xFFFFFFu}) {
        SCOPED_TRACE(position);
        // A copy for each round keeps image_ intact, so each position is tried on an otherwise
        // unchanged image.
        std::vector<uint8_t> bytes = image_.bytes;
        bytes[child_at] = static_cast<uint8_t>(position);
        bytes[child_at + 1] = static_cast<uint8_t>(position >> 8);
        bytes[child_at + 2] = static_cast<uint8_t>(position >> 16);
        OpenedChineseImage damaged(bytes, NCD_IMAGE_PINYIN, "5.008");
        // Loading does not notice the changed position, so the walks themselves have to check each
        // child before following it.
        ASSERT_EQ(damaged.load_result(), 0);
        candidate_item item;
        std::memset(&item, 0, sizeof(item));
        item.word[0] = 0x548C;  // 和: every reading starts with the root's first label, h
        EXPECT_EQ(ncd_dict_lookup(damaged.context(), damaged.store(), &item, 0, 0, nullptr, nullptr,
                                  nullptr, 0, 0, nullptr, nullptr),
                  0);
        vqunicode_t out[NCD_SPELLING_ROOM];
        // The spelling is not compared; it is enough that the call comes back when given the same
        // bad position.
        ncd_getpy_by_pos(damaged.context(), damaged.store(), position, out, NCD_SPELLING_ROOM, 1);
    }
}

}  // namespace
