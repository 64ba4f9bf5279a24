// The pinyin word source over a built pinyin image: readings found by their traces, their
// homophones paged one by one, and the evidence of a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/item_utils.h"
#include "gesture/curve_main_dict.h"
#include "gesture/curve_result.h"
#include "gesture/nerith_curve.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/dictionary/image_fixture.h"
#include "support/gesture/curve_config_builder.h"
#include "support/gesture/curve_index_builder.h"
#include "support/gesture/curve_trace_builder.h"
#include "support/gesture/pinyin_gesture_image.h"

namespace {

constexpr int kManyPhrases = 150;

class PinyinGesture {
public:
    PinyinGesture() {
        kvtest::ChineseImageSpec plan = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
        auto path = [&](const char* s) { return kvtest::pinyin_path(plan.tokens, s); };
        plan.phrases = {{u"\u4E2D", path("zhong"), 200}, {u"\u4E2D\u56FD", path("zhong guo"), 180}};
        for (int i = 0; i < kManyPhrases; ++i)
            plan.phrases.push_back({std::u16string(1, static_cast<char16_t>(0x4E00 + i)),
                                    path("yi"), static_cast<uint8_t>(i)});
        const kvtest::BuiltChineseImage image = kvtest::build_chinese_image(plan);
        gesture_ = std::make_unique<kvtest::PinyinGestureImage>(image.bytes);
        const uint32_t zhongguo = image.nodes.at(path("zhong guo"));
        gesture_->index({{image.nodes.at(path("zhong")), "zhong`"},
                         {zhongguo, "zhong`guo`"},
                         {zhongguo, "z`g`", true},
                         {image.nodes.at(path("yi")), "yi`"}});
    }

    bool ok() const { return gesture_->ok(); }
    const curve_layout* layout() { return owner()->context->current_layout; }
    curve_owner* owner() { return gesture_->owner(); }

    std::vector<result_item> search(const char* traced, uint16_t size,
                                    const chinese_info* chinese = nullptr,
                                    filter_spelling_list* hints = nullptr, uint32_t options = 0) {
        const std::vector<curve_trace_point> trace = kvtest::curve_word_trace(layout(), traced);
        curve_input input{};
        input.points = trace.data();
        input.point_count = static_cast<uint32_t>(trace.size());
        input.request_size = size;
        input.chinese = chinese;
        input.options = options;
        hints_ = hints;
        return run(
            [&](result_page* page) { return nerith_curve_search(owner(), &input, page) == 0; },
            size);
    }
    std::vector<result_item> next(uint16_t size) {
        return run(
            [&](result_page* page) {
                return nerith_curve_retrieve_next_page(owner(), size, page) == 1;
            },
            size);
    }

private:
    template <typename F>
    std::vector<result_item> run(F call, uint16_t size) {
        std::vector<result_item> items(size);
        result_page page{};
        page.items = items.data();
        page.spelling_list = hints_;
        if (!call(&page)) return {};
        items.resize(page.count);
        return items;
    }

    std::unique_ptr<kvtest::PinyinGestureImage> gesture_;
    filter_spelling_list* hints_ = nullptr;
};

std::u16string word_of(const result_item& item) {
    return std::u16string(item.item.word,
                          item.item.word + std::char_traits<char16_t>::length(
                                               reinterpret_cast<const char16_t*>(item.item.word)));
}

TEST(GesturePinyinSource, ZhongguoTraceFindsItsPhrase) {
    PinyinGesture g;
    ASSERT_TRUE(g.ok());
    const std::vector<result_item> page = g.search("zhongguo", 10);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(word_of(page[0]), u"\u4E2D\u56FD");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(page[0].evidence), 11),
              std::u16string(u"zhong\0guo\0\0", 11));
    EXPECT_EQ(page[0].item.priority, convert_pri255_to_pri7(180));
    EXPECT_EQ(page[0].source, g.owner()->handle);
}

