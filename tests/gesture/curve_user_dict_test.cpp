// The gesture index of user words: what is indexed, under which slot, how it grows, and what a
// query takes from it.
#include "gesture/curve_user_dict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "gesture/nerith_curve.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/gesture/curve_config_builder.h"
#include "support/gesture/gesture_dictionary.h"

namespace {

using kvtest::curve_units;

// A user word index with the least it needs: a layout and an owner whose handle states the
// dictionary type. The owner points at the handle member, so a Source must not be copied or moved.
struct Source {
    kvtest::LoadedCurveConfig config{kvtest::qwerty_config_image()};
    dictionary_handle handle{};
    curve_owner owner{};
    curve_user_dict* source = nullptr;
    explicit Source(uint32_t type) {
        // The type is set before the index is created, because the owner passed to the init call
        // leads to this handle.
        handle.dictionary_type = type;
        owner.handle = &handle;
        source = curve_init_user_dict(&owner, config.layout());
    }
    ~Source() { curve_deinit_user_dict(source); }
    int index(const std::string& text, uint32_t id) {
        return curve_add_user_word(source, config.layout(), curve_units(text).data(), id);
    }
};

// A repeated key counts once, so "aaa" is a one-key word like "a", and digits have no key on this
// layout. "at" is the first word with two keys and so the first to be stored.
TEST(GestureUserSource, OneKeyWordsAreNotIndexed) {
    Source s(VQ_DICTIONARY_TYPE_WESTERN);
    ASSERT_NE(s.source, nullptr);
    s.index("aaa", 0);
    s.index("a", 1);
    s.index("123", 2);  // no key at all
    EXPECT_EQ(s.source->count, 0);
    s.index("at", 3);
    ASSERT_EQ(s.source->count, 1);
    // The word sits in the slot of its first key and its corner count.
    const int32_t a = curve_index_by_key(s.config.layout(), 'a');
    // Each key owns CURVE_BUCKETS consecutive slots, and the corner count selects one of them:
    // "at" has 2. The slot's end is exclusive, so a single entry at index 0 gives first 0 and end
    // 1.
    const curve_user_slot& slot = s.source->buckets[a * CURVE_BUCKETS + 2];
    EXPECT_EQ(slot.first, 0);
    EXPECT_EQ(slot.end, 1);
    // A missing index is reported as -1.
    EXPECT_EQ(curve_add_user_word(nullptr, s.config.layout(), curve_units("at").data(), 0), -1);
}

// The reading stands before '#', its syllables parted by backticks, and the word itself follows.
// Five syllables leave the index empty, one syllable gives a single entry, and two give the
// reading plus two abbreviations.
TEST(GestureUserSource, PinyinWordsByReadingAndAbbreviations) {
    Source s(VQ_DICTIONARY_TYPE_PINYIN);
    ASSERT_NE(s.source, nullptr);
    const std::u16string five = u"zhong`hua`ren`min`guo#\u4e2d\u534e\u4eba\u6c11\u56fd";
    std::vector<vqunicode_t> units(five.begin(), five.end());
    // The iterators of a string leave out its terminator, so a 0 has to be appended for the call
    // to find the end.
    units.push_back(0);
    curve_add_user_word(s.source, s.config.layout(), units.data(), 7);
    EXPECT_EQ(s.source->count, 0);
    const std::u16string one = u"zhong#\u4e2d";
    units.assign(one.begin(), one.end());
    units.push_back(0);
    curve_add_user_word(s.source, s.config.layout(), units.data(), 8);
    ASSERT_EQ(s.source->count, 1);
    EXPECT_EQ(s.source->entries[0].id, 8u);
    const std::u16string two = u"zhong`guo#\u4e2d\u56fd";
    units.assign(two.begin(), two.end());
    units.push_back(0);
    curve_add_user_word(s.source, s.config.layout(), units.data(), 9);
    // The reading, then "z`g`" and "zh`g`" under bit 24.
    ASSERT_EQ(s.source->count, 4);
    EXPECT_EQ(s.source->entries[1].id, 9u);
    // An abbreviation keeps the word's id with the flag added, so it still leads back to word 9
    // but can be told from the full reading.
    EXPECT_EQ(s.source->entries[2].id, 9u + CURVE_USER_ABBREVIATION);
    EXPECT_EQ(s.source->entries[3].id, 9u + CURVE_USER_ABBREVIATION);
}

TEST(GestureUserSource, GrowsByAHundredAndStopsWhereTheNextFieldEnds) {
    Source s(VQ_DICTIONARY_TYPE_WESTERN);
    // The same word under new ids is stored every time; duplicates are not merged.
    for (uint32_t i = 0; i < 4000; ++i) s.index("word", i);
    EXPECT_EQ(s.source->capacity, 4000);
    // The first word beyond 4000 places makes the room grow, by 100.
    s.index("word", 4000);
    EXPECT_EQ(s.source->count, 4001);
    EXPECT_EQ(s.source->capacity, 4100);
    // Ten more words than fit are offered, and the surplus leaves the count at the limit.
    for (uint32_t i = 4001; i < CURVE_USER_MAX_ENTRIES + 10; ++i) s.index("word", i);
    EXPECT_EQ(s.source->count, CURVE_USER_MAX_ENTRIES);
    // The chain of one slot runs through every entry in order.
    const int32_t w = curve_index_by_key(s.config.layout(), 'w');
    int e = curve_get_expect_count(s.config.layout(), curve_units("word").data(), nullptr, 0);
    const curve_user_slot& slot = s.source->buckets[w * CURVE_BUCKETS + e];
    int32_t steps = 0;
    // The bits of packed from 15 upwards hold the index of the next entry in the same slot, and
    // the walk ends once that index reaches the slot's end. A broken link would give a step count
    // different from the number of entries.
    for (int32_t i = slot.first; i < slot.end;
         i = static_cast<int32_t>(s.source->entries[i].packed >> 15))
        ++steps;
    EXPECT_EQ(steps, CURVE_USER_MAX_ENTRIES);
}

TEST(GestureUserSource, PinyinWordsGrowTheRoomLikeWesternOnes) {
    Source s(VQ_DICTIONARY_TYPE_PINYIN);
    const std::u16string one = u"zhong#\u4e2d";
    std::vector<vqunicode_t> units(one.begin(), one.end());
    units.push_back(0);
    for (uint32_t i = 0; i < 4000; ++i)
        curve_add_user_word(s.source, s.config.layout(), units.data(), i);
    EXPECT_EQ(s.source->capacity, 4000);
    curve_add_user_word(s.source, s.config.layout(), units.data(), 4000);
    EXPECT_EQ(s.source->count, 4001);
    EXPECT_EQ(s.source->capacity, 4100);
}

// The filter must equal the whole first syllable: "bei" passes for "bei`jing", but its beginning
// "be" and the second syllable "jing" do not. An empty filter lets the word through as long as no
// strokes are asked for.
TEST(GestureUserSource, FirstSyllableAndStrokeFilterOfPinyinCandidates) {
    dictionary_handle handle{};
    handle.dictionary_type = VQ_DICTIONARY_TYPE_PINYIN;
    curve_owner owner{};
    owner.handle = &handle;
    struct Row {
        const char16_t* reading;
        const char16_t* filter;
        int strokes;
        int passes;
    };
    const Row rows[] = {
        {u"bei`jing", u"", 0, 1},
        {u"bei`jing", u"bei", 0, 1},
        {u"bei`jing", u"jing", 0, 0},
        {u"bei", u"bei", 0, 0},  // one syllable: nothing to fix the first of
        {u"b`j`", u"b", 0, 1},
        {u"bei`jing", u"be", 0, 0},
        {u"bei`jing", u"", 1, 0},  // a stroke filter without a stroke image passes nothing
    };
    const std::u16string word = u"\u5317\u4eac";
    for (const Row& row : rows) {
        SCOPED_TRACE(kvtest::utf8(row.reading) + " / " + kvtest::utf8(row.filter));
        // Created anew for each row, so the filter starts as zeros. The copy loop below omits the
        // terminator and relies on that.
        curve_query query{};
        chinese_info chinese{};
        for (int i = 0; row.filter[i] != 0; ++i) chinese.filter[i] = row.filter[i];
        query.chinese = &chinese;
        query.stroke_count = row.strokes;
        const std::u16string reading = row.reading;
        std::vector<vqunicode_t> r(reading.begin(), reading.end());
        r.push_back(0);
        std::vector<vqunicode_t> w(word.begin(), word.end());
        w.push_back(0);
        // The owner has nothing but a dictionary type, so a row that asks for strokes has no
        // stroke data to match against.
        EXPECT_EQ(check_py_bihua(&owner, &query, r.data(), w.data()), row.passes);
    }
}

TEST(GestureUserSource, LongWordsAreAlsoPredictions) {
    kvtest::GestureDictionaryOptions options;
    options.user_words = {{"qpqpqpqp", 50}};
    kvtest::GestureDictionary dict({{"the", 3}}, options);
    ASSERT_TRUE(dict.ok());
    const curve_user_dict* source = dict.context()->user_source;
    ASSERT_EQ(source->count, 1);
    // Bit 14 of packed marks an entry that can be offered as a prediction; it lies just below the
    // link to the next entry.
    EXPECT_NE(source->entries[0].packed & (1u << 14), 0u);
    // A trace of its beginning, long enough to be predicted from.
    const std::vector<std::string> page =
        dict.search(kvtest::curve_word_trace(dict.layout(), "qpqpq"), 30, 1);
    // The trace covers five of the eight letters. The word may stand anywhere on the page, as its
    // rank is not what is tested.
    EXPECT_NE(std::find(page.begin(), page.end(), "qpqpqpqp"), page.end());
}

}  // namespace
