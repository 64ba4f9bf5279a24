/*
 * Checks the stroke filter of a Chinese image against a handful of characters whose stroke
 * sequences are written into the image by hand. Typed strokes are packed into a mask, and the mask
 * is then compared with the sequence stored for a single character, or with the first stroke of
 * successive characters in a longer word. Sequences are also read back directly by table index.
 * Each test runs twice, once per image-opening mode, and must give the same answers in both.
 */
#include "dictionary/chinese/ncd_bihua.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "support/chinese/chinese_image_builder.h"

namespace {

using kvtest::OpenedChineseImage;

// Typed strokes arrive as these code points, while the image stores four bits per stroke with the
// first stroke lowest. 十 is 0x53: kH gives the low 3 and kS the 5 above it.
const uint32_t kH = 0x31D0, kS = 0x31D1, kP = 0x31D3, kN = 0x31CF, kZ = 0x31D5;

class NcdBihuaTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        kvtest::ChineseImageSpec plan = kvtest::pinyin_spec({"a"});
        plan.strokes[u'\u4E00'] = 0x3;                 // 一
        plan.strokes[u'\u5341'] = 0x53;                // 十
        plan.strokes[u'\u4EBA'] = 0x96;                // 人
        plan.strokes[u'\u9F98'] = 0x3333333333333333;  // sixteen strokes
        plan.strokes[u'\u3400'] = 0xA5;                // outside U+4E00..U+9FA5
        opened_.reset(new OpenedChineseImage(kvtest::build_chinese_image(plan).bytes,
                                             NCD_IMAGE_PINYIN, "5.008", GetParam()));
        ASSERT_EQ(opened_->load_result(), 0);
    }

    // Returns the filter's verdict, 1 to keep the word and 0 to drop it. The structs are zeroed
    // first so that only the strokes given here can influence the mask.
    int check(const std::vector<uint32_t>& strokes, const std::u16string& word) {
        dictionary_input input;
        std::memset(&input, 0, sizeof(input));
        chinese_info info;
        std::memset(&info, 0, sizeof(info));
        for (size_t i = 0; i < strokes.size(); ++i) info.bihua_input_codes[i] = strokes[i];
        info.bihua_input_codes_size = static_cast<uint32_t>(strokes.size());
        input.chinese = &info;
        ncd_bihua_mask mask;
        ncd_set_bihua_mask(&mask, &input);
        std::vector<vqunicode_t> w(word.begin(), word.end());
        // The checker receives no length, so the word needs a closing zero, which the iterator
        // copy above leaves out.
        w.push_back(0);
        return ncd_check_bihua(opened_->context(), opened_->store(), mask.low, mask.high,
                               mask.count, w.data());
    }

    std::unique_ptr<OpenedChineseImage> opened_;
};

TEST_P(NcdBihuaTest, TypedStrokesFilterWords) {
    struct Case {
        std::vector<uint32_t> strokes;
        std::u16string word;
        // Both readings of a mask appear below: {kH, kS} packs to 0x53 and matches 十 alone, while
        // {kH, kP} packs to 0x63, the low nibbles of 十 (3) and 人 (6).
        int keep;
    };
    const Case cases[] = {
        {{}, u"\u4E00", 1},  // nothing typed: everything passes
        {{}, u"\u4E01", 1},
        {{kH}, u"\u4E00", 1},  // 一 begins horizontal
        {{kH}, u"\u5341", 1},
        {{kH}, u"\u4EBA", 0},
        {{kH}, u"\u5341\u4EBA", 1},  // a word: first stroke of the first character
        {{kP}, u"\u5341\u4EBA", 0},
        {{kH, kP}, u"\u5341\u4EBA", 1},      // then of the second
        {{kH, kS}, u"\u5341", 1},            // a single character: its stroke prefix
        {{kH, kS}, u"\u4E00", 0},            // fewer strokes than typed
        {{kH, kP, kH}, u"\u5341\u4EBA", 0},  // more strokes than characters
        {{'*', '*'}, u"\u5341\u4EBA", 1},    // any stroke, in a word
        {{kH, '*'}, u"\u5341\u4EBA", 1},
        {{kS}, u"\u3400", 1},  // from the extra table
        {{kZ}, u"\u3400", 0},
        {{kH}, u"\u3401", 0},            // in neither table: dropped alone
        {{kH, kH}, u"\u5341\u3401", 1},  // not tested inside a word
        {{kH}, u"\u4E01", 0},            // no strokes stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strokes.size() << " strokes, word " << c.word[0]);
        EXPECT_EQ(check(c.strokes, c.word), c.keep);
    }
}

TEST_P(NcdBihuaTest, SeventeenStrokesAreDefined) {
    // Sixteen strokes of four bits fill the 64-bit mask exactly, so a seventeenth can be seen only
    // through the count.
    std::vector<uint32_t> sixteen(16, kH), seventeen(17, kH);
    EXPECT_EQ(check(sixteen, u"\u9F98"), 1);
    EXPECT_EQ(check(seventeen, u"\u9F98"), 0);
    std::u16string long_word(17, u'\u4E00');
    EXPECT_EQ(check(seventeen, long_word), 1);
    // An unknown symbol sets every bit from its place up; the seventeenth adds nothing.
    dictionary_input input;
    std::memset(&input, 0, sizeof(input));
    chinese_info info;
    std::memset(&info, 0, sizeof(info));
    info.bihua_input_codes[0] = kH;
    info.bihua_input_codes[1] = 'x';
    info.bihua_input_codes_size = 2;
    input.chinese = &info;
    ncd_bihua_mask mask;
    ncd_set_bihua_mask(&mask, &input);
    EXPECT_EQ(mask.low, 0xFFFFFFF3u);
    EXPECT_EQ(mask.high, 0xFFFFFFFFu);
    EXPECT_EQ(mask.count, 2);
    // The mask still holds the two strokes from above, so this also shows that absent Chinese
    // input resets the count.
    input.chinese = nullptr;
    ncd_set_bihua_mask(&mask, &input);
    EXPECT_EQ(mask.count, 0);
}

TEST_P(NcdBihuaTest, StrokeSequencesReadAlikeFromMemoryOrTheStore) {
    EXPECT_EQ(get_bihua(opened_->context(), opened_->store(), 0x5341 - 0x4E00), 0x53u);
    EXPECT_EQ(get_bihua(opened_->context(), opened_->store(), 0x9F98 - 0x4E00),
              0x3333333333333333u);
    // Index 20902 is U+9FA6, one past the end of the main table; like a negative index, it must
    // read as no strokes.
    EXPECT_EQ(get_bihua(opened_->context(), opened_->store(), 20902), 0u);
    EXPECT_EQ(get_bihua(opened_->context(), opened_->store(), -1), 0u);
}

INSTANTIATE_TEST_SUITE_P(StrokeImage, NcdBihuaTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? std::string("Copied") : std::string("InPlace");
                         });

}  // namespace