// The source keeps what it read of the image from one search to the next: a run of searches
// on one context pages as each search on a fresh one.
TEST(GesturePinyinSource, SearchesInARowPageAsOnAFreshContext) {
    PinyinGesture shared;
    ASSERT_TRUE(shared.ok());
    for (const char* traced : {"zhongguo", "yi", "zg", "zhong", "yi", "zhongguo"}) {
        SCOPED_TRACE(traced);
        PinyinGesture fresh;
        const std::vector<result_item> expected = fresh.search(traced, 30);
        const std::vector<result_item> got = shared.search(traced, 30);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(word_of(got[i]), word_of(expected[i]));
    }
}

TEST(GesturePinyinSource, InitialsTraceFindsThePhraseUnlessAbbreviationsAreOff) {
    PinyinGesture g;
    ASSERT_TRUE(g.ok());
    auto has_zhongguo = [](const std::vector<result_item>& page) {
        return std::any_of(page.begin(), page.end(), [](const result_item& item) {
            return word_of(item) == u"\u4E2D\u56FD";
        });
    };
    const std::vector<result_item> page = g.search("zg", 10);
    ASSERT_TRUE(has_zhongguo(page));
    // The evidence is the phrase's reading, not the abbreviation traced.
    for (const result_item& item : page) {
        if (word_of(item) != u"\u4E2D\u56FD") continue;
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(item.evidence), 11),
                  std::u16string(u"zhong\0guo\0\0", 11));
    }
    EXPECT_FALSE(has_zhongguo(g.search("zg", 10, nullptr, nullptr, CURVE_OPTION_NO_ABBREVIATIONS)));
}

TEST(GesturePinyinSource, ANodeOffersAtMostAHundredPhrases) {
    PinyinGesture g;
    ASSERT_TRUE(g.ok());
    int phrases = 0;
    std::vector<result_item> page = g.search("yi", 30);
    while (!page.empty()) {
        for (const result_item& item : page) {
            const char16_t c = static_cast<char16_t>(item.item.word[0]);
            if (c >= 0x4E00 && c < 0x4E00 + kManyPhrases && item.item.word[1] == 0) ++phrases;
        }
        page = g.next(30);
    }
    EXPECT_EQ(phrases, 100);
}

std::u16string hint(const filter_spelling_list& hints, int i) {
    const vqunicode_t* s = hints.entries[i].spelling;
    return std::u16string(
        s, s + std::char_traits<char16_t>::length(reinterpret_cast<const char16_t*>(s)));
}

TEST(GesturePinyinSource, SyllableHintsFromTheFilterOrTheCandidates) {
    PinyinGesture g;
    ASSERT_TRUE(g.ok());
    filter_spelling_list hints{};
    g.search("zhongguo", 10, nullptr, &hints);
    ASSERT_GE(hints.count, 1);
    EXPECT_EQ(hint(hints, 0), u"zhong");
    EXPECT_EQ(hints.entries[0].exact, 1);
    // A filter string is the only hint.
    chinese_info chinese{};
    const std::u16string filter = u"zhong";
    std::copy(filter.begin(), filter.end(), chinese.filter);
    hints = filter_spelling_list{};
    g.search("zhongguo", 10, &chinese, &hints);
    EXPECT_EQ(hints.count, 1);
    EXPECT_EQ(hint(hints, 0), u"zhong");
    // A filter no first syllable equals leaves no candidate and no hint.
    const std::u16string seven = u"zhongxx";
    std::copy(seven.begin(), seven.end(), chinese.filter);
    hints = filter_spelling_list{};
    EXPECT_TRUE(g.search("zhongguo", 10, &chinese, &hints).empty());
    EXPECT_EQ(hints.count, 0);
}

TEST(GesturePinyinSource, StrokesPastSixteenAreNotShiftedOut) {
    PinyinGesture g;
    ASSERT_TRUE(g.ok());
    chinese_info chinese{};
    chinese.bihua_input_codes_size = 20;
    for (int i = 0; i < 20; ++i) chinese.bihua_input_codes[i] = 0x31D0;
    g.search("zhongguo", 10, &chinese);  // the sanitizer build checks every shift
    EXPECT_EQ(g.owner()->context->main_source->stroke_count, 16);
}

}  // namespace
