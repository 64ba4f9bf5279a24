/*
 * Checks the helpers behind code-table input: Wubi codes for characters and words, priority and
 * score arithmetic, entry keys and the Cangjie radicals. The Wubi cases run on a small rom made in
 * memory, with a header followed by four-byte code records, opened as a store and read at the
 * offset the code under test computes. The other cases call the functions with plain numbers or
 * strings.
 */
#include "dictionary/trie/ncad_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/image_store.h"
#include "support/dictionary/image_fixture.h"

namespace {

using U16 = std::u16string;

// A Wubi rom of a header and the code table, a few records filled in.
class WubiRom {
public:
    // Builds the rom with its table at the very end. Unfilled bytes are spaces, so characters
    // without a row have a blank record. A record lies at (c - 0x4E00) * 4 from the table start:
    // 0x4E2D gives 0x2D * 4 = 180.
    explicit WubiRom(uint32_t extra = 0)
        : bytes_(32 + extra + NCAD_WUBI_TABLE_SIZE, ' ') {
        const struct {
            char16_t c;
            const char* code;
        } rows[] = {
            {u'\u4E00', "ggll"}, {u'\u4E2D', "khk "}, {u'\u56FD', "lgyi"}, {u'\u8BA1', "yfh "},
            {u'\u7B97', "thaj"}, {u'\u673A', "smn "}, {u'\u534E', "wxfj"}, {u'\u4EBA', "wwww"},
            {u'\u6C11', "nav "}, {u'\u5171', "awu "}, {u'\u548C', "tkg "}, {u'\u9FA5', "xxxx"},
        };
        const size_t table = bytes_.size() - NCAD_WUBI_TABLE_SIZE;
        for (const auto& r : rows) {
            for (int i = 0; i < 4; ++i) bytes_[table + (r.c - 0x4E00) * 4 + i] = r.code[i];
        }
        record_ = kvtest::memory_record(bytes_.data(), static_cast<uint32_t>(bytes_.size()),
                                        VQ_MEMORY_HOST, VQ_RomFile);
        store_ = store_open(&record_, 32, 1);
        offset_ = static_cast<uint32_t>(ncad_wubi_table_offset(record_.size));
    }
    // Closes the store before the record and bytes it was opened from are destroyed.
    ~WubiRom() { store_close(store_); }

