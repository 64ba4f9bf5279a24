/*
 * Checks how spelled text and characters become lemma codes and how codes turn back into text. A
 * syllable is two bytes: initial and final, a final with 0 when there is no initial, or an initial
 * with 0 when nothing more was spelled. Syllables in the text are parted by a backquote. The
 * conversion tests share a small dictionary world, whose codes and tokens serve as expected
 * values.
 */
#include "dictionary/chinese/ncud_spelling.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/chinese/ncud_store.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

using kvtest::make_item;
using kvtest::units_of;
using kvtest::UserDictionaryWorld;

// The result is the number of text units the spelling uses up, or -1. A missing tone mark is
// passed over, a different one fails: zhan with its mark takes 5 units when the text has the mark
// too and 4 when it does not. The text may go on after the spelling, so zhan matches 4 units of
// zhang.
TEST(NcudMatchSpellingTest, ToneMarkMayBeLeftOut) {
    struct Case {
        std::u16string spelling, text;
        int matched;
    } cases[] = {
        {u"zhan\u02C7", u"zhan\u02C7`x", 5},
        {u"zhan\u02C7", u"zhan`x", 4},
        {u"zhan\u02C7", u"zhan", 4},
        {u"zhan\u02C7", u"zhan\u02CA", -1},
        {u"zhan", u"zhang", 4},
        {u"zhan", u"zha", -1},
        {u"h", u"hao", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kvtest::utf8(c.spelling) + " / " + kvtest::utf8(c.text));
        EXPECT_EQ(ncud_match_spelling(units_of(c.spelling).data(), units_of(c.text).data()),
                  c.matched);
    }
}

class NcudSpellingTest : public ::testing::Test {
protected:
    std::vector<uint8_t> evidence_codes(const std::u16string& word, const std::u16string& text,
                                        int* out_result) {
        // Two bytes per character. The 0xEE filling differs from the 0 that closes a one-token
        // syllable, so a byte the call leaves untouched shows up in the comparison.
        std::vector<uint8_t> codes(2 * word.size(), 0xEE);
        *out_result = ncud_match_evidence(world_.context(), codes.data(), units_of(word).data(),
                                          units_of(text).data(), 0, 0);
        return codes;
    }
    // Takes a number of characters instead of the characters themselves, so the codes follow from
    // the text alone.
    std::vector<uint8_t> segment_codes(int chars, const std::u16string& text, int* out_result) {
        std::vector<uint8_t> codes(2 * chars, 0xEE);
        *out_result =
            ncud_match_segments(world_.context(), codes.data(), chars, units_of(text).data());
        return codes;
    }
    UserDictionaryWorld world_;
};

TEST_F(NcudSpellingTest, EvidenceOfFullSyllablesAndOfInitials) {
    int result;
    EXPECT_EQ(evidence_codes(u"\u4E2D\u56FD", u"zhong`guo", &result), world_.codes("zhong guo"));
    EXPECT_EQ(result, 0);
    // Initials alone still store both tokens of each reading.
    EXPECT_EQ(evidence_codes(u"\u4E2D\u56FD", u"zh`g", &result), world_.codes("zhong guo"));
    EXPECT_EQ(result, 0);
    // The second reading of a character is taken when it is the one spelled.
    EXPECT_EQ(evidence_codes(u"\u957F\u5927", u"zhangda", &result), world_.codes("zhang da"));
    EXPECT_EQ(result, 0);
    // This text and the next fail because their syllables do not pair off with the characters: one
    // splits guo in two, the other stops after zhong.
    evidence_codes(u"\u4E2D\u56FD", u"zhong`gu`o", &result);
    EXPECT_EQ(result, -1);
    evidence_codes(u"\u4E2D\u56FD", u"zhong", &result);
    EXPECT_EQ(result, -1);
    evidence_codes(u"\u5463", u"m", &result);  // a bad reading fails the match
    EXPECT_EQ(result, -1);
}

