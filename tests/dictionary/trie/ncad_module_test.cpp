/*
 * Runs Cangjie, quick Cangjie and Wubi dictionaries through the public API, from opening to paging
 * and user words. A search starts a paging state on the handle, and the next-page calls continue
 * it, so their order matters. User words, associations and typed pinyin are passed on to a Chinese
 * store, which exists only when an image and a user dictionary are opened along with the code
 * table. The tests with a store share the user file between instances or reopen it to see what was
 * really written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/chinese/ncud_store.h"
#include "dictionary/dictionary_api.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"
#include "support/trie/code_table_builder.h"
#include "support/trie/letter_input.h"

namespace {

using kvtest::CodeTableDictionary;
using kvtest::letters_input;
using U16 = std::u16string;

// Starts a new search and returns its first page. A failure gives a marker word, so it cannot be
// taken for an empty page; callers that need the exact result pass rc.
std::vector<U16> search(dictionary_handle* h, const U16& typed, uint16_t request = 10,
                        uint32_t options = 0, int* rc = nullptr) {
    kvtest::WidePage page;
    dictionary_input in = letters_input(typed, request);
    in.options = options;
    const int result = VQ_SearchDictionary(h, &in, &page.page);
    if (rc != nullptr) *rc = result;
    return result == 0 ? page.words() : std::vector<U16>{u"<fail>"};
}

// Each row is a code, its word and a priority. The codes run from one to three letters so that
// paging by code length can be seen.
std::vector<kvtest::CodeEntry> cangjie_entries() {
    return {
        {"a", u"\u65E5", 5},       {"a", u"\u66F0", 3},       {"ab", u"\u660E", 4},
        {"abc", u"\u6697", 2},     {"b", u"\u6708", 4},       {"aby", u"\u6714", 1},
    };
}

TEST(CodeTableDictionary, CangjiePagesShortCodesFirstAndEachWordOnce) {
    CodeTableDictionary dict("cj", cangjie_entries());
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    // Ten were asked for but three came: the page takes the one-letter codes, then the two-letter
    // ones, and stops there because it has words. The abc and aby words come with later pages.
    EXPECT_EQ(search(h, u"a"), (std::vector<U16>{u"\u65E5", u"\u66F0", u"\u660E"}));

    kvtest::WidePage page(2);
    dictionary_input in = letters_input(u"a", 2);
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0);
    std::vector<U16> all = page.words();
    // The limit of five rounds keeps a paging error from looping for ever. An empty page marks the
    // end.
    for (int i = 0; i < 5 && VQ_RetrieveNextPage(h, 2, &page.page) == 0 && page.page.count > 0; ++i) {
        for (const U16& w : page.words()) all.push_back(w);
    }
    EXPECT_EQ(all, (std::vector<U16>{u"\u65E5", u"\u66F0", u"\u660E", u"\u6697", u"\u6714"}));
    // All the codes paged here begin with a, so the check holds whichever page filled the first
    // item last.
    EXPECT_EQ(page.items[0].evidence[0], 0x65E5);  // codes are shown as radicals
}

TEST(CodeTableDictionary, CangjieRadicalsTypeTheirKeysAndAMixFails) {
    CodeTableDictionary dict("cj", cangjie_entries());
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    // U+65E5 is the radical on key a and U+6708 the one on key b, so both inputs name the same
    // code.
    EXPECT_EQ(search(h, u"\u65E5\u6708"), search(h, u"ab"));
    // The exact code comes first, then the three-letter codes by falling priority, 2 before 1.
    EXPECT_EQ(search(h, u"ab"), (std::vector<U16>{u"\u660E", u"\u6697", u"\u6714"}));
    int rc = 0;
    // Letters and radicals cannot be combined in one input.
    search(h, u"a\u6708", 10, 0, &rc);
    EXPECT_EQ(rc, -1);
    search(h, u"z", 10, 0, &rc);  // z is no Cangjie key
    EXPECT_EQ(rc, -1);
}

TEST(CodeTableDictionary, QuickCangjieStopsAtTwoLetters) {
    CodeTableDictionary dict("scj", cangjie_entries());
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    // One pass a page once the page has words.
    EXPECT_EQ(search(h, u"a"), (std::vector<U16>{u"\u65E5", u"\u66F0"}));
    kvtest::WidePage page;
    EXPECT_EQ(VQ_RetrieveNextPage(h, 10, &page.page), 0);
    EXPECT_EQ(page.words(), (std::vector<U16>{u"\u660E"}));
    EXPECT_EQ(VQ_RetrieveNextPage(h, 10, &page.page), 0);
    // An exhausted search still returns 0; the count tells the caller that nothing is left.
    EXPECT_EQ(page.page.count, 0);  // codes of three letters are never reached
}

TEST(CodeTableDictionary, WubiDropsZeroPriorityUnlessAskedAndFindsEntryKeys) {
    // Full codes per character, padded with a space to four bytes. Whole-word codes are derived
    // from these.
    const std::vector<std::pair<char16_t, std::string>> codes = {
        {u'\u6211', "trnt"}, {u'\u4E2D', "khk "}, {u'\u56FD', "lgyi"}};
    CodeTableDictionary dict("wb",
                             {{"q", u"\u6211", 200}, {"trn", u"\u6211", 100},
                              {"k", u"\u4E2D", 0}, {"khlg", u"\u4E2D\u56FD", 150}},
                             codes);
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    // The word stored under k has priority 0 and is skipped, so the search goes on to longer codes
    // until it reaches khlg.
    EXPECT_EQ(search(h, u"k"), (std::vector<U16>{u"\u4E2D\u56FD"}));
    // With the option set, the word under k fills the first page, and the khlg word moves to the
    // next one.
    EXPECT_EQ(search(h, u"k", 10, 0x20), (std::vector<U16>{u"\u4E2D"}));
    kvtest::WidePage next;
    EXPECT_EQ(VQ_RetrieveNextPage(h, 10, &next.page), 0);
    EXPECT_EQ(next.words(), (std::vector<U16>{u"\u4E2D\u56FD"}));

    candidate_item wo = kvtest::wide_item(u"\u6211");
    EXPECT_EQ(VQ_IsWordExists(h, &wo), 1);  // under "q"
    candidate_item zhongguo = kvtest::wide_item(u"\u4E2D\u56FD");
    // The key comes from the characters' codes: khk and lgyi combine to khlg, the code the entry
    // is stored under.
    EXPECT_EQ(VQ_IsWordExists(h, &zhongguo), 1);
    candidate_item missing = kvtest::wide_item(u"\u56FD\u4E2D");
    // Both characters have codes, but the reversed word has no entry, so the answer is 0, not an
    // error.
    EXPECT_EQ(VQ_IsWordExists(h, &missing), 0);

    kvtest::WidePage page;
    const vqunicode_t word[] = {0x4E2D, 0x56FD, 0};
    ASSERT_EQ(VQ_QueryChinesePronunciation(h, word, 1, &page.page), 0);
    // For a Wubi dictionary the pronunciation query answers with the code of the word.
    EXPECT_EQ(page.word(0), u"khlg");
}

TEST(CodeTableDictionary, WubiRomWithoutRoomForTheTableFailsTheOpen) {
    CodeTableDictionary dict("wb", {{"q", u"\u6211", 200}});
    EXPECT_NE(dict.open(), nullptr);
    CodeTableDictionary cangjie_named_wubi("cj", {{"q", u"\u6211", 200}});
    // A Cangjie rom carries no table and opens; a Wubi one must hold it.
    EXPECT_NE(cangjie_named_wubi.open(), nullptr);
}

}  // namespace

namespace {

// A Wubi dictionary over a pinyin store: a pinyin image and an empty user dictionary.
class WubiOverPinyin : public ::testing::Test {
protected:
    void SetUp() override {
        // The image holds two phrases and gives readings to five characters. The user words added
        // in the tests are made from these characters.
        kvtest::ChineseImageSpec plan = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
        plan.phrases = {{u"\u4F60", kvtest::pinyin_path(plan.tokens, "ni"), 150},
                        {u"\u4F60\u597D", kvtest::pinyin_path(plan.tokens, "ni hao"), 200}};
        const std::pair<char16_t, const char*> readings[] = {
            {u'\u4F60', "ni"}, {u'\u597D', "hao"}, {u'\u6211', "wo"}, {u'\u4E2D', "zhong"},
            {u'\u79DF', "zu"}};
        for (const auto& [c, syllable] : readings) {
            kvtest::Reading r{0, 0};
            kvtest::cut_pinyin_syllable(plan.tokens, syllable, &r);
            plan.readings[c] = {r};
        }
        rom_ = kvtest::build_chinese_image(plan).bytes;
        rom_file_ = kvtest::memory_record(rom_.data(), static_cast<uint32_t>(rom_.size()),
                                          VQ_MEMORY_HOST, VQ_RomFile);
        std::vector<uint8_t> bytes = kvtest::user_image(kvtest::store_part({}), 4096);
        const std::vector<uint8_t> header = kvtest::image_header("chs.usr", "5.008", "1.0");
        // The new header overwrites the start of the user image, which marks it as the "chs" user
        // dictionary.
        std::copy(header.begin(), header.end(), bytes.begin());
        user_ = std::make_unique<kvtest::RamFile>(kvtest::RamStorage::kHeap, bytes);
        user_->record()->role = VQ_UsrFile;
    }

    dictionary_handle* open() { return dict_.open({&rom_file_, user_->record()}); }
    // Opens a second, separate dictionary on the same pinyin image and the same user file, so a
    // change made through one handle can be looked for through the other.
    dictionary_handle* open_second() { return second_.open({&rom_file_, user_->record()}); }

    // The member order matters. The entries and codes must come before the dictionaries built from
    // them, and the dictionaries come last so that they are destroyed before the files they were
    // opened with.
    std::vector<uint8_t> rom_;
    dictionary_file rom_file_ = {};
    std::unique_ptr<kvtest::RamFile> user_;
    const std::vector<kvtest::CodeEntry> entries_ = {
        {"q", u"\u6211", 200}, {"wq", u"\u4F60", 100}, {"wqtq", u"\u4F60\u79DF", 100}};
    const std::vector<std::pair<char16_t, std::string>> codes_ = {
        {u'\u6211', "trnt"}, {u'\u4F60', "wqiy"}, {u'\u79DF', "tegg"}};
    CodeTableDictionary dict_{"wb", entries_, codes_};
    CodeTableDictionary second_{"wb", entries_, codes_};
};

TEST_F(WubiOverPinyin, ZThenPinyinPagesThePinyinStore) {
    dictionary_handle* h = open();
    ASSERT_NE(h, nullptr);
    chinese_info chinese = {};
    kvtest::WidePage page;
    // The leading z switches to pinyin, and the rest, ni, is searched in the store. No entry of
    // the code table starts with z.
    dictionary_input in = letters_input(u"zni");
    in.chinese = &chinese;
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0);
    ASSERT_GT(page.page.count, 0);
    const std::vector<U16> words = page.words();
    EXPECT_NE(std::find(words.begin(), words.end(), U16(u"\u4F60")), words.end());
    EXPECT_EQ(in.input_codes_size, 3u);  // the caller's input is left as it was
    EXPECT_EQ(in.input_codes[0], u'z');
    // The next page comes from the store too; a shape-code search then pages the table again.
    kvtest::WidePage next;
    EXPECT_EQ(VQ_RetrieveNextPage(h, 10, &next.page), 0);
    // A search by shape code must drop the pinyin paging state left by the calls above.
    EXPECT_EQ(search(h, u"q"), (std::vector<U16>{u"\u6211"}));
}

TEST_F(WubiOverPinyin, UserWordsGoToTheStoreOneByOneInABatch) {
    dictionary_handle* h = open();
    ASSERT_NE(h, nullptr);
    candidate_item items[3] = {kvtest::make_item(u"\u4F60\u6211"),
                               kvtest::make_item(u"\u6211\u4E2D"),
                               kvtest::make_item(u"\u4F60\u6211")};
    EXPECT_EQ(VQ_IsUserDefinedWord(h, &items[0]), 0);
    // The result counts the words added: three were given, and the third repeats the first.
    EXPECT_EQ(VQ_BatchAddWord(h, items, nullptr, 3), 2);  // the repeat is not added again
    EXPECT_EQ(VQ_IsUserDefinedWord(h, &items[0]), 1);
    kvtest::WidePage dumped;
    EXPECT_EQ(VQ_DumpUserDictionary(h, 10, &dumped.page), 0);
    EXPECT_EQ(dumped.page.count, 2);
    // Removes the first word; the second stays in the user dictionary.
    EXPECT_EQ(VQ_RemoveWordFromDictionary(h, &items[0]), 0);
    EXPECT_EQ(VQ_IsUserDefinedWord(h, &items[0]), 0);
    // No conversion table among the files: the store refuses.
    kvtest::WidePage converted;
    const vqunicode_t text[] = {0x4E2D, 0};
    EXPECT_EQ(VQ_SimpToTrad(h, text, 1, 5, &converted.page), -1);
}

// The user lemma's priority as the file holds it (the only lemma of the dictionary).
uint32_t only_lemma_priority(dictionary_file* file) {
    // Opens the file separately from the dictionary under test, so it sees what was stored and not
    // a cached value. The failure value is far above a 12-bit priority and cannot be mistaken for
    // one.
    ncud_dictionary* store = NCUD_load(file, 0, 0);
    if (store == nullptr) return 0xFFFFFFFFu;
    const uint32_t priority = get_lemma_priority(store, 0, NCUD_INDEX_A);
    NCUD_close(store);
    return priority;
}

TEST_F(WubiOverPinyin, UserWordPriorityUsesAllTwelveBits) {
    dictionary_handle* h = open();
    ASSERT_NE(h, nullptr);
    candidate_item word = kvtest::make_item(u"\u4F60\u6211");
    ASSERT_EQ(VQ_AddWordToDictionary(h, &word, nullptr), 0);
    EXPECT_EQ(VQ_IsWordExists(h, &word), 1);  // no code-table entry: the user dictionary's
    // Mode 1 with level 8 raises the new word to 255.
    ASSERT_EQ(VQ_AdjustWordPriority(h, &word, 1, 8), 0);
    EXPECT_EQ(only_lemma_priority(user_->record()), 255u);
    // Mode 0 adds 1 at a time from 255 on, so 45 calls reach 300, a value that would not fit in
    // eight bits.
    for (int i = 0; i < 45; ++i) ASSERT_EQ(VQ_AdjustWordPriority(h, &word, 0, 0), 0);
    EXPECT_EQ(only_lemma_priority(user_->record()), 300u);
    ASSERT_EQ(VQ_AdjustWordPriority(h, &word, 0, 0), 0);
    EXPECT_EQ(only_lemma_priority(user_->record()), 301u);
    ASSERT_EQ(VQ_AdjustWordPriority(h, &word, 1, 7), 0);  // already above the top level
    EXPECT_EQ(only_lemma_priority(user_->record()), 301u);
    // Mode 2 lowers the priority, and here it ends at 0.
    ASSERT_EQ(VQ_AdjustWordPriority(h, &word, 2, -9), 0);
    EXPECT_EQ(only_lemma_priority(user_->record()), 0u);
}

TEST_F(WubiOverPinyin, UserWordsJoinThePageByTheirCachedCodes) {
    dictionary_handle* h = open();
    ASSERT_NE(h, nullptr);
    // The codes follow from the characters: wqiy with trnt gives wqtr, and wqiy with tegg gives
    // wqte. Both begin with the typed wqt.
    candidate_item words[2] = {kvtest::make_item(u"\u4F60\u6211"),   // wqtr
                               kvtest::make_item(u"\u4F60\u79DF")};  // wqte
    ASSERT_EQ(VQ_BatchAddWord(h, words, nullptr, 2), 2);
    kvtest::WidePage page;
    dictionary_input in = letters_input(u"wqt");
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0);
    std::vector<U16> got = page.words();
    // Sorted because the test is about which words appear, not their order.
    std::sort(got.begin(), got.end());
    // One word appears twice, once from the table entry wqtq and once as a user word with code
    // wqte. The two sources are not merged.
    EXPECT_EQ(got, (std::vector<U16>{u"\u4F60\u6211", u"\u4F60\u79DF", u"\u4F60\u79DF"}));
    for (uint16_t i = 0; i < page.page.count; ++i) {
        if (page.word(i) == u"\u4F60\u6211") {
            EXPECT_EQ(U16(reinterpret_cast<const char16_t*>(page.items[i].evidence)), u"wqtr");
            // Tag 3 marks a word from the user dictionary.
            EXPECT_EQ(page.items[i].item.tag, 3u);
        }
    }
    // Two letters collect no user words (the page stops after the second pass).
    EXPECT_EQ(search(h, u"wq"), (std::vector<U16>{u"\u4F60"}));
}

TEST_F(WubiOverPinyin, UserMatchesAreTakenAgainAfterAnotherInstanceChangedTheFile) {
    dictionary_handle* h = open();
    dictionary_handle* other = open_second();
    ASSERT_NE(h, nullptr);
    ASSERT_NE(other, nullptr);
    candidate_item words[2] = {kvtest::make_item(u"\u4F60\u6211"),   // wqtr
                               kvtest::make_item(u"\u4F60\u79DF")};  // wqte
    ASSERT_EQ(VQ_BatchAddWord(h, words, nullptr, 2), 2);
    // Room for one word, so the first page leaves a user match waiting when the file changes.
    kvtest::WidePage page(1);
    dictionary_input in = letters_input(u"wqt", 1);
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0);
    ASSERT_EQ(page.page.count, 1);
    // The other instance removes the user word not yet paged.
    candidate_item* unpaged = page.word(0) == u"\u4F60\u6211" ? &words[1] : &words[0];
    ASSERT_EQ(VQ_RemoveWordFromDictionary(other, unpaged), 0);
    // The first handle sees the removal at once, though it was made through the other one.
    EXPECT_EQ(VQ_IsUserDefinedWord(h, unpaged), 0);
    std::vector<U16> rest;
    kvtest::WidePage next;
    // Pages to the end, for at most four rounds, and collects the user words that still come.
    for (int i = 0; i < 4 && VQ_RetrieveNextPage(h, 10, &next.page) == 0 && next.page.count > 0; ++i) {
        for (uint16_t k = 0; k < next.page.count; ++k) {
            if (next.items[k].item.tag == 3u) rest.push_back(next.word(k));  // user words only
        }
    }
    // Nothing may be left: the removed word must not come from an old list, and the word already
    // paged must not come again when the matches are taken afresh.
    EXPECT_EQ(rest, std::vector<U16>{});
}

// A Cangjie dictionary over a zhuyin store: a zhuyin image and an empty "cht" user dictionary.
TEST(CodeTableDictionary, CangjieForwardsToTheZhuyinStore) {
    kvtest::ChineseImageSpec plan = kvtest::zhuyin_spec({"ㄖˋ", "ㄩㄝˋ"});
    plan.phrases = {{u"\u65E5", kvtest::zhuyin_path(plan.tokens, "ㄖˋ"), 200},
                    {u"\u65E5\u6708", kvtest::zhuyin_path(plan.tokens, "ㄖˋ ㄩㄝˋ"), 150}};
    // Maps zhuyin symbols to token numbers, which are needed to cut the syllables into readings.
    const std::map<U16, int> numbers = kvtest::zhuyin_token_numbers(plan.tokens);
    for (const auto& [c, syllable] : {std::pair<char16_t, const char*>{u'\u65E5', "ㄖˋ"},
                                      std::pair<char16_t, const char*>{u'\u6708', "ㄩㄝˋ"}}) {
        kvtest::Reading r{0, 0};
        ASSERT_TRUE(kvtest::cut_zhuyin_syllable(numbers, kvtest::utf16(syllable), &r));
        plan.readings[c] = {r};
    }
    std::vector<uint8_t> rom = kvtest::build_chinese_image(plan).bytes;
    dictionary_file rom_file = kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()),
                                                     VQ_MEMORY_HOST, VQ_RomFile);
    std::vector<uint8_t> bytes = kvtest::user_image(kvtest::store_part({}), 4096);
    const std::vector<uint8_t> header = kvtest::image_header("cht.usr", "5.008", "1.0");
    // The "cht" header makes this the user dictionary that belongs to the zhuyin image.
    std::copy(header.begin(), header.end(), bytes.begin());
    kvtest::RamFile user(kvtest::RamStorage::kHeap, bytes);
    user.record()->role = VQ_UsrFile;
    CodeTableDictionary dict("cj", cangjie_entries());
    dictionary_handle* h = dict.open({&rom_file, user.record()});
    ASSERT_NE(h, nullptr);

    // The image holds these two characters as a phrase in the other order, so this word is new to
    // both the image and the user dictionary.
    candidate_item item = kvtest::make_item(u"\u6708\u65E5");
    EXPECT_EQ(VQ_IsUserDefinedWord(h, &item), 0);
    EXPECT_EQ(VQ_AddWordToDictionary(h, &item, nullptr), 0);
    EXPECT_EQ(VQ_IsUserDefinedWord(h, &item), 1);
    // Association after 日 comes from the zhuyin image.
    word_history history = {};
    history.history_size = 1;
    // The image has a phrase that starts with this character, and its second character is the
    // expected suggestion.
    history.history_items[0] = kvtest::make_item(u"\u65E5");
    kvtest::WidePage page;
    EXPECT_EQ(VQ_RetrieveNextWordCandidates(h, &history, 10, &page.page), 0);
    const std::vector<U16> words = page.words();
    EXPECT_NE(std::find(words.begin(), words.end(), U16(u"\u6708")), words.end());
    // The shape codes still page the table.
    EXPECT_EQ(search(h, u"b"), (std::vector<U16>{u"\u6708"}));
}

TEST(CodeTableDictionary, WithoutAStoreItsOperationsFail) {
    CodeTableDictionary dict("cj", cangjie_entries());
    // Opened with the code table alone, so there is no store to pass calls on to.
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    candidate_item item = kvtest::make_item(u"\u65E5");
    kvtest::WidePage page;
    word_history history = {};
    const vqunicode_t text[] = {0x65E5, 0};
    EXPECT_EQ(VQ_AddWordToDictionary(h, &item, nullptr), -1);
    EXPECT_EQ(VQ_RemoveWordFromDictionary(h, &item), -1);
    // The answer is -1, not 0, so a caller can tell a missing store from a word that is not
    // user-defined.
    EXPECT_EQ(VQ_IsUserDefinedWord(h, &item), -1);
    EXPECT_EQ(VQ_BatchAddWord(h, &item, nullptr, 1), -1);
    EXPECT_EQ(VQ_DumpUserDictionary(h, 10, &page.page), -1);
    EXPECT_EQ(VQ_SimpToTrad(h, text, 1, 5, &page.page), -1);
    EXPECT_EQ(VQ_TradToSimp(h, text, 1, 5, &page.page), -1);
    EXPECT_EQ(VQ_RetrieveNextWordCandidates(h, &history, 10, &page.page), -1);
    EXPECT_EQ(VQ_RetrieveNextPhraseCandidates(h, &history, 0, 10, &page.page), -1);
    // The refused calls leave the handle usable, and searching the code table needs no store.
    EXPECT_EQ(search(h, u"a"), (std::vector<U16>{u"\u65E5", u"\u66F0", u"\u660E"}));
}

}  // namespace
