// Typing bopomofo through the zhuyin module over the image built from terra pinyin spelled by
// the bopomofo schema's rules (first tones marked, as typed), with an empty user image: the
// words are on the first page.
#include <gtest/gtest.h>

#include <algorithm>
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

std::vector<std::u16string> first_page(dictionary_handle* handle, const std::u16string& keys) {
    dictionary_input input = {};
    for (char16_t c : keys) input.input_codes[input.input_codes_size++] = c;
    input.key_callback = one_letter;
    input.request_size = 10;
    chinese_info info = {};
    input.chinese = &info;
    std::vector<result_item> items(10);
    result_page page = {};
    page.items = items.data();
    handle->ops.search(handle, &input, &page);
    std::vector<std::u16string> words;
    for (int i = 0; i < page.count; ++i) words.push_back(kvtest::text_of(items[i].item.word));
    return words;
}

TEST(NcpsRimeTypingTest, TerraWordsTypedInBopomofoAreOnTheFirstPage) {
    const std::string dir = kvtest::rime_zhuyin_data_dir();
    if (dir.empty()) GTEST_SKIP() << "rime data not installed";
    const kvtest::ChineseImageSpec plan = kvtest::terra_zhuyin_spec(dir, true);
    std::vector<uint8_t> rom = kvtest::build_chinese_image(plan).bytes;
    dictionary_file rom_file = kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()),
                                                     VQ_MEMORY_HOST, VQ_RomFile);
    std::vector<uint8_t> usr = kvtest::user_image(kvtest::store_part({}), 4096);
    const std::vector<uint8_t> header = kvtest::image_header("cht.usr", "5.008", "1.0");
    std::copy(header.begin(), header.end(), usr.begin());
    kvtest::RamFile user(kvtest::RamStorage::kHeap, usr);
    user.record()->role = VQ_UsrFile;
    dictionary_ops ops = {};
    ncps_build_ops(&ops);
    dictionary_file* files[] = {&rom_file, user.record()};
    dictionary_handle* handle = ops.initialize(files, 2);
    ASSERT_NE(handle, nullptr);
    handle->ops = ops;
    const kvtest::TerraReadings readings(dir, true);
    const std::pair<std::u16string, const char*> cases[] = {
        {u"你好", "nihao"}, {u"中國", "zhongguo"}, {u"我們", "women"}, {u"沒有", "meiyou"}};
    for (const auto& [word, pinyin] : cases) {
        const std::u16string keys = readings.keys(word, pinyin);
        ASSERT_FALSE(keys.empty()) << pinyin;
        const std::vector<std::u16string> words = first_page(handle, keys);
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end())
            << pinyin << " typed " << kvtest::utf8(keys);
    }
    ops.deinitialize(handle);
}

}  // namespace
