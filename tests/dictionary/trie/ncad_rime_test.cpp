// The code-table dictionary over the system's rime code tables, built at test time.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "support/trie/code_table_builder.h"
#include "support/trie/korean_dictionary_builder.h"
#include "support/trie/letter_input.h"
#include "support/trie/rime_code_tables.h"

namespace {

using kvtest::CodeTableDictionary;
using kvtest::RimeCodeTable;
using U16 = std::u16string;

// Narrows unit by unit up to the closing zero. It suits code letters only, since a unit above 0xFF
// would lose its upper byte.
std::string ascii_of(const vqunicode_t* units) {
    std::string out;
    for (; *units != 0; ++units) out += static_cast<char>(*units);
    return out;
}

// Every page of a search, words in order.
std::vector<U16> all_pages(dictionary_handle* h, const U16& typed, int max_pages = 200) {
    // The buffer, the search and the later requests all use 50, so no page asks for more items
    // than the buffer was made for.
    kvtest::WidePage page(50);
    dictionary_input in = kvtest::letters_input(typed, 50);
    std::vector<U16> out;
    // A failed search gives one marker word instead of an empty list, so a caller cannot mistake
    // it for a search without results.
    if (VQ_SearchDictionary(h, &in, &page.page) != 0) return {u"<fail>"};
    // Stops at an empty page, a failed retrieval or the page limit. With `max_pages` 1 the second
    // page is still fetched, but its words are dropped. The default keeps at most 200 * 50 = 10000
    // words.
    for (int i = 0; i < max_pages && page.page.count > 0; ++i) {
        for (const U16& w : page.words()) out.push_back(w);
        if (VQ_RetrieveNextPage(h, 50, &page.page) != 0) break;
    }
    return out;
}

TEST(RimeWubi, WordCodesFollowTheirCharactersButAFewDozen) {
    const RimeCodeTable table = kvtest::rime_wubi86();
    if (table.entries.empty()) GTEST_SKIP() << "rime-data-wubi not installed";
    // 0x9FA5 - 0x4E00 + 1 = 20902, so a single missing character fails here, before the word codes
    // computed from these characters are compared.
    ASSERT_EQ(table.character_codes.size(), 20902u);  // all of U+4E00..U+9FA5
    EXPECT_EQ(table.character_codes.front(), (std::pair<char16_t, std::string>{u'\u4E00', "ggll"}));
    CodeTableDictionary dict("wb", table.entries, table.character_codes);
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);

    size_t words = 0;
    std::map<U16, std::pair<std::string, std::string>> differ;  // listed, computed
    kvtest::WidePage page;
    for (const kvtest::CodeEntry& e : table.entries) {
        // Single characters are passed over: the comparison is about codes put together from the
        // characters of a longer word.
        if (e.word.size() < 2) continue;
        ++words;
        std::vector<vqunicode_t> text(e.word.begin(), e.word.end());
        text.push_back(0);
        const int rc = VQ_QueryChinesePronunciation(h, text.data(), 1, &page.page);
        const std::string computed = rc == 0 ? ascii_of(page.items[0].item.word) : "<none>";
        if (computed != e.code) {
            // Keyed by word, so a word that differs under several listed codes counts once and
            // keeps the last pair.
            differ[e.word] = {e.code, computed};
            continue;
        }
        candidate_item item = kvtest::wide_item(e.word);
        EXPECT_EQ(VQ_IsWordExists(h, &item), 1) << e.code;
    }
    EXPECT_GT(words, 61000u);
    std::string listing;
    for (const auto& [word, codes] : differ) {
        listing += kvtest::utf8(word) + " " + codes.first + " " + codes.second + "\n";
    }
    // At most 60 of more than 61000 words may differ, about one in a thousand. The listing is
    // printed only on failure, as word, listed code and computed code.
    EXPECT_LE(differ.size(), 60u) << listing;
    // Words with characters outside the table have no computed code; the rest are listed under
    // a shorter code than their characters' longest ones give.
    const std::pair<U16, std::pair<std::string, std::string>> known[] = {
        {u"\u8E52\u8DDA", {"kakm", "khkh"}},  // 蹒跚
        {u"\u72D0\u72F8", {"qrqj", "qtqt"}},  // 狐狸
        {u"T\u6064", {"ttnt", "<none>"}},     // T恤
    };
    for (const auto& [word, codes] : known) {
        // The iterator is asserted before it is read. Each known word must differ in exactly the
        // recorded way: 狐狸 is listed as qrqj, while its characters give qtqt.
        const auto it = differ.find(word);
        ASSERT_NE(it, differ.end()) << kvtest::utf8(word);
        EXPECT_EQ(it->second, codes) << kvtest::utf8(word);
    }
}

TEST(RimeWubi, TheFrequentCharacterOfAKeyIsFoundUnderIt) {
    const RimeCodeTable table = kvtest::rime_wubi86();
    if (table.entries.empty()) GTEST_SKIP() << "rime-data-wubi not installed";
    CodeTableDictionary dict("wb", table.entries, table.character_codes);
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    const std::vector<U16> q = all_pages(h, u"q", 1);
    ASSERT_FALSE(q.empty());
    // One letter is enough to bring the character to the first place; under its four-letter code
    // below, only its presence is checked, not its position.
    EXPECT_EQ(q[0], u"\u6211");  // 我
    candidate_item wo = kvtest::wide_item(u"\u6211");
    EXPECT_EQ(VQ_IsWordExists(h, &wo), 1);
    const std::vector<U16> trnt = all_pages(h, u"trnt", 1);
    EXPECT_NE(std::find(trnt.begin(), trnt.end(), U16(u"\u6211")), trnt.end());
}

