// The pinyin module's test fixture: a main image of a few phrases and readings, empty user
// files, and searches typed as keys that each offer some letters.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dictionary/chinese/ncd_module.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/stroke_image_builder.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace kvtest {

// Each input code names a string of letters: the first is the precise letter, the rest are
// corrections.
struct Keys {
    std::vector<std::string> letters;
};

inline int key_callback(uint32_t code, void* context, key_letters* precise, key_letters* correction,
                        key_letters*) {
    auto* keys = static_cast<Keys*>(context);
    if (code >= keys->letters.size()) return -1;
    const std::string& s = keys->letters[code];
    precise->count = 0;
    correction->count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        key_letters* out = i == 0 ? precise : correction;
        out->letters[out->count++] = static_cast<vqunicode_t>(s[i]);
    }
    return 0;
}

// One search the test fills field by field: a key per letter string, a five-item page and its
// spelling list. It points into itself, so it stays where it was made.
struct SearchRequest {
    explicit SearchRequest(std::vector<std::string> letters) : keys{std::move(letters)} {
        input.input_codes_size = static_cast<uint32_t>(keys.letters.size());
        for (uint32_t i = 0; i < input.input_codes_size; ++i) input.input_codes[i] = i;
        input.key_callback = key_callback;
        input.key_callback_context = &keys;
        input.request_size = 5;
        input.chinese = &info;
        page.items = items.data();
        page.spelling_list = &list;
    }
    SearchRequest(const SearchRequest&) = delete;
    SearchRequest& operator=(const SearchRequest&) = delete;

    void run(dictionary_handle* handle) { ncd_search(handle, &input, &page); }

    Keys keys;
    dictionary_input input = {};
    chinese_info info = {};
    std::vector<result_item> items = std::vector<result_item>(5);
    result_page page = {};
    filter_spelling_list list = {};
};

class NcdModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        spec_ = pinyin_spec(standard_pinyin_syllables());
        auto path = [&](const char* s) { return pinyin_path(spec_.tokens, s); };
        spec_.phrases = {
            {u"\u4F60\u597D", path("ni hao"), 200},     // 你好
            {u"\u4E2D\u570B", path("zhong guo"), 200},  // 中國
            {u"\u6211\u5011", path("wo men"), 200},     // 我們
            {u"\u4F60", path("ni"), 150},               // 你
            {u"\u6211", path("wo"), 150},               // 我
            {u"\u4E2D", path("zhong"), 150},            // 中
            {u"\u4E2D\u570B\u4EBA", path("zhong guo ren"), 120},
            {u"\u540E\u4E3B", path("hou zhu"), 200},  // three words of the key houzhu
            {u"\u539A\u4F4F", path("hou zhu"), 180},
            {u"\u7334\u732A", path("hou zhu"), 160},
            {u"\u4E09\u89D2", path("san jiao"), 200},  // a second-block key
            {u"\u570B\u5BB6", path("guo jia"), 190},   // 國家
            {u"\u627E", path("zhao"), 150},            // 找
        };
        auto reading = [&](const char* s) {
            Reading r{0, 0};
            cut_pinyin_syllable(spec_.tokens, s, &r);
            return r;
        };
        spec_.readings[u'\u4F60'] = {reading("ni")};
        spec_.readings[u'\u597D'] = {reading("hao")};
        spec_.readings[u'\u4E2D'] = {reading("zhong")};
        spec_.readings[u'\u570B'] = {reading("guo")};
        spec_.readings[u'\u6211'] = {reading("wo")};
        spec_.readings[u'\u5011'] = {reading("men")};
        spec_.readings[u'\u4EBA'] = {reading("ren")};
        spec_.readings[u'\u5BB6'] = {reading("jia")};
        spec_.readings[u'\u5417'] = {reading("ma")};
        for (char16_t c : {u'\u4E00', u'\u4E01', u'\u4E03'}) {
            spec_.readings[c] = {reading("yi"), reading("ding"), reading("qi")};
        }
        rom_ = build_chinese_image(spec_).bytes;
        rom_file_ = memory_record(rom_.data(), static_cast<uint32_t>(rom_.size()), VQ_MEMORY_HOST,
                                  VQ_RomFile);
    }

    std::unique_ptr<RamFile> user_file(const std::string& version = "5.008") {
        std::vector<uint8_t> bytes =
            with_image_header(user_image(store_part({}), 4096), "chs.usr", version);
        auto file = std::make_unique<RamFile>(RamStorage::kHeap, bytes);
        file->record()->role = VQ_UsrFile;
        return file;
    }

    dictionary_handle* open(std::vector<dictionary_file*> files) {
        return ncd_initialize(files.data(), static_cast<uint32_t>(files.size()));
    }

    // The main image with a fresh empty user file, which the fixture keeps.
    dictionary_handle* open_with_user() {
        user_ = user_file();
        return open({&rom_file_, user_->record()});
    }

    // Types the letters (one key each, no corrections) and reads the first page.
    std::vector<std::u16string> type(dictionary_handle* handle, const std::string& text,
                                     uint32_t py_options = 0,
                                     std::vector<result_item>* out = nullptr) {
        std::vector<std::string> letters;
        for (char c : text) letters.push_back(std::string(1, c));
        return press(handle, letters, py_options, out);
    }

    // Presses one key per letter string and reads the first page of ten.
    std::vector<std::u16string> press(dictionary_handle* handle,
                                      const std::vector<std::string>& letters,
                                      uint32_t py_options = 0,
                                      std::vector<result_item>* out = nullptr) {
        Keys keys{letters};
        dictionary_input input = {};
        input.input_codes_size = static_cast<uint32_t>(letters.size());
        for (uint32_t i = 0; i < input.input_codes_size; ++i) input.input_codes[i] = i;
        input.key_callback = key_callback;
        input.key_callback_context = &keys;
        input.request_size = 10;
        chinese_ = {};
        chinese_.py_options = py_options;
        for (uint32_t code : strokes_) {
            chinese_.bihua_input_codes[chinese_.bihua_input_codes_size++] = code;
        }
        input.chinese = &chinese_;
        std::vector<result_item> items(10);
        result_page page = {};
        page.items = items.data();
        page.spelling_list = spelling_list_;
        ncd_search(handle, &input, &page);
        cloud_flag_ = page.cloud_flag;
        std::vector<std::u16string> words;
        for (int i = 0; i < page.count; ++i) words.push_back(text_of(items[i].item.word));
        if (out != nullptr) out->assign(items.begin(), items.begin() + page.count);
        return words;
    }

    ChineseImageSpec spec_;
    std::vector<uint8_t> rom_;
    dictionary_file rom_file_;
    std::unique_ptr<RamFile> user_;  // of open_with_user
    chinese_info chinese_;
    std::vector<uint32_t> strokes_;                  // stroke codes typed with the keys
    filter_spelling_list* spelling_list_ = nullptr;  // filled by a search when set
    uint32_t cloud_flag_ = 0;                        // of the last search's page
};

}  // namespace kvtest
