/*
 * Checks shuangpin schemes, which tie single keys to pinyin initials and finals, from loading to
 * their use in cutting input. A scheme comes from a table or from a text file, and is then asked
 * for the key of a token, the character of a key and the tokens of a key. Further tests split
 * spelled filters into initial and final, spell token paths back into letters, judge whether a
 * path is valid and enter tokens into a lattice. The fixture opens a small pinyin image for each
 * test, and its context is passed to the calls that need the token set.
 */
#include "dictionary/chinese/ncd_shuangpin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_tokenizer.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/lattice_entries.h"
#include "support/dictionary/image_fixture.h"

namespace {

using kvtest::OpenedChineseImage;

class NcdShuangpinTest : public ::testing::Test {
protected:
    void SetUp() override {
        opened_.reset(
            new OpenedChineseImage(kvtest::build_chinese_image(kvtest::pinyin_spec({"a"})).bytes,
                                   NCD_IMAGE_PINYIN, "5.008"));
        ASSERT_EQ(opened_->load_result(), 0);
        // The table is set against the context of the image just opened, so the image has to load
        // first.
        ASSERT_EQ(
            ncd_set_shuangpin_table(&default_, context(), ncd_default_shuangpin_table, 'o', ';'),
            0);
    }
    const ncd_image_context* context() { return opened_->context(); }

    // Runs the file loader on text held in memory and returns its code. The bytes live only until
    // this function returns, and their length is passed explicitly, so an empty text is a file of
    // size 0.
    int from_file(const std::string& text, ncd_shuangpin_scheme* out) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        dictionary_file file = kvtest::memory_record(
            bytes.data(), static_cast<uint32_t>(bytes.size()), VQ_MEMORY_HOST, VQ_SchemeTextFile);
        return ncd_set_shuangpin_table_from_file(out, context(), &file);
    }

    std::unique_ptr<OpenedChineseImage> opened_;
    ncd_shuangpin_scheme default_;
};

