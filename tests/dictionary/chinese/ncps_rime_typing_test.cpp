// Typing bopomofo through the zhuyin module over the image built from terra pinyin spelled by
// the bopomofo schema's rules (first tones marked, as typed), with an empty user image: the
// words are on the first page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "support/chinese/opened_chinese_module.h"
#include "support/chinese/rime_data.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"

namespace {

// The words of the first page.
std::vector<std::u16string> first_words(dictionary_handle* handle, const std::u16string& keys) {
    std::vector<std::u16string> words;
    for (const result_item& item : kvtest::first_page(handle, keys)) {
        words.push_back(kvtest::text_of(item.item.word));
    }
    return words;
}

TEST(NcpsRimeTypingTest, TerraWordsTypedInBopomofoAreOnTheFirstPage) {
    const std::string dir = kvtest::rime_zhuyin_data_dir();
    if (dir.empty()) GTEST_SKIP() << "rime data not installed";
    const kvtest::ChineseImageSpec plan = kvtest::terra_zhuyin_spec(dir, true);
    const kvtest::OpenedChineseModule module(plan, "cht.usr", ncps_build_ops);
    dictionary_handle* handle = module.handle();
    ASSERT_NE(handle, nullptr);
    const kvtest::TerraReadings readings(dir, true);
    const std::pair<std::u16string, const char*> cases[] = {
        {u"你好", "nihao"}, {u"中國", "zhongguo"}, {u"我們", "women"}, {u"沒有", "meiyou"}};
    for (const auto& [word, pinyin] : cases) {
        const std::u16string keys = readings.keys(word, pinyin);
        ASSERT_FALSE(keys.empty()) << pinyin;
        const std::vector<std::u16string> words = first_words(handle, keys);
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end())
            << pinyin << " typed " << kvtest::utf8(keys);
    }
}

}  // namespace
