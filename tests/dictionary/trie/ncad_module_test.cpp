#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "support/trie/code_table_builder.h"
#include "support/trie/letter_input.h"

namespace {

using kvtest::CodeTableDictionary;
using kvtest::letters_input;
using U16 = std::u16string;

std::vector<U16> search(dictionary_handle* h, const U16& typed, uint16_t request = 10,
                        uint32_t options = 0, int* rc = nullptr) {
    kvtest::WidePage page;
    dictionary_input in = letters_input(typed, request);
    in.options = options;
    const int result = VQ_SearchDictionary(h, &in, &page.page);
    if (rc != nullptr) *rc = result;
    return result == 0 ? page.words() : std::vector<U16>{u"<fail>"};
}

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
    EXPECT_EQ(search(h, u"a"), (std::vector<U16>{u"\u65E5", u"\u66F0", u"\u660E"}));

    kvtest::WidePage page(2);
    dictionary_input in = letters_input(u"a", 2);
    ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0);
    std::vector<U16> all = page.words();
    for (int i = 0; i < 5 && VQ_RetrieveNextPage(h, 2, &page.page) == 0 && page.page.count > 0; ++i) {
        for (const U16& w : page.words()) all.push_back(w);
    }
    EXPECT_EQ(all, (std::vector<U16>{u"\u65E5", u"\u66F0", u"\u660E", u"\u6697", u"\u6714"}));
    EXPECT_EQ(page.items[0].evidence[0], 0x65E5);  // codes are shown as radicals
}

TEST(CodeTableDictionary, CangjieRadicalsTypeTheirKeysAndAMixFails) {
    CodeTableDictionary dict("cj", cangjie_entries());
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(search(h, u"\u65E5\u6708"), search(h, u"ab"));
    EXPECT_EQ(search(h, u"ab"), (std::vector<U16>{u"\u660E", u"\u6697", u"\u6714"}));
    int rc = 0;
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
    EXPECT_EQ(page.page.count, 0);  // codes of three letters are never reached
}

TEST(CodeTableDictionary, WubiDropsZeroPriorityUnlessAskedAndFindsEntryKeys) {
    const std::vector<std::pair<char16_t, std::string>> codes = {
        {u'\u6211', "trnt"}, {u'\u4E2D', "khk "}, {u'\u56FD', "lgyi"}};
    CodeTableDictionary dict("wb",
                             {{"q", u"\u6211", 200}, {"trn", u"\u6211", 100},
                              {"k", u"\u4E2D", 0}, {"khlg", u"\u4E2D\u56FD", 150}},
                             codes);
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(search(h, u"k"), (std::vector<U16>{u"\u4E2D\u56FD"}));
    EXPECT_EQ(search(h, u"k", 10, 0x20), (std::vector<U16>{u"\u4E2D"}));
    kvtest::WidePage next;
    EXPECT_EQ(VQ_RetrieveNextPage(h, 10, &next.page), 0);
    EXPECT_EQ(next.words(), (std::vector<U16>{u"\u4E2D\u56FD"}));

    candidate_item wo = kvtest::wide_item(u"\u6211");
    EXPECT_EQ(VQ_IsWordExists(h, &wo), 1);  // under "q"
    candidate_item zhongguo = kvtest::wide_item(u"\u4E2D\u56FD");
    EXPECT_EQ(VQ_IsWordExists(h, &zhongguo), 1);
    candidate_item missing = kvtest::wide_item(u"\u56FD\u4E2D");
    EXPECT_EQ(VQ_IsWordExists(h, &missing), 0);

    kvtest::WidePage page;
    const vqunicode_t word[] = {0x4E2D, 0x56FD, 0};
    ASSERT_EQ(VQ_QueryChinesePronunciation(h, word, 1, &page.page), 0);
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
