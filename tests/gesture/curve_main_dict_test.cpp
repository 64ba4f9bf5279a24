// The main-dictionary word source: the bucket bisections, the index and word-buffer checks, and
// what a query takes from the index, the word buffer and the image.
#include "gesture/curve_main_dict.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dictionary/wchar_utils.h"
#include "gesture/curve_pinyin.h"
#include "gesture/curve_result.h"
#include "support/dictionary/image_fixture.h"
#include "support/gesture/curve_config_builder.h"
#include "support/gesture/gesture_dictionary.h"

namespace {

using kvtest::GestureDictionary;
using kvtest::GestureDictionaryOptions;
using kvtest::WordEntry;

curve_query open_query(const char* start, const char* end) {
    curve_query q;
    memset(&q, 0, sizeof(q));
    for (int i = 0; start[i] != 0; ++i) q.start_keys[i] = static_cast<vqunicode_t>(start[i]);
    for (int i = 0; end[i] != 0; ++i) q.end_keys[i] = static_cast<vqunicode_t>(end[i]);
    q.first_key = q.start_keys[0];
    q.low_length = 0;
    q.high_length = 100000;
    q.low_turns = 0;
    q.high_turns = 15;
    q.high_priority = 7;
    return q;
}

struct Heap {
    curve_result* heap = curve_init_result(150);
    ~Heap() { curve_deinit_result(heap); }
    std::vector<std::string> words() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < heap->count; ++i) {
            std::string w;
            for (const vqunicode_t* p = heap->records[i].word; *p != 0; ++p)
                w.push_back(static_cast<char>(*p));
            out.push_back(w + (heap->records[i].is_predict ? "*" : ""));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::vector<std::string> search(GestureDictionary& dict, const curve_query& q) {
    Heap h;
    EXPECT_EQ(curve_search_main_dict(dict.context()->main_source, dict.owner(), dict.layout(), &q,
                                     h.heap),
              0);
    return h.words();
}

TEST(GestureMainSource, BucketBisectionsKeepTheLengthRange) {
    const uint16_t lengths[] = {100, 120, 120, 150, 200, 260};
    struct Case {
        int32_t low, high;
        bool found;
        int32_t p, q;
    } cases[] = {
        {110, 210, true, 1, 4},   // bounds between entries
        {100, 260, true, 0, 5},   // bounds equal to the ends
        {10, 90, false, 0, 0},    // every length above the range
        {300, 400, false, 0, 0},  // every length below it
        {121, 149, false, 0, 0},  // a gap
        {150, 150, true, 3, 3},
    };
    for (const Case& c : cases) {
        int32_t p = -1, q = -1;
        EXPECT_EQ(curve_bucket_range(lengths, 6, c.low, c.high, &p, &q), c.found)
            << c.low << ".." << c.high;
        if (c.found) {
            EXPECT_EQ(p, c.p) << c.low;
            EXPECT_EQ(q, c.q) << c.high;
        }
    }
}

TEST(GestureMainSource, EndKeysBucketsAndPriorities) {
    GestureDictionaryOptions options;
    options.buffered = {"cart"};
    GestureDictionary dict({{"cat", 3}, {"cut", 8}, {"cart", 5}, {"coat", 2}, {"dog", 4}}, options);
    ASSERT_TRUE(dict.ok());
    // Priority 8 lies outside 0..7: "cut" is never taken.
    EXPECT_EQ(search(dict, open_query("c", "t")),
              (std::vector<std::string>{"cart", "cat", "coat"}));
    // Start keys decide by the word's group letter, end keys by its row.
    EXPECT_EQ(search(dict, open_query("d", "t")), std::vector<std::string>{});
    EXPECT_EQ(search(dict, open_query("cd", "g")), std::vector<std::string>{"dog"});
    // A length range that no bucket reaches gives nothing.
    curve_query q = open_query("c", "t");
    q.low_length = 5000;
    EXPECT_TRUE(search(dict, q).empty());
    // Skipping image words leaves the buffered one.
    q = open_query("c", "t");
    q.options = CURVE_OPTION_NO_IMAGE_WORDS;
    EXPECT_EQ(search(dict, q), std::vector<std::string>{"cart"});
}

TEST(GestureMainSource, EmptyEndKeysGiveOnlyPredictions) {
    GestureDictionaryOptions options;
    options.predictions = {"there", "three"};
    options.buffered = {"then"};
    GestureDictionary dict({{"the", 5}, {"then", 4}, {"there", 6}, {"three", 3}, {"sea", 2}},
                           options);
    ASSERT_TRUE(dict.ok());
    curve_query q = open_query("t", "");
    q.need_predict = 1;
    EXPECT_EQ(search(dict, q), (std::vector<std::string>{"there*", "three*"}));
    // A word the buckets found is not offered again as a prediction.
    q = open_query("t", "e");
    q.need_predict = 1;
    EXPECT_EQ(search(dict, q), (std::vector<std::string>{"the", "there", "three"}));
}

TEST(GestureMainSource, BufferedWordsComeFromTheBufferOnce) {
    // The buffer's text of "cat" shows another form: the image is not asked for it.
    GestureDictionary plain({{"cat", 3}, {"cot", 3}});
    ASSERT_TRUE(plain.ok());
    kvtest::WesternIndexSpec plan = kvtest::western_index_spec(plain.layout(), plain.words_by_dn());
    std::vector<uint8_t> buffer = kvtest::western_word_buffer(plan, {{0, "cat#Cat"}});
    std::vector<uint8_t> config = kvtest::curve_config_image(
        {kvtest::qwerty_layout()}, kvtest::curve_parameter_lines(), buffer);
    kvtest::LoadedCurveConfig loaded(config);
    curve_main_dict* source = plain.context()->main_source;
    uint32_t position = loaded.config().word_buffer_position;
    ASSERT_EQ(curve_init_word_buffer(source, config.data(), static_cast<uint32_t>(config.size()),
                                     &position),
              1);
    EXPECT_EQ(position, config.size());
    EXPECT_EQ(search(plain, open_query("c", "t")), (std::vector<std::string>{"Cat", "cot"}));
}

TEST(GestureMainSource, DamagedIndexesAndBuffersAreRefused) {
    GestureDictionary plain({{"cat", 3}, {"cot", 3}, {"dog", 1}});
    ASSERT_TRUE(plain.ok());
    const kvtest::WesternIndexSpec plan =
        kvtest::western_index_spec(plain.layout(), plain.words_by_dn());
    const std::vector<uint8_t> good = kvtest::western_index_bytes(plan);
    const size_t groups = plan.group_letters.size();
    const size_t rows_at = 44 + 6 * groups;
    const size_t d_at = rows_at + 64 * plan.rows;
    auto put = [](std::vector<uint8_t>* b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"groups beyond the file", 36, 0x10000000},
        {"rows beyond the file", rows_at - 4, 0x01000000},
        {"data count beyond the file", d_at, 1000},
        {"a row start past D", rows_at + 4 * 5, 100},
        {"row starts that fall", rows_at + 64 * plan.rows - 4, 0},
        {"group dns that fall", 40 + 2 * groups, 7},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        put(&bad, c.at, c.value);
        dictionary_file file = kvtest::memory_record(bad.data(), static_cast<uint32_t>(bad.size()),
                                                     VQ_MEMORY_HOST, VQ_GestureIndexFile);
        curve_main_dict* source = curve_init_main_dict(VQ_DICTIONARY_TYPE_WESTERN, &file);
        EXPECT_EQ(source, nullptr) << c.name;
        if (source != nullptr) curve_deinit_main_dict(source);
    }
    std::vector<uint8_t> copy = good;
    dictionary_file file = kvtest::memory_record(copy.data(), static_cast<uint32_t>(copy.size()),
                                                 VQ_MEMORY_HOST, VQ_GestureIndexFile);
    EXPECT_EQ(curve_init_main_dict(VQ_DICTIONARY_TYPE_PINYIN + 1, &file), nullptr);
    curve_main_dict* source = curve_init_main_dict(VQ_DICTIONARY_TYPE_WESTERN, &file);
    ASSERT_NE(source, nullptr);
    // Word buffers: offsets that fall, an offset past B, counts beyond the bytes.
    const std::vector<uint8_t> buffer = kvtest::western_word_buffer(plan, {{0, "cat"}, {1, "cot"}});
    const size_t offsets_at = 8 + 4 * groups + 8;
    struct BufferCase {
        const char* name;
        size_t at;
        uint32_t value;
    } buffer_cases[] = {
        {"an offset past B", offsets_at + 4, 100},
        {"W beyond the bytes", 0, 5000},
        {"B beyond the bytes", 4, 5000},
        {"dns out of order", 8 + 4 * groups + 4, 0},
    };
    for (const BufferCase& c : buffer_cases) {
        std::vector<uint8_t> bad = buffer;
        put(&bad, c.at, c.value);
        uint32_t position = 0;
        EXPECT_EQ(curve_init_word_buffer(source, bad.data(), static_cast<uint32_t>(bad.size()),
                                         &position),
                  -1)
            << c.name;
        EXPECT_EQ(position, 0u);
    }
    curve_deinit_main_dict(source);
}

TEST(GestureMainSource, AnEntryWithoutAnImageWordIsDropped) {
    // The index names dn 5, which the image of three words does not have; the fetch goes on.
    GestureDictionary plain({{"cat", 3}, {"cot", 3}, {"cut", 3}});
    ASSERT_TRUE(plain.ok());
    kvtest::WesternIndexSpec plan = kvtest::western_index_spec(plain.layout(), plain.words_by_dn());
    const int32_t t = curve_index_by_key(plain.layout(), 't');
    for (auto& bucket : plan.buckets[t]) {
        if (!bucket.empty()) bucket.insert(bucket.begin(), {5, bucket.front().length});
    }
    std::vector<uint8_t> index = kvtest::western_index_bytes(plan);
    dictionary_file file = kvtest::memory_record(index.data(), static_cast<uint32_t>(index.size()),
                                                 VQ_MEMORY_HOST, VQ_GestureIndexFile);
    curve_main_dict* source = curve_init_main_dict(VQ_DICTIONARY_TYPE_WESTERN, &file);
    ASSERT_NE(source, nullptr);
    Heap h;
    const curve_query q = open_query("c", "t");
    EXPECT_EQ(curve_search_main_dict(source, plain.owner(), plain.layout(), &q, h.heap), 0);
    EXPECT_EQ(h.words(), (std::vector<std::string>{"cat", "cot", "cut"}));
    curve_deinit_main_dict(source);
}

TEST(GestureRecordBuilder, RefusesWhatARecordCannotHold) {
    Heap h;
    curve_query q = open_query("a", "a");
    q.minimum_keys = 3;
    EXPECT_EQ(add_curve_result(&q, h.heap, kvtest::curve_units("ab").data(), 1, 10, 1, 2, 0, 0, 0),
              0);
    EXPECT_EQ(add_curve_result(&q, h.heap, kvtest::curve_units("abc").data(), 1, 10, 1, 2, 0, 0, 0),
              1);
    // 63 units fit a result word, 64 do not.
    for (int units : {63, 64}) {
        const std::string word = "abc#" + std::string(units, 'x');
        EXPECT_EQ(
            add_curve_result(&q, h.heap, kvtest::curve_units(word).data(), 2, 10, 1, 2, 0, 0, 0),
            units == 63 ? 1 : 0);
    }
    // A prediction whose length lies outside the range.
    q.low_length = 50;
    EXPECT_EQ(
        add_curve_result(&q, h.heap, kvtest::curve_units("abcd").data(), 3, 10, 1, 2, 1, 0, 0), 0);
    EXPECT_EQ(h.heap->count, 2);
    EXPECT_EQ(wchar_len(h.heap->records[0].key_string) == 3 ||
                  wchar_len(h.heap->records[1].key_string) == 3,
              true);
}

TEST(GesturePinyin, InitialsAbbreviations) {
    struct Case {
        const char* reading;
        int syllables;
        std::vector<std::string> abbreviations;
    } cases[] = {
        {"zhong`guo", 2, {"z`g`", "zh`g`"}},
        {"ni`hao", 2, {"n`h`"}},
        {"shi`chang`jing`ji", 4, {"s`c`j`j`", "sh`ch`j`j`"}},
        {"zhong", 1, {}},
        {"a`b`c`d`e", 5, {}},
    };
    for (const Case& c : cases) {
        vqunicode_t out[CURVE_JIANPIN_ROOM];
        const int n = generate_jianpin(kvtest::curve_units(c.reading).data(), c.syllables, out,
                                       CURVE_JIANPIN_ROOM);
        ASSERT_EQ(n, static_cast<int>(c.abbreviations.size())) << c.reading;
        const vqunicode_t* p = out;
        for (const std::string& a : c.abbreviations) {
            EXPECT_EQ(std::string(p, p + wchar_len(p)), a);
            p += wchar_len(p) + 1;
        }
        if (n > 0) {
            EXPECT_EQ(*p, 0);  // the closing terminator
        }
    }
    // Too little room writes nothing.
    vqunicode_t small[6];
    EXPECT_EQ(generate_jianpin(kvtest::curve_units("zhong`guo").data(), 2, small, 6), 0);
    vqunicode_t first[8];
    EXPECT_EQ(get_first_yin(kvtest::curve_units("zhong`guo").data(), first, 8), 1);
    EXPECT_EQ(std::string(first, first + wchar_len(first)), "zhong");
    EXPECT_EQ(get_first_yin(kvtest::curve_units("zhong").data(), first, 8), 0);
}

}  // namespace
