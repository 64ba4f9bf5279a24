// Typing pinyin through the module over the luna pinyin image built from the system's rime data
// and an empty user image: the first page, and a commit learned.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "support/chinese/rime_data.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

int one_letter(uint32_t code, void*, key_letters* precise, key_letters* correction,
               key_letters* symbols) {
    precise->count = 1;
    precise->letters[0] = static_cast<vqunicode_t>(code);
    correction->count = 0;
    symbols->count = 0;
    return 0;
}

std::vector<result_item> first_page(dictionary_handle* handle, const std::string& keys) {
    dictionary_input input = {};
    for (char c : keys) input.input_codes[input.input_codes_size++] = static_cast<uint32_t>(c);
    input.key_callback = one_letter;
    input.request_size = 10;
    chinese_info info = {};
    input.chinese = &info;
    std::vector<result_item> items(10);
    result_page page = {};
    page.items = items.data();
    handle->ops.search(handle, &input, &page);
    items.resize(page.count);
    return items;
}

TEST(NcdRimeTypingTest, LunaWordsOnTheFirstPageAndACommitLearned) {
    const std::string dir = kvtest::rime_data_dir();
    if (dir.empty()) GTEST_SKIP() << "rime data not installed";
    std::vector<uint8_t> rom = kvtest::build_chinese_image(kvtest::luna_pinyin_spec(dir)).bytes;
    dictionary_file rom_file = kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()),
                                                     VQ_MEMORY_HOST, VQ_RomFile);
    std::vector<uint8_t> usr = kvtest::user_image(kvtest::store_part({}), 4096);
    std::vector<uint8_t> header = kvtest::image_header("chs.usr", "5.008", "1.0");
    std::copy(header.begin(), header.end(), usr.begin());
    kvtest::RamFile user(kvtest::RamStorage::kHeap, usr);
    user.record()->role = VQ_UsrFile;
    dictionary_ops ops = {};
    ncd_build_ops(&ops);
    dictionary_file* files[] = {&rom_file, user.record()};
    dictionary_handle* handle = ops.initialize(files, 2);
    ASSERT_NE(handle, nullptr);
    handle->ops = ops;
    const std::pair<const char*, std::u16string> cases[] = {
        {"nihao", u"\u4F60\u597D"}, {"zhongguo", u"\u4E2D\u570B"}, {"women", u"\u6211\u5011"}};
    for (const auto& c : cases) {
        std::vector<result_item> items = first_page(handle, c.first);
        std::vector<std::u16string> words;
        for (const result_item& item : items) words.push_back(kvtest::text_of(item.item.word));
        EXPECT_NE(std::find(words.begin(), words.end(), c.second), words.end()) << c.first;
    }
    // Committing a word from outside the image puts it into the user dictionary.
    std::vector<result_item> items = first_page(handle, "nihao");
    ASSERT_FALSE(items.empty());
    word_history history = {};
    history.history_size = 1;
    history.history_items[0] = kvtest::make_item(u"\u4F60\u597D\u5440", 0);
    EXPECT_EQ(ops.after_word_selected(handle, &history), 0);
    EXPECT_EQ(ops.is_user_word(handle, &history.history_items[0]), 1);
    ops.deinitialize(handle);
}

}  // namespace