TEST_F(NcudSpellingTest, SegmentsGiveFinalsInitialsAndWholeSyllables) {
    struct Case {
        std::u16string text;
        std::vector<uint8_t> codes;
    } cases[] = {
        {u"a", {world_.token("a"), 0}},
        {u"ang", {world_.token("ang"), 0}},
        {u"b", {1, 0}},
        {u"zh", {23, 0}},
        // The whole segment is tried first: the initial ch, not c followed by h.
        {u"ch", {3, 0}},
        {u"zhang", {23, world_.token("ang")}},
        {u"xian", {world_.token("x"), world_.token("ian")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kvtest::utf8(c.text));
        int result;
        EXPECT_EQ(segment_codes(1, c.text, &result), c.codes);
        EXPECT_EQ(result, 0);
    }
    int result;
    // Two syllables for three characters are allowed; the third pair comes back as 0, 0 and not as
    // the 0xEE filling.
    EXPECT_EQ(segment_codes(3, u"ni`hao", &result),
              std::vector<uint8_t>({world_.token("n"), world_.token("i"), world_.token("h"),
                                    world_.token("ao"), 0, 0}));
    EXPECT_EQ(result, 0);
    segment_codes(2, u"ni`hao`ma", &result);  // more syllables than characters
    EXPECT_EQ(result, -1);
    segment_codes(1, u"vvv", &result);
    EXPECT_EQ(result, -1);
    // An empty segment does not fail the call, but hao is not stored in the second pair, whose
    // first byte is 0.
    std::vector<uint8_t> cut = segment_codes(2, u"ni``hao", &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(cut[2], 0);
}

TEST_F(NcudSpellingTest, CodesFromCharactersNeedAReadingForEach) {
    uint8_t codes[4];
    // Success is 1 and failure 0 here, unlike the 0 and -1 of the two matchers above.
    EXPECT_EQ(ncud_codes_from_chars(world_.context(), nullptr, codes, 0,
                                    units_of(u"\u4F60\u597D").data(), 3),
              1);
    EXPECT_EQ(std::vector<uint8_t>(codes, codes + 4), world_.codes("ni hao"));
    EXPECT_EQ(
        ncud_codes_from_chars(world_.context(), nullptr, codes, 0, units_of(u"\u4F60Q").data(), 3),
        0);
    EXPECT_EQ(
        ncud_codes_from_chars(world_.context(), nullptr, codes, 0, units_of(u"\u5463").data(), 3),
        0);
    // A lemma handle outside the store's area is not followed.
    kvtest::RamFile file(kvtest::RamStorage::kHeap,
                         kvtest::user_image(kvtest::store_part(
                             {{u"\u4F60\u597D", world_.codes("ni hao"), 100, 3}})));
    file.record()->role = VQ_UsrFile;
    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(ncud_codes_from_chars(world_.context(), store, codes, NCUD_LEMMA_HANDLE | 0x800000,
                                    units_of(u"\u4F60Q").data(), 3),
              0);
    // The add fails with it.
    candidate_item item = make_item(u"\u4F60Q");
    EXPECT_EQ(NCUD_add_word(world_.context(), &store, &item, nullptr, 0, 0, 0, nullptr, 0, 0), -1);
    NCUD_close(store);
}

TEST_F(NcudSpellingTest, EvidenceOfAFinalAloneThenTwoTokens) {
    kvtest::RamFile file(
        kvtest::RamStorage::kHeap,
        kvtest::user_image(kvtest::store_part({{u"\u963F\u597D", world_.codes("a hao"), 100, 3}})));
    file.record()->role = VQ_UsrFile;
    ncud_dictionary* store = NCUD_load(file.record(), 0, 0);
    ASSERT_NE(store, nullptr);
    vqunicode_t out[NCUD_EVIDENCE_ROOM];
    EXPECT_EQ(ncud_get_evidence(world_.context(), store, 0, NCUD_INDEX_A, out, NCUD_EVIDENCE_ROOM),
              5);
    EXPECT_EQ(kvtest::text_of(out), u"a`hao");
    // The room counts the terminator: 4 units leave three for text, so the last two letters of hao
    // are cut.
    ncud_get_evidence(world_.context(), store, 0, NCUD_INDEX_B, out, 4);
    EXPECT_EQ(kvtest::text_of(out), u"a`h");
    // The store has one lemma, at position 0, so position 5 gives an empty text.
    ncud_get_evidence(world_.context(), store, 5, NCUD_INDEX_A, out, 4);
    EXPECT_EQ(kvtest::text_of(out), u"");
    std::vector<std::u16string> words;
    // Having no captures, the callback gets the vector through the context pointer. The text it
    // receives is the spelling, a # and then the characters.
    ncud_iter_words(
        world_.context(), store,
        [](void* context, const vqunicode_t* text, uint32_t) {
            static_cast<std::vector<std::u16string>*>(context)->push_back(kvtest::text_of(text));
        },
        &words);
    EXPECT_EQ(words, std::vector<std::u16string>({u"a`hao#\u963F\u597D"}));
    NCUD_close(store);
}

}  // namespace
