// Gesture typing through the western dictionary's own operations: its gesture files opened with
// it, slot 31 and the next pages, spelling suggestions from the gesture search, user words added
// or imported reaching the gesture search.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "dictionary/trie/bitset.h"
#include "support/dictionary/image_fixture.h"
#include "support/gesture/curve_config_builder.h"
#include "support/gesture/curve_index_builder.h"
#include "support/gesture/curve_trace_builder.h"
#include "support/trie/user_image_builder.h"
#include "tests/dictionary/trie/nwd_test_support.h"
#include "tests/support/trie/western_dictionary_builder.h"

namespace kvtest {
namespace {

const char* const kWords[] = {"hello", "help",  "hold",  "world", "word", "jolly", "dog",
                              "cat",   "the",   "and",   "water", "house", "quick", "hill"};

// Every word gets the same two numbers, so a difference in rank comes from the word and its trace.
WesternFiles fixture_files() {
    std::vector<WesternWord> words;
    for (const char* w : kWords) words.push_back({w, 5, 2});
    return build_western_files(words);
}

// The gesture files of a dictionary's words, as the builders write them.
struct GestureFiles {
    explicit GestureFiles(const std::vector<std::string>& words_by_dn)
        : config(qwerty_config_image()), loaded(config) {
        // The index is built from the words in dictionary number order, so that a gesture result
        // carries the number under which the dictionary knows the word.
        index = western_index_bytes(western_index_spec(loaded.layout(), words_by_dn));
        // The record is made from a raw pointer into the vector, so the bytes must not be resized
        // or freed while a dictionary uses them. The same holds for the index below.
        config_file = memory_record(config.data(), static_cast<uint32_t>(config.size()),
                                    VQ_MEMORY_HOST, VQ_GestureConfigFile);
        index_file = memory_record(index.data(), static_cast<uint32_t>(index.size()),
                                   VQ_MEMORY_HOST, VQ_GestureIndexFile);
    }
    // The pointers lead to members of this object, which therefore has to outlive each use of the
    // list.
    std::vector<dictionary_file*> both() { return {&config_file, &index_file}; }

    // Members are initialised in the order written here. The configuration bytes must come before
    // the loaded form made from them, and the index is filled afterwards from that form's layout.
    std::vector<uint8_t> config;
    LoadedCurveConfig loaded;
    std::vector<uint8_t> index;
    dictionary_file config_file{};
    dictionary_file index_file{};
};

class WesternCurveTest : public ::testing::Test {
protected:
    // files_ has to be ready first, since both the dictionary and the gesture files are built from
    // it. The declaration order of the members below ensures that.
    WesternCurveTest() : files_(fixture_files()), dict_(files_), gesture_(files_.words_by_dn) {}

    dictionary_handle* open() { return dict_.open(gesture_.both()); }

    // The first page of a search on the word's ideal trace, through slot 31.
    int curve_search(const std::string& word, Page* page, uint16_t size = 30,
                     const std::vector<std::string>& history = {}) {
        // The trace is kept in the fixture because the input only points to it. It stays valid
        // after this call, until the next curve_search replaces it.
        trace_ = curve_word_trace(gesture_.loaded.layout(), word);
        curve_input input{};
        for (const std::string& w : history) {
            // The history is copied in the order given, latest word first, and the size doubles as
            // the write position. Nothing bounds it, so a caller must not pass more words than the
            // array holds.
            input.history.history_items[input.history.history_size++] = word_item(w, 2, 4);
        }
        input.points = trace_.data();
        input.point_count = static_cast<uint32_t>(trace_.size());
        input.request_size = size;
        return VQ_CurveSearchDictionary(dict_.handle(), &input, &page->page);
    }

    // Spelling suggestions for the word at `position`; its first unit in *begin.
    int suggest(const std::string& text, int32_t position, uint32_t options, Page* page,
                int32_t* begin) {
        const std::vector<vqunicode_t> u = units(text);
        int32_t end = 0;
        // The page's own capacity is passed as the greatest number of suggestions. The end
        // position is taken but dropped, since the tests look only at where the word begins.
        return VQ_GetSpellCheckSuggestions(dict_.handle(), u.data(), position,
                                           static_cast<int32_t>(page->items.size()), begin, &end,
                                           &page->page, options);
    }

