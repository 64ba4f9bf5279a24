/*
 * Checks how typed bopomofo letters and tone marks are cut into a lattice of tokens, and how two
 * spellings compare when only their tones differ. The fixture opens an image holding the syllables
 * a test asks for, cuts a key string into its one lattice and flattens that into a set, so the
 * order of entries within a position does not matter. Syllables count only when a cut is
 * validated, so such a test must reopen the image before it cuts. Each cut clears the lattice
 * first and can be repeated freely.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_tokenizer.h"
#include "support/chinese/chinese_image_builder.h"

namespace {

using kvtest::OpenedChineseImage;

// Token and typed token differ when the tone is left open: ㄚ typed alone enters its toned form 57
// with typed token 54.
typedef std::tuple<int, int, int, int> Entry;  // position, token, typed token, span

const char16_t kTone3 = 0x02C7;

class NcpsZhuyinTokenizerTest : public ::testing::Test {
protected:
    // Replaces any image opened before. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void open(const std::vector<std::u16string>& syllables) {
        kvtest::ChineseImageSpec plan = kvtest::zhuyin_spec();
        for (const auto& s : syllables) {
            plan.syllables.push_back({s, static_cast<uint8_t>(s.size()), 0});
        }
        opened_.reset(new OpenedChineseImage(kvtest::build_chinese_image(plan).bytes,
                                             NCD_IMAGE_ZHUYIN, "5.008"));
        ASSERT_EQ(opened_->load_result(), 0);
    }
    void SetUp() override { open({}); }

    std::set<Entry> cut(const std::u16string& keys, int validate = 0) {
        std::vector<uint32_t> letters(keys.begin(), keys.end());
        ncd_lattice_clear(&lattice_);
        ncps_cut_zhuyin_tokens(opened_->context(), NCD_OPTION_WALK, 0, nullptr, letters.data(),
                               static_cast<int>(keys.size()), &lattice_, 0, validate);
        std::set<Entry> out;
        for (int p = 0; p < lattice_.count; ++p) {
            // Entries are numbered from 1, so the count itself is the last valid index.
            for (int i = 1; i <= lattice_.entry_count[p]; ++i) {
                const token_entry& e = lattice_.cells[p][i];
                out.insert(Entry(p, e.token, e.typed_token, e.span));
            }
        }
        return out;
    }
    int token(const std::u16string& spelling) {
        return kvtest::token_number(kvtest::zhuyin_tokens(), kvtest::utf8(spelling));
    }

    std::unique_ptr<OpenedChineseImage> opened_;
    token_lattice lattice_;
};

// The other tests write some of these numbers out, so a shift in the table fails here first.
TEST_F(NcpsZhuyinTokenizerTest, TheTokenTableIsNumberedForTheTokenizer) {
    std::vector<std::u16string> t = kvtest::zhuyin_tokens();
    EXPECT_EQ(t[15], u"\u3113");
    EXPECT_EQ(t[54], u"\u311A");
    EXPECT_EQ(t[245], u"\u311D");
    EXPECT_EQ(t[127], u"\u3127\u311A");
    EXPECT_EQ(t[177], u"\u3128\u311A");
    EXPECT_EQ(t[225], u"\u3129\u311D");
    EXPECT_EQ(t[219], u"\u3129");
    for (size_t i = 1; i < t.size(); ++i) EXPECT_FALSE(t[i].empty()) << i;
}

TEST_F(NcpsZhuyinTokenizerTest, AToneAfterALetterEntersOnlyThatTone) {
    std::set<Entry> got = cut(std::u16string(u"\u3107\u311A") + kTone3);
    const int ma3 = token(std::u16string(u"\u311A") + kTone3);
    // The mark is taken together with ㄚ, hence the span of 2, and no entry starts at the mark
    // itself.
    EXPECT_EQ(got, (std::set<Entry>{Entry(0, 3, 3, 1), Entry(1, ma3, ma3, 2)}));
}

TEST_F(NcpsZhuyinTokenizerTest, WithoutAToneAFinalEntersItsTonedForms) {
    std::set<Entry> got = cut(u"\u311A");
    std::set<Entry> expected;
    // Five toned forms, all remembering that the plain letter 54 was typed; the plain final is not
    // entered.
    for (int t = 55; t <= 59; ++t) expected.insert(Entry(0, t, 54, 1));
    EXPECT_EQ(got, expected);
    // A retroflex initial enters itself and its toned syllabic forms.
    std::set<Entry> zh = cut(u"\u3113");
    EXPECT_EQ(zh.count(Entry(0, 15, 15, 1)), 1u);
    EXPECT_EQ(zh.count(Entry(0, 17, 15, 1)), 1u);
    // Token 16 is a toned form, and without a typed mark it may not appear as its own typed token.
    EXPECT_EQ(zh.count(Entry(0, 16, 16, 1)), 0u);
}

TEST_F(NcpsZhuyinTokenizerTest, MedialsCombineWithTheNextLetter) {
    const int ia = token(u"\u3127\u311A");
    std::set<Entry> plain = cut(u"\u3127\u311A");
    // The combination takes both letters and enters four toned forms, 128 to 131 for ia = 127, but
    // not its plain form.
    for (int t = ia + 1; t <= ia + 4; ++t) EXPECT_EQ(plain.count(Entry(0, t, ia, 2)), 1u) << t;
    EXPECT_EQ(plain.count(Entry(0, ia, ia, 2)), 0u);
    // The medial also stays on its own with a span of 1, so the next letter can still be read
    // separately.
    EXPECT_EQ(plain.count(Entry(0, 120, 120, 1)), 1u);

    const int ia3 = token(std::u16string(u"\u3127\u311A") + kTone3);
    std::set<Entry> toned = cut(std::u16string(u"\u3127\u311A") + kTone3);
    EXPECT_EQ(toned.count(Entry(0, ia3, ia3, 3)), 1u);
    // With the mark typed, the tone is part of the match and the span is 3; the shorter reading
    // with an open tone must be gone.
    EXPECT_EQ(toned.count(Entry(0, ia3, ia, 2)), 0u);
}

TEST_F(NcpsZhuyinTokenizerTest, ValidationKeepsOnlyPiecesThatFormSyllables) {
    open({u"\u3107\u311A\u02C7", u"\u3107\u311A\u02C9", u"\u311A\u02CB"});
    std::set<Entry> got = cut(u"\u3107\u311A", 1);
    // Of the five toned forms, 55 and 57 survive because they complete ㄇㄚˉ and ㄇㄚˇ, and 58 because
    // ㄚˋ is a syllable without an initial. 56 and 59 belong to no syllable and are dropped.
    EXPECT_EQ(got, (std::set<Entry>{Entry(0, 3, 3, 1), Entry(1, 55, 54, 1), Entry(1, 57, 54, 1),
                                    Entry(1, 58, 54, 1)}));
    // No syllable at all: the last position empties and takes the initial before it along.
    EXPECT_TRUE(cut(u"\u3107\u311C", 1).empty());
    EXPECT_EQ(lattice_.count, 0);
}

TEST_F(NcpsZhuyinTokenizerTest, ToneComparison) {
    const vqunicode_t a[] = {0x3107, 0x311A, 0x02C7, 0};
    const vqunicode_t b[] = {0x3107, 0x311A, 0x02C9, 0};
    const vqunicode_t c[] = {0x3107, 0x311B, 0x02C9, 0};
    const vqunicode_t d[] = {0x3107, 0x311A, 0};
    // Two different tones compare as equal, but a spelling with a tone sorts after the same one
    // without.
    EXPECT_EQ(ncps_cmp_spelling_tone(a, b), 0);
    EXPECT_LT(ncps_cmp_spelling_tone(a, c), 0);
    EXPECT_GT(ncps_cmp_spelling_tone(a, d), 0);
    EXPECT_EQ(ncps_cmp_spelling_tone(d, d), 0);
}

}  // namespace