TEST_F(NcdShuangpinTest, SchemeFiles) {
    const std::string base = "zeroshengmu=o\nextrakey=;\n";
    struct Case {
        const char* name;
        std::string text;
        int code;
    };
    // Code 3 stands for a line that is too long, 4 for an empty file or a line without both sides
    // of the equals sign, and 5 for a key or token that is refused or a missing zero-initial line.
    // A line of 124 characters is too long before a newline but not as the last line: there 122
    // letters plus "=v" get as far as the token check and give 5. The extra key may be left out,
    // unless another line uses it.
    const Case cases[] = {
        {"ing on the extra key", base + "ing=;\n", 0},
        {"blanks and empty lines", "\n\n  zeroshengmu = o\r\n\tzh = v \n\n", 0},
        {"no zero-initial line", "extrakey=;\nzh=v\n", 5},
        {"lower-case extra key", "zeroshengmu=o\nextrakey=k\n", 5},
        {"key of two characters", base + "zh=vv\n", 5},
        {"token not lower-case", base + "Zh=v\n", 5},
        {"key neither letter nor extra", base + "zh=!\n", 5},
        {"token too long", base + "abcdefg=v\n", 5},
        {"unknown token", base + "zhx=v\n", 5},
        {"no equals sign", base + "zhv\n", 4},
        {"equals sign first", base + "=v\n", 4},
        {"equals sign last", base + "zh=\n", 4},
        {"empty file", "", 4},
        {"line of 124 in the middle", base + std::string(124, 'a') + "\nzh=v\n", 3},
        {"line of 123 in the middle", base + std::string(121, 'a') + "=v\nzh=v\n", 5},
        {"line of 124 at the end", base + std::string(122, 'a') + "=v", 5},
        {"zero-initial key not a letter nor the extra key", "zeroshengmu=;\n", 5},
        {"zero-initial on the extra key", "extrakey=;\nzeroshengmu=;\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ncd_shuangpin_scheme scheme;
        EXPECT_EQ(from_file(c.text, &scheme), c.code);
    }
    // The two base lines and 62 more make 64, the most that is accepted. Repeating a token is
    // allowed, so only the number of lines decides here, and the 65th gives 3.
    std::string many = base;
    for (int i = 0; i < 62; ++i) many += "zh=v\n";
    ncd_shuangpin_scheme scheme;
    EXPECT_EQ(from_file(many, &scheme), 0);  // 64 lines
    EXPECT_EQ(from_file(many + "zh=v\n", &scheme), 3);
    EXPECT_EQ(from_file(many + "zh=v\nzh=v\n", &scheme), 3);
    EXPECT_EQ(ncd_set_shuangpin_table_from_file(&scheme, context(), nullptr), 1);
}

TEST_F(NcdShuangpinTest, FileKeysReachTheTokens) {
    ncd_shuangpin_scheme scheme;
    ASSERT_EQ(from_file("zeroshengmu=o\nextrakey=;\ning=;\nzh = v\nzh=u\n", &scheme), 0);
    // Letter keys are counted from 'a' as 0, so u is 20 and o is 14. The extra key has its own
    // value outside the letters, and a token the file does not mention has key -1.
    EXPECT_EQ(shuang_token_to_key(&scheme, 42), NCD_SP_EXTRA_KEY);
    EXPECT_EQ(shuang_token_to_key(&scheme, 23), 'u' - 'a');  // the later line wins
    EXPECT_EQ(shuang_token_to_key(&scheme, 1), -1);
    EXPECT_EQ(scheme.zero_key, 'o' - 'a');
    // The extra key is turned back into the character that the scheme file named for it.
    EXPECT_EQ(shuang_key_to_char(&scheme, 42), u';');
}

TEST_F(NcdShuangpinTest, DefaultSchemeKeysAndLists) {
    EXPECT_EQ(shuang_key_to_char(&default_, 42), u';');
    EXPECT_EQ(shuang_key_to_char(&default_, 30), 0);
    EXPECT_EQ(shuang_key_to_char(&default_, 23), u'v');
    EXPECT_EQ(shuang_token_to_key(&default_, 63), -1);
    EXPECT_EQ(default_.zero_key, 14);
    // Key s: initial s; finals iong, ong.
    const uint8_t* initials = ncd_sp_key_tokens(&default_, 's' - 'a', 0);
    ASSERT_NE(initials, nullptr);
    EXPECT_EQ(initials[0], 16);
    EXPECT_EQ(initials[1], NCD_SP_LIST_END);
    const uint8_t* finals = ncd_sp_key_tokens(&default_, 's' - 'a', 1);
    ASSERT_NE(finals, nullptr);
    EXPECT_EQ(finals[0], 43);
    EXPECT_EQ(finals[1], 47);
    EXPECT_EQ(finals[2], NCD_SP_LIST_END);
    EXPECT_EQ(ncd_sp_key_tokens(&default_, 'a' - 'a', 0), nullptr);

    int32_t bad[NCD_SP_TOKENS];
    // The default table is copied before one entry is spoiled, because other tests build their
    // scheme from it. A single entry of 27 is enough to have the table refused.
    std::memcpy(bad, ncd_default_shuangpin_table, sizeof(bad));
    bad[5] = 27;
    ncd_shuangpin_scheme scheme;
    EXPECT_EQ(ncd_set_shuangpin_table(&scheme, context(), bad, 'o', ';'), 2);
    EXPECT_EQ(ncd_set_shuangpin_table(&scheme, context(), ncd_default_shuangpin_table, '1', ';'),
              3);
    // The zero-initial key may be 0x60, the backquote just before 'a', although the digit above is
    // refused with 3.
    EXPECT_EQ(ncd_set_shuangpin_table(&scheme, context(), ncd_default_shuangpin_table, 0x60, ';'),
              0);
}

TEST_F(NcdShuangpinTest, FiltersSplitIntoInitialAndFinal) {
    struct Case {
        const char16_t* spelling;
        int result, initial, final_token;
    };
    // A missing half is reported as -1. "xyz" still succeeds because its x is a known initial, and
    // the rest that matches no final just leaves that half at -1. Only when neither half is found,
    // as with "aaa", is the result 1.
    const Case cases[] = {
        {u"zhuang", 0, 23, 53}, {u"ang", 0, -1, 27}, {u"ng", 0, -1, 45},
        {u"b", 0, 1, -1},       {u"xyz", 0, 20, -1}, {u"aaa", 1, -1, -1},
    };
    for (const Case& c : cases) {
        std::vector<vqunicode_t> s(c.spelling,
                                   c.spelling + std::char_traits<char16_t>::length(c.spelling));
        // The value 99 is none of the expected results, so a case passes only if both outputs are
        // written, even on failure.
        int initial = 99, final_token = 99;
        EXPECT_EQ(ncd_sp_split_filter(context(), s.data(), static_cast<int>(s.size()), &initial,
                                      &final_token),
                  c.result);
        EXPECT_EQ(initial, c.initial);
        EXPECT_EQ(final_token, c.final_token);
    }
}

TEST_F(NcdShuangpinTest, EvidenceSpellsSyllablesAndStopsAtItsRoom) {
    const uint8_t path[] = {23, 47, 0, 7, 58, 254, 24};  // zh ong ` g uo | a
    vqunicode_t out[NCD_SP_EVIDENCE_ROOM];
    int keys = 0, length = 0;
    ASSERT_EQ(ncd_sp_build_evidence(&default_, context(), out, NCD_SP_EVIDENCE_ROOM, path, 7, &keys,
                                    &length),
              0);
    // Each syllable and the backquote end in a zero, and one more zero closes the whole: 6 + 2 + 4
    // + 2 + 1 = 15. The length is given because the string would otherwise stop at its first zero.
    const std::u16string expected(u"zhong\0`\0guo\0a\0\0", 15);
    EXPECT_EQ(std::u16string(out, out + length), expected);
    // The path has seven entries, but the 254 between the last two syllables is not counted as a
    // key.
    EXPECT_EQ(keys, 6);
    // 64 tokens of a long guess would spell far more than the room.
    std::vector<uint8_t> long_path(64, 53);
    // The stated room is 40, less than the buffer holds. The call fails, yet it must stay within
    // that room and leave the last written unit zero.
    ASSERT_EQ(
        ncd_sp_build_evidence(&default_, context(), out, 40, long_path.data(), 64, &keys, &length),
        -1);
    EXPECT_LE(length, 40);
    EXPECT_EQ(out[length - 1], 0);
}

TEST_F(NcdShuangpinTest, TokenPathValidity) {
    struct Case {
        std::vector<uint8_t> path;
        int check, expected;
    };
    // The check flag decides on a lone final: 47 gives 4 with it and 0 without. A second final
    // after a complete pair gives 4 even without the flag. The mark 254 is accepted before a
    // final, but gives 1 after a lone initial and 3 before one.
    const Case cases[] = {
        {{}, 0, 3},        {{23, 47}, 1, 0},     {{47}, 1, 4},
        {{47}, 0, 0},      {{23, 254}, 0, 1},    {{254, 23}, 0, 3},
        {{254, 47}, 0, 0}, {{23, 47, 58}, 0, 4}, {{23, 255, 47}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shuangpin_valid_tokens_input(context(), c.path.data(),
                                               static_cast<int>(c.path.size()), c.check),
                  c.expected);
    }
}

typedef kvtest::LatticeEntry Entry;
using kvtest::lattice_entries;

TEST_F(NcdShuangpinTest, KeysEnterTheirSchemeTokens) {
    std::vector<key_context_cell> cells(3);
    cells[0] = {1, {'c'}};
    cells[1] = {1, {'s'}};
    cells[2] = {1, {'o'}};
    // The first typed letter differs from the key in its cell while the other two agree, which is
    // what the last value of the expected entries shows: 1 for the first position and 0 for the
    // others.
    const vqunicode_t typed[] = {'x', 's', 'o'};
    token_lattice lattice;
    ncd_lattice_clear(&lattice);
    ncd_cut_sp_tokens(&default_, context(), NCD_OPTION_WALK, 0, cells.data(), nullptr, 3, &lattice,
                      0, typed);
    std::set<Entry> got = lattice_entries(lattice);
    EXPECT_EQ(got.count(Entry(0, 2, 2, 1, 1)), 1u);    // c for a typed x
    EXPECT_EQ(got.count(Entry(0, 39, 39, 1, 1)), 0u);  // no final on the first key
    // Key s offers the finals 43 and 47 here because it is the second key. On the first key only
    // the initial is entered.
    EXPECT_EQ(got.count(Entry(1, 43, 43, 1, 0)), 1u);  // iong
    EXPECT_EQ(got.count(Entry(1, 47, 47, 1, 0)), 1u);  // ong
    EXPECT_EQ(got.count(Entry(2, 58, 58, 1, 0)), 1u);  // uo
    EXPECT_EQ(got.count(Entry(2, 0, 46, 1, 0)), 1u);   // the zero-initial marker
    EXPECT_EQ(lattice.count, 3);

    // One key outside the scheme leaves the whole lattice empty, including the positions of the
    // valid keys around it. This call also passes 0 in place of the walk option.
    cells[1] = {1, {'!'}};
    ncd_lattice_clear(&lattice);
    ncd_cut_sp_tokens(&default_, context(), 0, 0, cells.data(), nullptr, 3, &lattice, 0, typed);
    EXPECT_TRUE(lattice_entries(lattice).empty());
}

TEST_F(NcdShuangpinTest, FilterSplitsEnterTheLattice) {
    token_lattice lattice;
    ncd_lattice_clear(&lattice);
    ncd_sp_filter_token_to_cutresult(context(), 0, 23, -1, 3, &lattice);
    // With a length of 3 the closing token 0 stands at the last position, 3 - 1 = 2. An initial
    // alone takes position 0 and leaves position 1 without an entry.
    EXPECT_EQ(lattice_entries(lattice),
              (std::set<Entry>{Entry(0, 23, 23, 1, 0), Entry(2, 0, 0, 1, 0)}));
    ncd_lattice_clear(&lattice);
    ncd_sp_filter_token_to_cutresult(context(), 0, -1, 27, 3, &lattice);
    // A final alone spans 2, so it reaches from position 0 to the closing token. With both halves,
    // as in the last call, each spans 1 and they fill positions 0 and 1.
    EXPECT_EQ(lattice_entries(lattice),
              (std::set<Entry>{Entry(0, 27, 27, 2, 0), Entry(2, 0, 0, 1, 0)}));
    // The lattice is cleared before each call because the whole set of entries is compared, and
    // leftovers would count as extra ones.
    ncd_lattice_clear(&lattice);
    ncd_sp_filter_token_to_cutresult(context(), 0, 23, 53, 3, &lattice);
    EXPECT_EQ(
        lattice_entries(lattice),
        (std::set<Entry>{Entry(0, 23, 23, 1, 0), Entry(1, 53, 53, 1, 0), Entry(2, 0, 0, 1, 0)}));
}

}  // namespace
