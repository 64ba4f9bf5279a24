// Typing pinyin through the module over the luna pinyin image built from the system's rime data
// and an empty user image: the first page, and a commit learned.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "support/chinese/opened_chinese_module.h"
#include "support/chinese/rime_data.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"

namespace {

TEST(NcdRimeTypingTest, LunaWordsOnTheFirstPageAndACommitLearned) {
    const std::string dir = kvtest::rime_data_dir();
    if (dir.empty()) GTEST_SKIP() << "rime data not installed";
    const kvtest::OpenedChineseModule module(kvtest::luna_pinyin_spec(dir), "chs.usr",
                                             ncd_build_ops);
    dictionary_handle* handle = module.handle();
    ASSERT_NE(handle, nullptr);
    const dictionary_ops& ops = module.ops();
    const std::pair<const char*, std::u16string> cases[] = {
        {"nihao", u"\u4F60\u597D"}, {"zhongguo", u"\u4E2D\u570B"}, {"women", u"\u6211\u5011"}};
    for (const auto& c : cases) {
        std::vector<result_item> items = kvtest::first_page(handle, kvtest::utf16(c.first));
        std::vector<std::u16string> words;
        for (const result_item& item : items) words.push_back(kvtest::text_of(item.item.word));
        EXPECT_NE(std::find(words.begin(), words.end(), c.second), words.end()) << c.first;
    }
    // Committing a word from outside the image puts it into the user dictionary.
    std::vector<result_item> items = kvtest::first_page(handle, u"nihao");
    ASSERT_FALSE(items.empty());
    word_history history = {};
    history.history_size = 1;
    history.history_items[0] = kvtest::make_item(u"\u4F60\u597D\u5440", 0);
    EXPECT_EQ(ops.after_word_selected(handle, &history), 0);
    EXPECT_EQ(ops.is_user_word(handle, &history.history_items[0]), 1);
}

}  // namespace