    // One character is looked up directly, while longer words go through the function that
    // combines codes. The zeroed array ends the code, and a failure becomes a marker string so
    // that it fits in the same table of expected results.
    U16 code_of(const U16& word) {
        vqunicode_t code[8] = {};
        const auto* w = reinterpret_cast<const vqunicode_t*>(word.c_str());
        const int rc = word.size() == 1 ? ncad_get_word_key(store_, offset_, w[0], code)
                                        : ncad_word_to_key(store_, offset_, w,
                                                           static_cast<int32_t>(word.size()), code);
        if (rc != 0) return u"<fail>";
        return U16(reinterpret_cast<const char16_t*>(code));
    }

private:
    std::vector<uint8_t> bytes_;
    dictionary_file record_;
    image_store* store_;
    uint32_t offset_;
};

TEST(CodeTableCodes, WubiCodesOfCharactersAndWords) {
    WubiRom rom;
    struct Row {
        U16 word, code;
    };
    // Two characters give two letters each: khk and lgyi make khlg. Three give one, one and two:
    // yfh, thaj and smn make ytsm. From four on, it is the first letters of characters one, two,
    // three and the last, so the seven-character word ends in the l of lgyi. A word fails if one
    // character has no code or if it is longer than 64 characters.
    const Row rows[] = {
        {u"\u4E00", u"ggll"},
        {u"\u4E2D", u"khk"},  // a space in the fourth byte ends a three-letter code
        {u"\u9FA5", u"xxxx"},  // the last record
        {u"\u9FA6", u"<fail>"},
        {u"\u4DFF", u"<fail>"},
        {u"\u4E2D\u56FD", u"khlg"},
        {u"\u8BA1\u7B97\u673A", u"ytsm"},
        {u"\u4E2D\u534E\u4EBA\u6C11\u5171\u548C\u56FD", u"kwwl"},
        {u"\u4E2D\u534E\u4EBA\u6C11", u"kwwn"},
        {u"\u4E2Da", u"<fail>"},
        {U16(65, u'\u4E00'), u"<fail>"},
        {U16(64, u'\u4E00'), u"gggg"},
    };
    for (const Row& r : rows) EXPECT_EQ(rom.code_of(r.word), r.code);
}

TEST(CodeTableCodes, RomMustHoldHeaderAndTable) {
    // One byte short is refused; at the exact size the table begins right after the 32-byte
    // header.
    EXPECT_EQ(ncad_wubi_table_offset(32 + NCAD_WUBI_TABLE_SIZE - 1), -1);
    EXPECT_EQ(ncad_wubi_table_offset(32 + NCAD_WUBI_TABLE_SIZE), 32);
}

TEST(CodeTableCodes, PriorityRulesAndScore) {
    struct Row {
        int32_t in, out;
    };
    // 154 and 155 gain 100, which takes 155 exactly to 255. 255 and 300 gain 1, and 1023 stays
    // where it is.
    for (const Row& r : {Row{154, 254}, Row{155, 255}, Row{255, 256}, Row{1023, 1023}, Row{300, 301}}) {
        EXPECT_EQ(ncad_get_new_priority(r.in), r.out) << r.in;
    }
    EXPECT_EQ(ncad_adjust_priority_value(0, 0, 300), 301);  // the whole 12-bit priority
    EXPECT_EQ(ncad_adjust_priority_value(1, 8, 300), 300);
    EXPECT_EQ(ncad_adjust_priority_value(3, 1, 300), 300);
    EXPECT_EQ(ncad_candidate_score(0, 2, 10, 2), 0xDF00AD);
    // With 2 as the last argument the low four bits are 13, that is 15 - 2. With 16 the difference
    // would be -1 and would borrow from the higher bits, so it stops at 0.
    EXPECT_EQ(ncad_candidate_score(0, 2, 10, 16) & 0xF, 0);  // clamped, not borrowing
    EXPECT_EQ(ncad_candidate_score(0, 2, 10, 16) >> 16, 0xDF);
}

TEST(CodeTableCodes, EntryKeysFitIn137Bytes) {
    const vqunicode_t code[] = {'a', 'b', 'c', 'd'};
    char out[NCAD_ENTRY_KEY_SIZE + 1];
    // 4 code letters, one # and 44 characters of three bytes each make 4 + 1 + 132 = 137. One more
    // character would need 140.
    const U16 fits(44, u'\u4E00');
    const U16 too_long(45, u'\u4E00');
    EXPECT_EQ(ncad_make_entry_key(out, code, 4, reinterpret_cast<const vqunicode_t*>(fits.c_str())), 137);
    EXPECT_EQ(std::string(out, 5), "abcd#");
    EXPECT_EQ(ncad_make_entry_key(out, code, 4, reinterpret_cast<const vqunicode_t*>(too_long.c_str())), -1);
}

TEST(CodeTableCodes, RadicalsNameTheKeys) {
    vqunicode_t letter = 0, radical = 0;
    ASSERT_EQ(ncad_get_radical(0, &letter, &radical), 0);
    EXPECT_EQ(letter, 'q');
    EXPECT_EQ(radical, 0x624B);
    // 25 is the first index past the list, because z has no radical.
    EXPECT_EQ(ncad_get_radical(25, &letter, &radical), -1);
    EXPECT_EQ(ncad_radical_key(0x4E00), 'm');
    EXPECT_EQ(ncad_radical_key(0x4E01), 0);
    EXPECT_EQ(ncad_key_radical('z'), 0);
    EXPECT_EQ(ncad_key_radical('l'), 0x4E2D);
}

}  // namespace