    WesternFiles files_;
    WesternDictionary dict_;
    GestureFiles gesture_;
    std::vector<curve_trace_point> trace_;
};

TEST_F(WesternCurveTest, TraceRanksItsWordFirstAndPagesContinueTheGestureSearch) {
    ASSERT_NE(open(), nullptr);
    // Room for a single candidate makes the search stop early, so the rest of its results are left
    // for the next pages.
    Page first(1);
    ASSERT_EQ(curve_search("hello", &first, 1), 0);
    ASSERT_EQ(first.page.count, 1);
    EXPECT_EQ(first.words()[0], "hello");
    EXPECT_EQ(first.items[0].source, dict_.handle());
    // Numbers below the base belong to words of the image, and user words start at the base.
    EXPECT_LT(first.items[0].item.idx, static_cast<uint32_t>(NWD_USER_DN_BASE));

    // Next pages come from the gesture results, never repeat, and run dry.
    std::vector<std::string> seen = first.words();
    // The dictionary has 14 words. As none may repeat, at most 13 pages can follow the first, so
    // 20 rounds are enough to reach the empty page.
    for (int round = 0; round < 20; ++round) {
        Page next(1);
        ASSERT_EQ(VQ_RetrieveNextPage(dict_.handle(), 1, &next.page), 0);
        if (next.page.count == 0) break;
        for (const std::string& w : next.words()) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), w), 0) << w;
            seen.push_back(w);
        }
    }
    Page drained(3);
    // Asking again after the end still succeeds and gives an empty page. It neither fails nor
    // starts over.
    ASSERT_EQ(VQ_RetrieveNextPage(dict_.handle(), 3, &drained.page), 0);
    EXPECT_EQ(drained.page.count, 0);
    EXPECT_GT(seen.size(), 1u);

    // A typed search takes the next page back from the gesture search.
    TypedKeys keys;
    // Both "hold" and "house" begin with "ho", and the page takes one word, so a typed result can
    // remain for the page after it.
    dictionary_input typed = typed_input("ho", &keys, 0, 1);
    Page typed_page(1);
    ASSERT_GE(VQ_SearchDictionary(dict_.handle(), &typed, &typed_page.page), 0);
    Page after(5);
    ASSERT_EQ(VQ_RetrieveNextPage(dict_.handle(), 5, &after.page), 0);
    // Any word without the typed prefix would be left over from the gesture search, which must
    // have lost its hold on the next page.
    for (const std::string& w : after.words()) EXPECT_EQ(w.compare(0, 2, "ho"), 0) << w;
}

TEST_F(WesternCurveTest, HistoryPassMarksTheLearnedFollowers) {
    ASSERT_NE(open(), nullptr);
    const std::string text = "the water";
    const std::vector<vqunicode_t> units(text.begin(), text.end());
    ASSERT_EQ(VQ_LearnText(dict_.handle(), units.data(), static_cast<int32_t>(units.size()), 0), 0);
    // The position in this list is the dictionary number used for the bit map. The loop has no
    // bound and relies on "water" being among the fixture's words.
    uint32_t water = 0;
    while (files_.words_by_dn[water] != "water") ++water;
    auto* h = reinterpret_cast<nwd_handle*>(dict_.handle());

    Page page;
    ASSERT_EQ(curve_search("hello", &page, 30, {"the"}), 0);
    EXPECT_EQ(page.words().at(0), "hello");
    // Learning "the water" made water a follower of "the", so a search with "the" as history sets
    // its bit, although the trace is of another word.
    EXPECT_EQ(bitset_get(h->dn_bit_map, water), 1);
    EXPECT_EQ(h->curve_user_marks, nullptr);
    // Another history leaves the follower unmarked.
    ASSERT_EQ(curve_search("hello", &page, 30, {"dog"}), 0);
    // Searching again on the same handle shows that the marks are made anew for each search and
    // that the earlier bit does not linger.
    EXPECT_EQ(bitset_get(h->dn_bit_map, water), 0);
}

