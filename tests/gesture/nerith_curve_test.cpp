// The gesture search over a western dictionary of a few hundred words: every word's own trace
// finds it, and the front's pages, suggestions and user words.
#include "gesture/nerith_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "gesture/curve_match.h"
#include "gesture/curve_result.h"
#include "support/dictionary/image_fixture.h"
#include "support/gesture/curve_config_builder.h"
#include "support/gesture/gesture_dictionary.h"

namespace {

using kvtest::GestureDictionary;
using kvtest::GestureDictionaryOptions;
using kvtest::WordEntry;

// Adjacent literals are joined as they stand, so each needs its closing space; without it the last
// word of one line would fuse with the first of the next. The first test requires at least 250
// words.
const char* const kWords =
    "the and of to he you that it in was his is had with him for as at have me not be one her "
    "she what but are on there they would my all from or said don so were lord if by been henry "
    "an am life about some who no when your like gray them will do man this we harry know never "
    "has over into basil must out their can how up then more could now good things own any its "
    "think something us than come see very which thing seemed should go only love made time "
    "always eyes face quite too want himself after really room down people away back did came "
    "night say cried looked tell world nothing why look much other answered going little sibyl "
    "through yes thought upon such once round shall ever our art day most told felt great long "
    "before men dear again picture yet young looking everything lady anything moment soul door "
    "well hand let those women two being went might across afraid asked every old make passed "
    "table vane white wonderful lips got sir beauty left better get house turned where even head "
    "hands here lad portrait course done oh right work believe gold last still true curious "
    "first horrible knew take may myself name rather suddenly voice found passion strange way "
    "whose pleasure beautiful began duchess give just mother saw wish charming dreadful each "
    "talk woman against murmured put dead few girl laughed many new real red secret seen simply "
    "met painter perhaps play terrible wonder absolutely because merely though used years often "
    "bad heard indeed past youth behind boy certainly feel half having mad whole yourself ah "
    "forget mind place suppose air sense stood took almost does find joy matter music rose sure "
    "answer ask book cannot ";

// Splits at whitespace, so the trailing space adds no empty word.
std::vector<std::string> fixture_words() {
    std::istringstream in(kWords);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// One priority for all: the trace alone decides.
std::vector<WordEntry> ranked(const std::vector<std::string>& words) {
    std::vector<WordEntry> out;
    for (size_t i = 0; i < words.size(); ++i) out.push_back({words[i], 4});
    return out;
}

// Reduces a word to the keys its trace runs through. Words with equal results cannot be told apart
// by a trace. The returned count sets the length, so no terminator is needed.
std::string union_keys(const curve_layout* layout, const std::string& word) {
    const std::vector<vqunicode_t> units = kvtest::curve_units(word);
    vqunicode_t keys[64];
    const int n = curve_union_key(layout, units.data(), keys, 64);
    return std::string(keys, keys + n);
}

// Projects the point onto the line through a and b and limits the position t to the segment. For a
// (0,0), b (10,0) and the point (15,3), t is 1.5, limited to 1, and the distance to b is about
// 5.83. Here len is the squared length; when it is 0 both ends coincide, and t = 0 measures the
// distance to a without dividing by zero.
double segment_distance(double px, double py, const curve_point& a, const curve_point& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = dx * dx + dy * dy;
    double t = len == 0 ? 0 : ((px - a.x) * dx + (py - a.y) * dy) / len;
    t = std::min(1.0, std::max(0.0, t));
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// Every key centre of a lies within half a key of b's ideal path ("our" runs along "or").
bool along(const curve_layout* layout, const std::string& a, const std::string& b) {
    curve_point pa[CURVE_IDEAL_POINTS], pb[CURVE_IDEAL_POINTS];
    const int na =
        curve_generate_points(layout, kvtest::curve_units(a).data(), pa, CURVE_IDEAL_POINTS);
    const int nb =
        curve_generate_points(layout, kvtest::curve_units(b).data(), pb, CURVE_IDEAL_POINTS);
    for (int i = 0; i < na; ++i) {
        // If b has fewer than two points there is no segment to measure, so best keeps this huge
        // value and the test below answers false.
        double best = 1e9;
        for (int j = 0; j + 1 < nb; ++j)
            best = std::min(best, segment_distance(pa[i].x, pa[i].y, pb[j], pb[j + 1]));
        // One centre too far away decides the answer. The relation has a direction: a may lie
        // along b while b strays from a, so the caller asks both ways.
        if (best > kvtest::kQwertyKeyWidth / 2) return false;
    }
    return true;
}

// Each word has to come first for its own ideal trace, unless the trace cannot decide. That is so
// when another word has the same keys, or when the word and the page's first entry lie along each
// other; then it is enough that the word is on the page.
TEST(GestureSearch, EveryWordsIdealTraceFindsItFirst) {
    const std::vector<std::string> words = fixture_words();
    ASSERT_GE(words.size(), 250u);
    GestureDictionary dict(ranked(words));
    ASSERT_TRUE(dict.ok());
    std::map<std::string, int> same_keys;
    // Counted over the whole list before searching, so a word knows whether any other shares its
    // keys.
    for (const std::string& w : words) ++same_keys[union_keys(dict.layout(), w)];
    std::vector<std::string> missed;
    for (const std::string& w : words) {
        const std::vector<std::string> page =
            dict.search(kvtest::curve_word_trace(dict.layout(), w));
        // The empty check has to come first, since page[0] is read right after it.
        const bool shared =
            same_keys[union_keys(dict.layout(), w)] > 1 ||
            (!page.empty() && along(dict.layout(), w, page[0]) && along(dict.layout(), page[0], w));
        const bool found = shared ? std::find(page.begin(), page.end(), w) != page.end()
                                  : !page.empty() && page[0] == w;
        // Misses are collected rather than asserted one by one, so a single run names every word
        // that failed and what came first instead.
        if (!found)
            missed.push_back(w + (page.empty() ? std::string(" -> (none)") : " -> " + page[0]));
    }
    EXPECT_TRUE(missed.empty()) << missed.size() << " missed: " << ::testing::PrintToString(missed);
}

// A word from the user dictionary must win with its own trace among all the main words, and its
// result must lead back to the user record.
TEST(GestureSearch, UserWordsCarryTheirUserDn) {
    GestureDictionaryOptions options;
    options.user_words = {{"gesture", 200}, {"swipe", 100}};
    GestureDictionary dict(ranked(fixture_words()), options);
    ASSERT_TRUE(dict.ok());
    for (const char* word : {"gesture", "swipe"}) {
        const std::vector<std::string> page =
            dict.search(kvtest::curve_word_trace(dict.layout(), word));
        ASSERT_FALSE(page.empty()) << word;
        EXPECT_EQ(page[0], word);
        // The items belong to the latest search, so they are read before the loop searches again.
        const result_item& item = dict.items()[0];
        // The result's idx is the user dictionary's dn plus 240000, the offset at which user words
        // are numbered.
        EXPECT_EQ(item.item.idx, 240000u + static_cast<uint32_t>(dict.user()->dn(word)));
        EXPECT_EQ(item.item.priority, std::string(word) == "gesture" ? 200 : 100);  // unchanged
        EXPECT_EQ(item.evidence[0], 0);
        EXPECT_EQ(item.evidence[1], 0);
    }
}

// A search fills the heap once and returns the first page from it; further pages take what is left
// without a new trace. The test checks that nothing is lost or repeated in number, and that the
// end shows as an empty page.
TEST(GestureSearch, PagesDrainTheHeapThenAreEmpty) {
    GestureDictionary dict(ranked(fixture_words()));
    ASSERT_TRUE(dict.ok());
    const std::vector<std::string> first =
        dict.search(kvtest::curve_word_trace(dict.layout(), "there"), 3);
    ASSERT_EQ(first.size(), 3u);
    // Taken after the first page has left the heap and before more are drawn, so the total must be
    // this count plus 3.
    const int32_t left = dict.context()->results->count;
    ASSERT_GT(left, 3);
    std::vector<std::string> all = first;
    for (;;) {
        // The last page may be short: with 10 left, pages of 4, 4 and 2 come before the empty one.
        const std::vector<std::string> page = dict.next_page(4);
        if (page.empty()) break;
        EXPECT_LE(page.size(), 4u);
        all.insert(all.end(), page.begin(), page.end());
    }
    EXPECT_EQ(static_cast<int32_t>(all.size()), left + 3);
    // Asking again after the end gives another empty page.
    EXPECT_TRUE(dict.next_page(4).empty());
    // A search of a trace with no points leaves an empty page and an empty heap.
    EXPECT_TRUE(dict.search({}).empty());
    // The heap must not keep candidates from an earlier trace, or the next page would show them.
    EXPECT_EQ(dict.context()->results->count, 0);
}

// The longest word accepted has 63 units, which with its terminator makes 64. One unit more is
// refused, and the page is left as it was.
TEST(GestureSearch, SuggestionsTakeSixtyThreeUnitsAndRefuseSixtyFour) {
    GestureDictionary dict(ranked(fixture_words()));
    ASSERT_TRUE(dict.ok());
    EXPECT_EQ(dict.suggestions("which").at(0), "which");
    result_item items[8];
    for (int units : {63, 64}) {
        std::vector<vqunicode_t> word(units, 'a');
        word.push_back(0);
        result_page page{};
        page.items = items;
        // A value no call would produce with 8 places, so an untouched count can be recognised.
        page.count = 77;
        const int result =
            nerith_curve_get_suggestions(dict.owner(), nullptr, word.data(), 8, &page);
        EXPECT_EQ(result, units == 63 ? 0 : -1);
        if (units == 64) {
            EXPECT_EQ(page.count, 77);
        }
    }
}

// Search, next page and suggestions each check the dictionary type. All of them must refuse a
// stroke dictionary, even though the context behind it is ready to search.
TEST(GestureSearch, OtherDictionaryTypesAreRefused) {
    GestureDictionary dict(ranked(fixture_words()));
    ASSERT_TRUE(dict.ok());
    // A copy of the owner gets a handle of another type, while its context is still the working
    // one. The fixture's own owner keeps its handle.
    curve_owner other = *dict.owner();
    dictionary_handle handle{};
    handle.dictionary_type = VQ_DICTIONARY_TYPE_STROKE;
    other.handle = &handle;
    const std::vector<curve_trace_point> trace = kvtest::curve_word_trace(dict.layout(), "there");
    curve_input input{};
    input.points = trace.data();
    input.point_count = static_cast<uint32_t>(trace.size());
    input.request_size = 4;
    result_item items[4];
    result_page page{};
    page.items = items;
    page.count = 9;
    EXPECT_EQ(nerith_curve_search(&other, &input, &page), -1);
    // The 9 set above is still there, so the refusal came before the page was written.
    EXPECT_EQ(page.count, 9);
    EXPECT_EQ(nerith_curve_retrieve_next_page(&other, 4, &page), -1);
    EXPECT_EQ(
        nerith_curve_get_suggestions(&other, nullptr, kvtest::curve_units("the").data(), 4, &page),
        -1);
}

// Creation fails without a readable configuration but not without an index: a layout is required,
// words are optional.
TEST(GestureSearch, InitRefusesAContextThatCouldNotSearch) {
    dictionary_handle handle{};
    curve_owner owner{};
    owner.handle = &handle;
    // No configuration file at all, and a configuration that does not read.
    EXPECT_EQ(nerith_curve_init(&owner, nullptr, 0), nullptr);
    std::vector<uint8_t> broken = kvtest::qwerty_config_image();
    // Half of a valid image starts correctly and then breaks off, so the reader has to notice the
    // missing end.
    broken.resize(broken.size() / 2);
    dictionary_file file = kvtest::memory_record(
        broken.data(), static_cast<uint32_t>(broken.size()), VQ_MEMORY_HOST, VQ_GestureConfigFile);
    dictionary_file* files[1] = {&file};
    EXPECT_EQ(nerith_curve_init(&owner, files, 1), nullptr);
    // Without an index the context works and finds nothing.
    std::vector<uint8_t> config = kvtest::qwerty_config_image();
    // The array still points at this record, so assigning to it is enough for the next call to see
    // the complete image. The vectors must outlive the calls, as the record is built over their
    // memory.
    file = kvtest::memory_record(config.data(), static_cast<uint32_t>(config.size()),
                                 VQ_MEMORY_HOST, VQ_GestureConfigFile);
    // Stored in the owner, which is how the other calls reach the context.
    owner.context = nerith_curve_init(&owner, files, 1);
    ASSERT_NE(owner.context, nullptr);
    EXPECT_EQ(owner.context->main_source, nullptr);
    EXPECT_NE(owner.context->user_word_marks, nullptr);
    // No fixture owns this context, so it is released by hand.
    nerith_curve_deinit(owner.context);
}

}  // namespace