// True when no word is paged more often than it is listed under codes beginning with `typed`
// (a character may be filed under two codes).
bool each_entry_once(const RimeCodeTable& table, const std::string& typed,
                     const std::vector<U16>& paged) {
    std::map<U16, int> listed;
    for (const kvtest::CodeEntry& e : table.entries) {
        // Compares only the first `typed.size()` letters, so this is a prefix test. A code shorter
        // than `typed` never matches.
        if (e.code.compare(0, typed.size(), typed) == 0) ++listed[e.word];
    }
    std::map<U16, int> seen;
    for (const U16& w : paged) {
        // A word not listed under the prefix gets a count of 0 here, so its first appearance
        // already fails (1 > 0). A word listed under two matching codes may appear twice, not
        // three times. Words that were never paged go unnoticed, so callers that need completeness
        // must compare totals too.
        if (++seen[w] > listed[w]) return false;
    }
    return true;
}

// Words filed under each code, as listed.
std::map<std::string, std::set<U16>> by_code(const RimeCodeTable& table) {
    // The map sorts the codes, which makes the samples taken by position below the same on each
    // run. The sets drop a word repeated under one code.
    std::map<std::string, std::set<U16>> out;
    for (const kvtest::CodeEntry& e : table.entries) out[e.code].insert(e.word);
    return out;
}

TEST(RimeCangjie, EveryCodeFindsItsWordsAndShortCodesComeFirst) {
    const RimeCodeTable table = kvtest::rime_cangjie5();
    if (table.entries.empty()) GTEST_SKIP() << "rime-data-cangjie5 not installed";
    CodeTableDictionary dict("cj", table.entries);
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    const std::map<std::string, std::set<U16>> codes = by_code(table);
    // The typed code's own words come first; a sample of a few hundred codes.
    size_t checked = 0, n = 0;
    for (const auto& [code, words] : codes) {
        // Takes the codes at positions 0, 97, 194 and so on. The 251 checks required below
        // therefore need at least 250 * 97 + 1 = 24251 codes.
        if (n++ % 97 != 0) continue;
        kvtest::WidePage page(50);
        dictionary_input in = kvtest::letters_input(U16(code.begin(), code.end()), 50);
        ASSERT_EQ(VQ_SearchDictionary(h, &in, &page.page), 0) << code;
        const std::vector<U16> got = page.words();
        // A code with more words than the first page returned cannot be compared. The skip also
        // keeps `got.begin() + words.size()` below from running past the end. Skipped codes do not
        // count as checked, so too many of them fail the final total.
        if (words.size() > got.size()) continue;
        // Compared as sets: the code's own words must fill the first places, but their order among
        // themselves is free.
        EXPECT_EQ(std::set<U16>(got.begin(), got.begin() + static_cast<long>(words.size())), words)
            << code;
        ++checked;
    }
    EXPECT_GT(checked, 250u);
    // "a" pages 日 and 曰 first, then the two-letter codes, and no word twice.
    const std::vector<U16> a = all_pages(h, u"a", 4);
    // Three words are needed: two for the range read next, and one more to show that longer codes
    // follow.
    ASSERT_GE(a.size(), 3u);
    EXPECT_EQ(std::set<U16>(a.begin(), a.begin() + 2), (std::set<U16>{u"\u65E5", u"\u66F0"}));
    EXPECT_TRUE(each_entry_once(table, "a", a));
    EXPECT_EQ(all_pages(h, u"\u65E5\u6708", 1), all_pages(h, u"ab", 1));  // 日月 as radicals
}

TEST(RimeQuickCangjie, FirstAndLastLettersFindEveryWordAndNothingLonger) {
    const RimeCodeTable table = kvtest::rime_quick5();
    if (table.entries.empty()) GTEST_SKIP() << "rime-data-quick5 not installed";
    CodeTableDictionary dict("scj", table.entries);
    dictionary_handle* h = dict.open();
    ASSERT_NE(h, nullptr);
    const std::map<std::string, std::set<U16>> codes = by_code(table);
    // The totals further down rely on this limit: what lies under a letter is then just its own
    // code and the two-letter ones.
    for (const auto& [code, words] : codes) ASSERT_LE(code.size(), 2u) << code;
    size_t n = 0;
    for (const auto& [code, words] : codes) {
        // `n` advances only for two-letter codes, because the size test short-circuits, so this is
        // every 23rd of those.
        if (code.size() != 2 || n++ % 23 != 0) continue;
        const std::vector<U16> got = all_pages(h, U16(code.begin(), code.end()));
        EXPECT_EQ(std::set<U16>(got.begin(), got.end()), words) << code;
        // The set comparison finds missing and foreign words, and the size finds repeated ones,
        // which a set would hide.
        EXPECT_EQ(got.size(), words.size()) << code;
    }
    // One letter: its own words, then the two-letter codes under it, and no more.
    size_t under_a = 0;
    // Counts listings, not distinct words: a word filed under both "a" and a two-letter code
    // beginning with it adds two.
    for (const auto& [code, words] : codes) under_a += code[0] == 'a' ? words.size() : 0;
    const std::vector<U16> a = all_pages(h, u"a");
    EXPECT_TRUE(each_entry_once(table, "a", a));
    // The total catches a word that was left out, which `each_entry_once` lets pass.
    EXPECT_EQ(a.size(), under_a);
    EXPECT_GT(a.size(), codes.at("a").size());
}

}  // namespace