TEST_F(WesternCurveTest, SuggestionsTakeTheGestureSearchWithOptionBitZero) {
    struct Row {
        std::string text;
        uint32_t options;
        bool gesture;  // opened with the gesture files
        std::vector<std::string> expected;
        int32_t begin;
    };
    // Bit 0 of the options adds the gesture search, but only when the gesture files were opened.
    // "hold" shows all three cases: found with bit and files, nothing without the bit, nothing
    // without the files. When nothing is found, the begin position is -1.
    const Row rows[] = {
        {"word", 1, true, {"word"}, 0},   // the word's own trace ranks itself
        {"word", 0, true, {"world"}, 0},  // edits only
        {"Word", 1, true, {"Word"}, 0},   // found lower-cased, shown as typed
        {"WORD", 1, true, {"WORD"}, 0},
        {"hold", 1, true, {"hold", "house"}, 0},  // no edit reaches these
        {"hold", 0, true, {}, -1},
        {"wrod", 1, true, {"word"}, 0},  // no dictionary word: edits
        {"the water", 1, true, {"water", "word"}, 4},
        {"hold", 1, false, {}, -1},  // no gesture context
        {"word", 1, false, {"world"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text + (row.gesture ? " gesture " : " plain ") +
                     std::to_string(row.options));
        // Opening again for each row, with or without the gesture files, keeps one row's search
        // state from reaching the next.
        ASSERT_NE(row.gesture ? open() : dict_.open(), nullptr);
        Page page(5);
        int32_t begin = 0;
        // The position is the end of the text, so the last word is the one examined. For "the
        // water" that is position 9, and the word found begins at 4.
        ASSERT_EQ(
            suggest(row.text, static_cast<int32_t>(row.text.size()), row.options, &page, &begin),
            0);
        EXPECT_EQ(page.words(), row.expected);
        EXPECT_EQ(begin, row.begin);
        // Without a space rfind gives npos, and adding 1 wraps to 0, so the whole text is taken.
        // With a space the part after the last one remains.
        const std::string typed = row.text.substr(row.text.rfind(' ') + 1);
        for (uint16_t i = 0; i < page.page.count; ++i) {
            EXPECT_EQ(narrow(page.items[i].evidence), typed);
            EXPECT_EQ(page.items[i].source, dict_.handle());
        }
    }
}

TEST_F(WesternCurveTest, NoNextPageContinuesGestureSuggestions) {
    ASSERT_NE(open(), nullptr);
    Page page(1);
    int32_t begin = 0;
    // "hold" also has "house" as a suggestion, but the page has room for one. The empty page below
    // shows that the second is dropped and not kept for later.
    ASSERT_EQ(suggest("hold", 0, 1, &page, &begin), 0);
    EXPECT_EQ(page.words(), std::vector<std::string>{"hold"});
    Page next(5);
    ASSERT_EQ(VQ_RetrieveNextPage(dict_.handle(), 5, &next.page), 0);
    EXPECT_EQ(next.page.count, 0);
}

TEST_F(WesternCurveTest, GestureSuggestionsMarkTheFollowersOfTheWordsBefore) {
    ASSERT_NE(open(), nullptr);
    const std::vector<vqunicode_t> text = units("the water");
    ASSERT_EQ(VQ_LearnText(dict_.handle(), text.data(), static_cast<int32_t>(text.size()), 0), 0);
    uint32_t water = 0;
    while (files_.words_by_dn[water] != "water") ++water;
    auto* h = reinterpret_cast<nwd_handle*>(dict_.handle());
    // The order matters: "the" sets the mark first, then "dog" on the same handle has to clear it.
    for (const auto& [before, marked] : {std::pair<std::string, int>{"the", 1}, {"dog", 0}}) {
        Page page(5);
        int32_t begin = 0;
        // Both words before have three letters, so "hold" begins at 4 in either text and position
        // 5 lies inside it.
        ASSERT_EQ(suggest(before + " hold", 5, 1, &page, &begin), 0);
        EXPECT_EQ(bitset_get(h->dn_bit_map, water), marked) << before;
    }
}

TEST_F(WesternCurveTest, GestureFilesDecideWhetherTheDictionaryOpens) {
    std::vector<uint8_t> garbage(16, 0xA5);
    dictionary_file bad_config = memory_record(garbage.data(), static_cast<uint32_t>(garbage.size()),
                                               VQ_MEMORY_HOST, VQ_GestureConfigFile);
    struct Row {
        const char* name;
        std::vector<dictionary_file*> extra;
        bool opens;
        int search;  // slot 31's answer once open
    };
    // Gesture files are optional, but when given they must be usable. Without them the dictionary
    // opens and only slot 31 fails, while a damaged configuration or an index alone keeps it from
    // opening. The search value of those last two rows is not used.
    const Row rows[] = {
        {"none", {}, true, -1},
        {"configuration and index", gesture_.both(), true, 0},
        {"damaged configuration", {&bad_config, &gesture_.index_file}, false, 0},
        {"index without configuration", {&gesture_.index_file}, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        dictionary_handle* handle = dict_.open(row.extra);
        ASSERT_EQ(handle != nullptr, row.opens);
        if (handle == nullptr) continue;
        Page page;
        EXPECT_EQ(curve_search("hello", &page), row.search);
        dict_.close();
    }
}

TEST_F(WesternCurveTest, AddedAndImportedUserWordsAreTraced) {
    ASSERT_NE(open(), nullptr);
    candidate_item added = word_item("zap", 0, 5);
    // The word is added while the dictionary is open, and the trace right after it must find it
    // without a reopening. Its number at or above the user base shows that it did not come from
    // the image.
    ASSERT_EQ(VQ_AddWordToDictionary(dict_.handle(), &added, nullptr), 0);
    Page page;
    ASSERT_EQ(curve_search("zap", &page), 0);
    ASSERT_GE(page.page.count, 1);
    EXPECT_EQ(page.words()[0], "zap");
    EXPECT_GE(page.items[0].item.idx, static_cast<uint32_t>(NWD_USER_DN_BASE));

    std::vector<uint8_t> text = utf16le(u16("en kiwi 5 0\n"));
    dictionary_file text_file = memory_record(text.data(), static_cast<uint32_t>(text.size()),
                                              VQ_MEMORY_HOST, VQ_SchemeTextFile);
    // The return value is the number of words taken from the text, here the single line for
    // "kiwi".
    ASSERT_EQ(VQ_ImportUserDictionary(dict_.handle(), &text_file), 1);
    Page imported;
    ASSERT_EQ(curve_search("kiwi", &imported), 0);
    ASSERT_GE(imported.page.count, 1);
    EXPECT_EQ(imported.words()[0], "kiwi");

    // Reopened, the user words already stored are indexed with the rest.
    ASSERT_NE(open(), nullptr);
    Page reopened;
    ASSERT_EQ(curve_search("kiwi", &reopened), 0);
    ASSERT_GE(reopened.page.count, 1);
    EXPECT_EQ(reopened.words()[0], "kiwi");
}

}  // namespace
}  // namespace kvtest
