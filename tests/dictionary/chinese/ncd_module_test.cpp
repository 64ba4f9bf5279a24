#include "dictionary/chinese/ncd_module.h"

#include "dictionary/chinese/ncd_association.h"
#include "dictionary/chinese/ncd_learning.h"
#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_search_guess.h"
#include "dictionary/chinese/ncd_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "dictionary/dictionary_modules.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/class_model_fixture.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"
#include "support/dictionary/ram_image_fixture.h"
#include "support/dictionary/v4_user_fixture.h"
#include "support/trie/western_dictionary_builder.h"

namespace {

using kvtest::RamFile;
using kvtest::RamStorage;
using kvtest::text_of;

// Each input code names a string of letters: the first is the precise letter, the rest are
// corrections.
struct Keys {
    std::vector<std::string> letters;
};

int key_callback(uint32_t code, void* context, key_letters* precise, key_letters* correction,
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

std::vector<uint8_t> with_header(std::vector<uint8_t> bytes, const std::string& name,
                                 const std::string& version, const std::string& data = "1.0") {
    std::vector<uint8_t> header = kvtest::image_header(name, version, data);
    std::copy(header.begin(), header.end(), bytes.begin());
    return bytes;
}

class NcdModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        spec_ = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
        auto path = [&](const char* s) { return kvtest::pinyin_path(spec_.tokens, s); };
        spec_.phrases = {
            {u"\u4F60\u597D", path("ni hao"), 200},        // 你好
            {u"\u4E2D\u570B", path("zhong guo"), 200},     // 中國
            {u"\u6211\u5011", path("wo men"), 200},        // 我們
            {u"\u4F60", path("ni"), 150},                  // 你
            {u"\u6211", path("wo"), 150},                  // 我
            {u"\u4E2D", path("zhong"), 150},               // 中
            {u"\u4E2D\u570B\u4EBA", path("zhong guo ren"), 120},
            {u"\u540E\u4E3B", path("hou zhu"), 200},  // three words of the key houzhu
            {u"\u539A\u4F4F", path("hou zhu"), 180},
            {u"\u7334\u732A", path("hou zhu"), 160},
            {u"\u4E09\u89D2", path("san jiao"), 200},  // a second-block key
            {u"\u570B\u5BB6", path("guo jia"), 190},     // 國家
            {u"\u627E", path("zhao"), 150},              // 找
        };
        auto reading = [&](const char* s) {
            kvtest::Reading r{0, 0};
            kvtest::cut_pinyin_syllable(spec_.tokens, s, &r);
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
        rom_ = kvtest::build_chinese_image(spec_).bytes;
        rom_file_ = kvtest::memory_record(rom_.data(), static_cast<uint32_t>(rom_.size()),
                                          VQ_MEMORY_HOST, VQ_RomFile);
    }

    std::unique_ptr<RamFile> user_file(const std::string& version = "5.008") {
        std::vector<uint8_t> bytes = with_header(
            kvtest::user_image(kvtest::store_part({}), 4096), "chs.usr", version);
        auto file = std::make_unique<RamFile>(RamStorage::kHeap, bytes);
        file->record()->role = VQ_UsrFile;
        return file;
    }

    dictionary_handle* open(std::vector<dictionary_file*> files) {
        return ncd_initialize(files.data(), static_cast<uint32_t>(files.size()));
    }

    // Types the letters (one key each, no corrections) and reads the first page.
    std::vector<std::u16string> type(dictionary_handle* handle, const std::string& text,
                                     uint32_t py_options = 0, std::vector<result_item>* out = nullptr) {
        Keys keys;
        dictionary_input input = {};
        for (char c : text) {
            input.input_codes[input.input_codes_size] = input.input_codes_size;
            keys.letters.push_back(std::string(1, c));
            ++input.input_codes_size;
        }
        return search(handle, &input, &keys, py_options, out);
    }

    std::vector<std::u16string> search(dictionary_handle* handle, dictionary_input* input,
                                       Keys* keys, uint32_t py_options,
                                       std::vector<result_item>* out = nullptr) {
        input->key_callback = key_callback;
        input->key_callback_context = keys;
        input->request_size = 10;
        chinese_ = {};
        chinese_.py_options = py_options;
        for (uint32_t code : strokes_) {
            chinese_.bihua_input_codes[chinese_.bihua_input_codes_size++] = code;
        }
        input->chinese = &chinese_;
        std::vector<result_item> items(10);
        result_page page = {};
        page.items = items.data();
        page.spelling_list = spelling_list_;
        ncd_search(handle, input, &page);
        cloud_flag_ = page.cloud_flag;
        std::vector<std::u16string> words;
        for (int i = 0; i < page.count; ++i) words.push_back(text_of(items[i].item.word));
        if (out != nullptr) out->assign(items.begin(), items.begin() + page.count);
        return words;
    }

    kvtest::ChineseImageSpec spec_;
    std::vector<uint8_t> rom_;
    dictionary_file rom_file_;
    chinese_info chinese_;
    std::vector<uint32_t> strokes_;                   // stroke codes typed with the keys
    filter_spelling_list* spelling_list_ = nullptr;  // filled by a search when set
    uint32_t cloud_flag_ = 0;                         // of the last search's page
};

TEST_F(NcdModuleTest, OpensOnlyWithTheMainImage) {
    std::unique_ptr<RamFile> user = user_file();
    EXPECT_EQ(open({user->record()}), nullptr);
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->dictionary_type, VQ_DICTIONARY_TYPE_PINYIN);
    EXPECT_NE(ncd_state(handle)->user, nullptr);
    EXPECT_EQ(ncd_deinitialize(handle), 0);
    EXPECT_EQ(ncd_deinitialize(nullptr), 0);
}

TEST_F(NcdModuleTest, SchemeFileAndGestureImages) {
    std::string bad = "zeroshengmu=o\nzh\n";
    std::vector<uint8_t> bad_bytes(bad.begin(), bad.end());
    dictionary_file scheme = kvtest::memory_record(
        bad_bytes.data(), static_cast<uint32_t>(bad_bytes.size()), VQ_MEMORY_HOST,
        VQ_SchemeTextFile);
    EXPECT_EQ(open({&rom_file_, &scheme}), nullptr);
    dictionary_handle* plain = open({&rom_file_});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ncd_state(plain)->scheme.zero_char, 'o');
    ncd_deinitialize(plain);

    std::vector<uint8_t> gesture = kvtest::image_bytes(
        kvtest::image_header("gi.rom", "5.008", "9.9"), std::vector<uint8_t>(16, 0));
    dictionary_file index = kvtest::memory_record(
        gesture.data(), static_cast<uint32_t>(gesture.size()), VQ_MEMORY_HOST,
        VQ_GestureIndexFile);
    dictionary_handle* one = open({&rom_file_, &index});
    EXPECT_NE(one, nullptr);
    ncd_deinitialize(one);
    // Both gesture images of another data version than the main image.
    dictionary_file config = index;
    config.role = VQ_GestureConfigFile;
    EXPECT_EQ(open({&rom_file_, &index, &config}), nullptr);
}

TEST_F(NcdModuleTest, OnlyAnExactOldVersionIsUpgraded) {
    std::vector<uint8_t> old = kvtest::old_user_image({});
    RamFile upgraded(RamStorage::kHeap, old);
    upgraded.record()->role = VQ_UsrFile;
    EXPECT_EQ(ncd_check_image_match(1, upgraded.record()), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(upgraded.contents().data()), 7), "usr.chs");
    for (const char* version : {"", "5.00"}) {
        std::vector<uint8_t> bytes = old;
        std::vector<uint8_t> header = kvtest::image_header("usr.chs", version, "20110101");
        std::copy(header.begin(), header.end(), bytes.begin());
        RamFile damaged(RamStorage::kHeap, bytes);
        damaged.record()->role = VQ_UsrFile;
        EXPECT_EQ(ncd_check_image_match(1, damaged.record()), 0) << version;
        EXPECT_EQ(damaged.contents(), bytes) << version;  // not rewritten
    }
    // Main images: exactly 5.008 or 5.009.
    std::vector<uint8_t> rom = with_header(rom_, "py.rom", "5.007");
    dictionary_file file = kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()),
                                                 VQ_MEMORY_HOST, VQ_RomFile);
    EXPECT_EQ(ncd_check_image_match(1, &file), 0);
    EXPECT_EQ(ncd_check_image_match(1, &rom_file_), 1);
}

TEST_F(NcdModuleTest, SecondaryDictionaryAndPriorities) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    dictionary_handle western = {};
    western.dictionary_type = VQ_DICTIONARY_TYPE_WESTERN;
    dictionary_handle other = western;
    EXPECT_EQ(ncd_attach_secondary_dictionary(handle, handle), -1);
    EXPECT_EQ(ncd_attach_secondary_dictionary(handle, &western), 0);
    EXPECT_EQ(ncd_attach_secondary_dictionary(handle, &western), -2);
    EXPECT_EQ(ncd_attach_secondary_dictionary(handle, &other), -3);
    EXPECT_EQ(ncd_detach_secondary_dictionary(handle, &other), -1);
    EXPECT_EQ(ncd_detach_secondary_dictionary(handle, &western), 0);

    const dictionary_module* module = vq_find_module(VQ_DICTIONARY_TYPE_PINYIN);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->set_subdictionary_priority(handle, -4, 0x1FF), 0);
    const ncd_module_state* state = ncd_state(handle);
    EXPECT_EQ(state->priorities[3], 0xFF);
    EXPECT_EQ(state->priorities[0] | state->priorities[1] | state->priorities[2], 0);
    EXPECT_EQ(module->set_subdictionary_priority(handle, 0, 1), -1);  // no cells
    EXPECT_EQ(module->set_subdictionary_priority(handle, -5, 1), -1);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, TheModuleRowOpensThroughTheTable) {
    const dictionary_module* module = vq_find_module(VQ_DICTIONARY_TYPE_PINYIN);
    ASSERT_NE(module, nullptr);
    dictionary_file* files[] = {&rom_file_};
    dictionary_handle* handle = vq_open_dictionary(module, files, 1);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->ops.get_dictionary_version(handle), 38310);
    char version[6];
    EXPECT_EQ(handle->ops.get_support_struct_version(1, version), 0);
    EXPECT_STREQ(version, "5.008");
    EXPECT_EQ(handle->ops.deinitialize(handle), 0);
}

TEST_F(NcdModuleTest, BatchAddCountsTheNewWords) {
    std::unique_ptr<RamFile> user = user_file();
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    candidate_item items[3] = {kvtest::make_item(u"\u4F60\u6211"),
                               kvtest::make_item(u"\u6211\u4E2D"),
                               kvtest::make_item(u"\u4E2D\u4EBA")};
    EXPECT_EQ(ncd_add_word(handle, &items[1], nullptr), 0);
    EXPECT_EQ(ncd_add_word(handle, &items[1], nullptr), 1);
    EXPECT_EQ(ncd_batch_add_word(handle, items, nullptr, 3), 2);
    EXPECT_EQ(ncd_batch_add_word(handle, items, nullptr, 0), 0);
    dictionary_ops ops = {};
    ncd_build_ops(&ops);
    std::vector<result_item> dumped(5);
    result_page page = {};
    page.items = dumped.data();
    EXPECT_EQ(ops.dump(handle, 5, &page), 0);
    EXPECT_EQ(page.count, 3);
    dictionary_handle* plain = open({&rom_file_});
    EXPECT_EQ(ops.dump(plain, 5, &page), -1);  // no user dictionary
    EXPECT_EQ(ops.import(plain, &rom_file_), -1);
    ncd_deinitialize(plain);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, TypedPinyinShowsItsWordsFirst) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    const std::pair<const char*, std::u16string> cases[] = {
        {"nihao", u"\u4F60\u597D"}, {"zhongguo", u"\u4E2D\u570B"}, {"women", u"\u6211\u5011"}};
    for (const auto& c : cases) {
        std::vector<result_item> items;
        std::vector<std::u16string> words = type(handle, c.first, 0, &items);
        ASSERT_FALSE(words.empty()) << c.first;
        EXPECT_EQ(words[0], c.second) << c.first;
        EXPECT_EQ(items[0].source, handle);
        EXPECT_EQ(items[0].item.tag & 0xFFFF, 2u);
        EXPECT_EQ(items[0].item.tag & 0xF000000, 0x1000000u);  // whole match
        EXPECT_EQ(items[0].item.idx >> 24, 2u);                // two characters
        EXPECT_EQ(items[0].evidence_count, strlen(c.first));
    }
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, SpellingListOffersTheFirstSyllables) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    Keys keys{{"z", "h", "o", "n", "g"}};
    dictionary_input input = {};
    input.input_codes_size = 5;
    for (uint32_t i = 0; i < 5; ++i) input.input_codes[i] = i;
    input.key_callback = key_callback;
    input.key_callback_context = &keys;
    input.request_size = 5;
    chinese_info info = {};
    input.chinese = &info;
    std::vector<result_item> items(5);
    result_page page = {};
    page.items = items.data();
    filter_spelling_list list = {};
    page.spelling_list = &list;
    ncd_search(handle, &input, &page);
    ASSERT_GE(list.count, 1);
    bool zhong = false;
    for (int i = 0; i < list.count; ++i) {
        if (text_of(list.entries[i].spelling) == u"zhong") zhong = list.entries[i].exact == 1;
        if (i > 0) {
            EXPECT_LT(text_of(list.entries[i - 1].spelling), text_of(list.entries[i].spelling));
        }
    }
    EXPECT_TRUE(zhong);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, InputNoPhraseCoversIsGuessed) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    std::vector<result_item> items;
    std::vector<std::u16string> words = type(handle, "nihaozhongguo", 0, &items);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], u"\u4F60\u597D\u4E2D\u570B");
    EXPECT_EQ(items[0].item.tag, 1u);
    // Bit 23 drops the guess with the longer words.
    words = type(handle, "nihaozhongguo", 1u << 23);
    for (const auto& w : words) EXPECT_EQ(w.size(), 1u);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, LengthOptionsDropWords) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    std::vector<std::u16string> all = type(handle, "zhongguo");
    ASSERT_FALSE(all.empty());
    bool single = false, longer = false;
    for (const auto& w : all) (w.size() == 1 ? single : longer) = true;
    ASSERT_TRUE(single && longer);
    for (const auto& w : type(handle, "zhongguo", 1u << 22)) EXPECT_GE(w.size(), 2u);
    for (const auto& w : type(handle, "zhongguo", 1u << 23)) EXPECT_EQ(w.size(), 1u);
    ncd_deinitialize(handle);
}

// Key classes: each case lists the letters every key offers.
TEST_F(NcdModuleTest, KeysChooseTheAutomaton) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    ncd_module_state* state = ncd_state(handle);
    struct Case {
        std::vector<std::string> keys;
        const ncd_automaton* automaton;
        std::vector<uint32_t> letters;
    } cases[] = {
        {{"abc", "def"}, &state->image.dfa9, {'2', '3'}},
        {{"n", "i"}, &state->image.dfa26, {'n', 'i'}},
        {{"n", "ghi", "i"}, &state->image.dfa_26_v, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Keys keys{c.keys};
        dictionary_input input = {};
        input.input_codes_size = static_cast<uint32_t>(c.keys.size());
        for (uint32_t i = 0; i < input.input_codes_size; ++i) input.input_codes[i] = i;
        search(handle, &input, &keys, 0);
        EXPECT_EQ(state->automaton, c.automaton);
        EXPECT_EQ(std::vector<uint32_t>(state->letters, state->letters + c.letters.size()),
                  c.letters);
        EXPECT_EQ(state->main_search, 1u);
    }
    // Six distinct letters on one key: no main search; in double pinyin an empty page.
    Keys six{{"abcdef", "i"}};
    dictionary_input input = {};
    input.input_codes_size = 2;
    input.input_codes[1] = 1;
    search(handle, &input, &six, 0);
    EXPECT_EQ(state->main_search, 0u);
    EXPECT_TRUE(search(handle, &input, &six, 1u << 26).empty());
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, FilterCoversTheFirstKeysAndHostInputIsBounded) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    ncd_module_state* state = ncd_state(handle);
    Keys keys{{"z", "h", "o", "n", "g", "g", "u", "o"}};
    dictionary_input input = {};
    input.input_codes_size = 8;
    for (uint32_t i = 0; i < 8; ++i) input.input_codes[i] = i;
    input.key_callback = key_callback;
    input.key_callback_context = &keys;
    input.request_size = 5;
    chinese_info info = {};
    const char* filter = "zhong";
    for (int i = 0; i < 5; ++i) info.filter[i] = static_cast<vqunicode_t>(filter[i]);
    input.chinese = &info;
    std::vector<result_item> items(5);
    result_page page = {};
    page.items = items.data();
    filter_spelling_list list = {};
    page.spelling_list = &list;
    ncd_search(handle, &input, &page);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(text_of(list.entries[0].spelling), u"zhong");
    EXPECT_EQ(list.entries[0].exact, 1);
    EXPECT_EQ(text_of(items[0].item.word), u"\u4E2D\u570B");
    EXPECT_EQ(state->filter_length, 5);
    EXPECT_EQ(state->stored_filter_length, 6);
    EXPECT_EQ(state->key_positions, 3);
    EXPECT_EQ(state->total_length, 9);
    EXPECT_EQ(state->typed_letters[0], 'z');
    // A filter longer than the input is refused; so is an oversized input count.
    input.input_codes_size = 4;
    ncd_search(handle, &input, &page);
    EXPECT_EQ(state->main_search, 0u);
    input.input_codes_size = 64;
    page.count = 7;
    ncd_search(handle, &input, &page);
    EXPECT_EQ(page.count, 0);
    // Bit 20 lifts the result-search limits.
    input.input_codes_size = 8;
    info.filter[0] = 0;
    info.py_options = 1u << 20;
    ncd_search(handle, &input, &page);
    EXPECT_EQ(state->search.result_limit, 0x7fffffff);
    info.py_options = 0;
    ncd_search(handle, &input, &page);
    EXPECT_EQ(state->search.result_limit, 200);
    EXPECT_EQ(state->search.node_limit, 20);
    ncd_deinitialize(handle);
}

word_history history_of(const std::vector<candidate_item>& newest_first) {
    word_history history = {};
    for (const candidate_item& item : newest_first) {
        history.history_items[history.history_size++] = item;
    }
    return history;
}

int collect_follower(void* context, uint32_t id) {
    static_cast<std::vector<uint32_t>*>(context)->push_back(id);
    return 1;
}

TEST_F(NcdModuleTest, CommittedWordsAreLearnedOnce) {
    std::unique_ptr<RamFile> user = user_file();
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    ncd_module_state* state = ncd_state(handle);
    candidate_item image_word = kvtest::make_item(u"\u4F60\u597D", 2);
    word_history history = history_of({image_word});
    dictionary_ops ops = {};
    ncd_build_ops(&ops);
    EXPECT_EQ(ops.after_word_selected(handle, &history), 0);
    EXPECT_EQ(ops.after_word_selected(handle, &history), 0);
    EXPECT_EQ(state->user->count, 1u);
    history = history_of({kvtest::make_item(u"\u4E2D\u4EBA", 1)});
    EXPECT_EQ(ops.after_word_selected(handle, &history), 0);
    EXPECT_EQ(state->user->count, 1u);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, LearnedTextLinksOnlyNeighbouringKnownWords) {
    std::unique_ptr<RamFile> user = user_file();
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    ncd_module_state* state = ncd_state(handle);
    // 你好 中國 我們, an unknown character, 中
    const std::u16string text = u"\u4F60\u597D\u4E2D\u570B\u6211\u5011\u9F98\u4E2D";
    EXPECT_EQ(ncd_dict_learn_text(state, reinterpret_cast<const vqunicode_t*>(text.data()),
                                  static_cast<int32_t>(text.size()), 0),
              0);
    auto id = [&](const std::u16string& w) {
        candidate_item item = kvtest::make_item(w, 2);
        return ncd_dict_learn_word_id(state, &item, 0);
    };
    auto followers = [&](const std::u16string& w) {
        std::vector<uint32_t> out;
        nerith_adaptive_learning_search(&state->learning, -1, id(w), 10, 0, collect_follower,
                                        &out);
        return out;
    };
    EXPECT_EQ(followers(u"\u4F60\u597D"), std::vector<uint32_t>{static_cast<uint32_t>(id(u"\u4E2D\u570B"))});
    EXPECT_EQ(followers(u"\u4E2D\u570B"), std::vector<uint32_t>{static_cast<uint32_t>(id(u"\u6211\u5011"))});
    EXPECT_TRUE(followers(u"\u6211\u5011").empty());
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, PriorityModes) {
    std::unique_ptr<RamFile> user = user_file();
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    ncd_module_state* state = ncd_state(handle);
    candidate_item word = kvtest::make_item(u"\u4E2D\u4EBA", 3);
    auto priority = [&]() {
        int32_t b = NCUD_contains(&state->user_context, state->user, &word, 0, 1, 0);
        return b < 0 ? -1 : static_cast<int>(get_lemma_priority(state->user, b, NCUD_INDEX_B));
    };
    EXPECT_EQ(ncd_dict_adjust_priority(state, &word, 1, 9, 0), 0);  // added, then set
    EXPECT_EQ(priority(), 255);
    EXPECT_EQ(ncd_dict_adjust_priority(state, &word, 2, -8, 0), 0);
    EXPECT_EQ(priority(), 0);
    int32_t b = NCUD_contains(&state->user_context, state->user, &word, 0, 1, 0);
    ASSERT_EQ(ncud_set_priority(state->user, b, NCUD_INDEX_B, 300), 0);
    EXPECT_EQ(ncd_dict_adjust_priority(state, &word, 1, 9, 0), 0);
    EXPECT_EQ(priority(), 300);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, SeveralReadingsAddAtMostSixWords) {
    std::unique_ptr<RamFile> user = user_file();
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    candidate_item word = kvtest::make_item(u"\u4E00\u4E01\u4E03", 4);
    EXPECT_EQ(ncd_add_word(handle, &word, nullptr), 0);
    EXPECT_EQ(ncd_state(handle)->user->count, 6u);
    // Longer than a lemma can be: refused at once.
    candidate_item longer = kvtest::make_item(std::u16string(11, u'\u4E00'), 4);
    EXPECT_EQ(ncd_add_word(handle, &longer, nullptr), -1);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, KeyWordRowsComeAtTheirPlace) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    // houzhu is a kind-3 row: third behind two words of the stream.
    std::vector<result_item> items;
    std::vector<std::u16string> words = type(handle, "houzhu", 0, &items);
    ASSERT_GE(words.size(), 4u);
    EXPECT_EQ(words[0], u"\u540E\u4E3B");
    EXPECT_EQ(words[2], u"hold\u4F4F");
    EXPECT_EQ(items[2].item.tag, 8u);
    EXPECT_EQ(text_of(items[2].evidence), u"houzhu");
    // aazhi is of kind 2, but no word precedes it: it comes first when the stream is dry.
    words = type(handle, "aazhi");
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], u"AA\u5236");
    // A complete word naming a pictograph brings it only with bit 25.
    words = type(handle, "sanjiao");
    EXPECT_EQ(std::count(words.begin(), words.end(), u"\uE23A"), 0);
    words = type(handle, "sanjiao", 1u << 25);
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], u"\u4E09\u89D2");
    EXPECT_EQ(words[1], u"\uE23A");
    // A source holds five rows at most.
    ncd_module_state* state = ncd_state(handle);
    ncd_key_word_reset(&state->key_word_bound);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ncd_add_index_to_enum_iter(state, &state->key_words.rows[i], 1), 0);
    }
    EXPECT_EQ(ncd_add_index_to_enum_iter(state, &state->key_words.rows[5], 1), -1);
    for (int i = 1; i < 5; ++i) {
        EXPECT_LE(state->key_word_bound.rows[i - 1]->kind, state->key_word_bound.rows[i]->kind);
    }
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, SymbolsFollowASentenceFinalParticle) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    ncd_module_state* state = ncd_state(handle);
    const vqunicode_t outside[] = {0x4F60};
    ncd_search_symbol_results(state, outside, 1);
    EXPECT_EQ(state->symbols.kind, 0u);
    const vqunicode_t particle[] = {0x4F60, 0x5417};
    ncd_search_symbol_results(state, particle, 2);
    ncd_search_symbol_results(state, outside, 1);  // the first hit stays
    ASSERT_EQ(state->symbols.kind, NCD_UNIT_SYMBOL);
    state->merge = ncd_merge_iter_init(NCD_MERGE_ASSOCIATION, 0, 4, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(ncd_merge_iter_add_symbol_results(state, state->merge), 0);
    std::vector<result_item> items(4);
    result_page page = {};
    page.items = items.data();
    ncd_retrieve_next_page(handle, 4, &page);
    ASSERT_EQ(page.count, 2);
    EXPECT_EQ(items[0].item.word[0], 0xFF1F);
    EXPECT_EQ(items[1].item.word[0], 0xFF01);
    EXPECT_EQ(items[0].item.tag, 5u);
    ncd_deinitialize(handle);
}

std::vector<std::u16string> associate(dictionary_handle* handle,
                                      const std::vector<std::u16string>& newest_first) {
    std::vector<candidate_item> items;
    for (const auto& w : newest_first) items.push_back(kvtest::make_item(w, 2));
    word_history history = history_of(items);
    std::vector<result_item> out(20);
    result_page page = {};
    page.items = out.data();
    EXPECT_EQ(ncd_search_association(handle, &history, 20, &page), 0);
    std::vector<std::u16string> words;
    for (int i = 0; i < page.count; ++i) words.push_back(text_of(out[i].item.word));
    return words;
}

TEST_F(NcdModuleTest, AssociationSearchesTheSuffixesOfTheNewestWord) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    // 我中國: contexts 我中國, 中國 (continued by 人) and 國 (continued by 家).
    std::vector<std::u16string> words = associate(handle, {u"\u6211\u4E2D\u570B"});
    EXPECT_EQ(ncd_state(handle)->result_count, 2);
    EXPECT_NE(std::find(words.begin(), words.end(), u"\u4EBA"), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), u"\u5BB6"), words.end());
    // Sixteen characters: nothing is searched.
    EXPECT_TRUE(associate(handle, {std::u16string(16, u'\u570B')}).empty());
    // Two words of eight: 16 exceeds the context, so only the newest's suffixes count.
    std::u16string eight = std::u16string(7, u'\u6211') + u"\u570B";
    std::u16string older = std::u16string(7, u'\u6211') + u"\u4E2D";
    EXPECT_EQ(associate(handle, {eight, older}), associate(handle, {eight}));
    // A context ending in a particle offers its symbols first.
    words = associate(handle, {u"\u570B\u5417"});
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], u"\uFF1F");
    EXPECT_EQ(words[1], u"\uFF01");
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, NextPhraseOffersLearnedFollowers) {
    std::unique_ptr<RamFile> user = user_file();
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    std::vector<result_item> out(5);
    result_page page = {};
    page.items = out.data();
    page.count = 3;
    word_history empty = {};
    EXPECT_EQ(ncd_next_phrase(handle, &empty, 0, 5, &page), 0);
    EXPECT_EQ(page.count, 3);  // no paging happened
    word_history history = history_of({kvtest::make_item(u"\u4E2D\u570B", 2),
                                       kvtest::make_item(u"\u4F60\u597D", 2)});
    dictionary_ops ops = {};
    ncd_build_ops(&ops);
    ops.after_word_selected(handle, &history);
    word_history latest = history_of({kvtest::make_item(u"\u4F60\u597D", 2)});
    EXPECT_EQ(ncd_next_phrase(handle, &latest, 0, 5, &page), 1);
    ASSERT_EQ(page.count, 1);
    EXPECT_EQ(text_of(out[0].item.word), u"\u4E2D\u570B");
    EXPECT_EQ(out[0].item.tag, 9u);
    // A follower id naming no lemma inside the store is refused.
    EXPECT_EQ(ncd_add_adaptive_learning_results(ncd_state(handle), NCUD_LEMMA_HANDLE | 0xFFFFF0),
              -1);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, LatinWordsComeFromTheAttachedWesternDictionary) {
    kvtest::WesternDictionary western(
        kvtest::build_western_files({{"hello", 200}, {"help", 150}, {"world", 100}}), false);
    dictionary_handle* secondary = western.open();
    ASSERT_NE(secondary, nullptr);
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(ncd_attach_secondary_dictionary(handle, secondary), 0);
    std::vector<result_item> items;
    std::vector<std::u16string> words = type(handle, "help", 0, &items);
    auto at = std::find(words.begin(), words.end(), u"help");
    ASSERT_NE(at, words.end());
    const result_item& item = items[static_cast<size_t>(at - words.begin())];
    EXPECT_EQ(item.source, secondary);
    EXPECT_EQ(text_of(item.evidence), u"help");
    // Bits 22 and 23 drop mixed-language words.
    for (uint32_t bit : {22u, 23u}) {
        words = type(handle, "help", 1u << bit);
        EXPECT_EQ(std::find(words.begin(), words.end(), u"help"), words.end()) << bit;
    }
    ncd_deinitialize(handle);
    western.close();
}

// Version-4 user files reach the user dictionary through the module table's pinyin row.
class NcdV4ImportTest : public NcdModuleTest {
protected:
    void SetUp() override {
        NcdModuleTest::SetUp();
        user_ = user_file();
        std::vector<dictionary_file*> files = {&rom_file_, user_->record()};
        handle_ = VQ_ChineseInitializeDictionary(VQ_DICTIONARY_TYPE_PINYIN, files.data(), 2);
        ASSERT_NE(handle_, nullptr);
    }
    void TearDown() override { VQ_DeinitializeDictionary(handle_); }

    int import(const std::vector<uint8_t>& tree) {
        kvtest::MemoryHostFile host(tree, 1);
        dictionary_file file = kvtest::stream_record(&host, VQ_UsrFile);
        file.size = static_cast<uint32_t>(tree.size());
        return VQ_ImportV4UserDictionary(handle_, &file);
    }

    // The lemma's tag and codes, or tag -1 when the user dictionary lacks the word.
    std::pair<int, std::vector<uint8_t>> lemma(const std::u16string& word) {
        ncd_module_state* state = ncd_state(handle_);
        candidate_item item = kvtest::make_item(word, 0);
        const int32_t at = NCUD_contains(ncd_user_context(state, 0), state->user, &item, 0,
                                         NCUD_INDEX_A, 0);
        if (at < 0) return {-1, {}};
        const uint8_t* record = ncud_lemma_a(state->user, at);
        const uint8_t* codes = record + NCUD_LEMMA_HEAD;
        return {static_cast<int>(get_lemma_tag(state->user, static_cast<uint32_t>(at),
                                               NCUD_INDEX_A)),
                std::vector<uint8_t>(codes, codes + 2 * word.size())};
    }

    std::vector<uint8_t> codes(const std::vector<const char*>& syllables) {
        std::vector<uint8_t> out;
        for (const char* s : syllables) {
            kvtest::Reading r{0, 0};
            kvtest::cut_pinyin_syllable(spec_.tokens, s, &r);
            out.push_back(r.first);
            out.push_back(r.second);
        }
        return out;
    }

    std::unique_ptr<RamFile> user_;
    dictionary_handle* handle_ = nullptr;
};

TEST_F(NcdV4ImportTest, TreeWordsBecomeUserWordsOfTheirFirstReadings) {
    // 一 reads yi, ding and qi: the first reading gives its codes.
    kvtest::V4Node two{{u"\u4F60\u597D", u"\u4E2D\u570B"}, {kvtest::V4Node{{u"\u4E2D\u570B\u4EBA"}, {}}}};
    kvtest::V4Node one{{u"\u4E00", u"\u6211"}, {two}};
    EXPECT_EQ(import(kvtest::v4_chinese_tree(kvtest::V4Node{{}, {one}})), 0);
    const std::pair<std::u16string, std::vector<const char*>> expected[] = {
        {u"\u4E00", {"yi"}},
        {u"\u6211", {"wo"}},
        {u"\u4F60\u597D", {"ni", "hao"}},
        {u"\u4E2D\u570B", {"zhong", "guo"}},
        {u"\u4E2D\u570B\u4EBA", {"zhong", "guo", "ren"}},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(lemma(e.first), std::make_pair(3, codes(e.second))) << kvtest::utf8(e.first);
    }
}

TEST_F(NcdV4ImportTest, SizeFieldOneTooLargeImportsNothing) {
    std::vector<uint8_t> tree =
        kvtest::v4_chinese_tree(kvtest::V4Node{{}, {kvtest::V4Node{{u"\u6211"}, {}}}});
    kvtest::put_u32_at(&tree, 0, static_cast<uint32_t>(tree.size()) + 1);
    EXPECT_EQ(import(tree), -1);
    EXPECT_EQ(lemma(u"\u6211").first, -1);
}

TEST_F(NcdV4ImportTest, LatinLetterStopsTheImportEarlierWordsKept) {
    kvtest::V4Node two{{u"\u4E2Da", u"\u6211\u5011"}, {}};
    kvtest::V4Node one{{u"\u4F60", u"\u597D"}, {two}};
    EXPECT_EQ(import(kvtest::v4_chinese_tree(kvtest::V4Node{{}, {one}})), -1);
    EXPECT_EQ(lemma(u"\u4F60").first, 3);
    EXPECT_EQ(lemma(u"\u597D").first, 3);
    EXPECT_EQ(lemma(u"\u6211\u5011").first, -1);
}

TEST_F(NcdModuleTest, CloudIsAskedUnlessAWordCoversTheKeys) {
    std::unique_ptr<RamFile> user = user_file();
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    auto cloud_flag_after = [&](const char* letters) {
        type(handle, letters);
        return cloud_flag_;
    };
    // No phrase of the image spells nihaoma to its end.
    EXPECT_EQ(cloud_flag_after("nihaoma"), 1u);
    candidate_item word = kvtest::make_item(u"\u4F60\u597D\u5417", 3);  // 你好嗎
    ASSERT_EQ(ncd_add_word(handle, &word, nullptr), 0);
    EXPECT_EQ(cloud_flag_after("nihaoma"), 0u);
    EXPECT_EQ(cloud_flag_after("nihao"), 0u);
    // A stroke filter always asks, for the image and the user words alike.
    strokes_ = {0x31D0};
    EXPECT_EQ(cloud_flag_after("nihaoma"), 1u);
    EXPECT_EQ(cloud_flag_after("nihao"), 1u);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, AssociationConsultsTheFirstThreeCells) {
    // Five cells, each continuing 中國 with a character of its own.
    const std::u16string own = u"\u7532\u4E59\u4E19\u4E01\u620A";
    std::vector<std::unique_ptr<RamFile>> cells;
    std::vector<dictionary_file*> files = {&rom_file_};
    for (size_t i = 0; i < own.size(); ++i) {
        kvtest::LemmaSpec lemma{u"\u4E2D\u570B" + own.substr(i, 1),
                                kvtest::pinyin_path(spec_.tokens, "zhong guo ren")};
        std::vector<uint8_t> bytes =
            with_header(kvtest::user_image(kvtest::store_part({lemma})),
                        "chs.00" + std::to_string(i + 1), "5.008");
        cells.push_back(std::make_unique<RamFile>(RamStorage::kHeap, bytes));
        cells.back()->record()->role = VQ_CellFile;
        files.push_back(cells.back()->record());
    }
    dictionary_handle* handle = open(files);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(ncd_state(handle)->cell_count, 5);
    std::vector<std::u16string> words = associate(handle, {u"\u4E2D\u570B"});
    for (size_t i = 0; i < own.size(); ++i) {
        // A cell lemma is offered whole.
        const std::u16string lemma = u"\u4E2D\u570B" + own.substr(i, 1);
        const bool offered = std::find(words.begin(), words.end(), lemma) != words.end();
        EXPECT_EQ(offered, i < 3) << "cell " << i + 1;
    }
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, ABigramImageGuessesByTheClassModel) {
    // nihaohouzhu: no phrase covers it. The span guess takes the best-priority words, 后主;
    // the class model makes 猴豬 the likelier follower of 你好.
    const std::u16string first_half = u"\u4F60\u597D";
    dictionary_handle* spans = open({&rom_file_});
    ASSERT_NE(spans, nullptr);
    std::vector<std::u16string> words = type(spans, "nihaohouzhu");
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], first_half + u"\u540E\u4E3B");
    EXPECT_EQ(ncd_state(spans)->guess_context, NCD_GUESS_CONTEXT_SPANS);
    ncd_deinitialize(spans);

    const kvtest::BuiltChineseImage built = kvtest::build_chinese_image(spec_);
    auto node = [&](const char* s) { return built.nodes.at(kvtest::pinyin_path(spec_.tokens, s)); };
    kvtest::ClassModelSpec model;
    model.ids[node("ni hao")] = {kvtest::class_id(10)};
    model.ids[node("hou zhu")] = {kvtest::class_id(20), kvtest::class_id(21),
                                  kvtest::class_id(22)};
    model.pairs.push_back(std::make_tuple(22u, 10u, 10u));  // 猴豬 after 你好
    std::vector<uint8_t> bigram = kvtest::build_bigram_image(kvtest::class_model_plan(model));
    dictionary_file bigram_file = kvtest::memory_record(
        bigram.data(), static_cast<uint32_t>(bigram.size()), VQ_MEMORY_HOST, VQ_BigramFile);
    dictionary_handle* classes = open({&rom_file_, &bigram_file});
    ASSERT_NE(classes, nullptr);
    words = type(classes, "nihaohouzhu");
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], first_half + u"\u7334\u732A");
    EXPECT_EQ(ncd_state(classes)->guess_context, NCD_GUESS_CONTEXT_NGRAM);
    // A phrase covering the keys: the guess is made for the context scores but not shown.
    words = type(classes, "nihao");
    ASSERT_NE(ncd_state(classes)->guess, nullptr);
    EXPECT_EQ(ncd_state(classes)->guess->state, static_cast<uint32_t>(NCD_GUESS_STATE_COVERED));
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], first_half);
    ncd_deinitialize(classes);
}

TEST_F(NcdModuleTest, UserWordsJoinTheSpanGuess) {
    // 人我 is no image phrase: only the user word spans renwo.
    candidate_item word = kvtest::make_item(u"\u4EBA\u6211", 3);
    std::unique_ptr<RamFile> user = user_file();
    dictionary_handle* handle = open({&rom_file_, user->record()});
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(ncd_add_word(handle, &word, nullptr), 0);
    std::vector<std::u16string> words = type(handle, "nihaorenwo");
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0], u"\u4F60\u597D\u4EBA\u6211");
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, OneKeyOffersItsLettersForLatinWords) {
    kvtest::WesternDictionary western(kvtest::build_western_files({{"hello", 200}}), false);
    dictionary_handle* secondary = western.open();
    ASSERT_NE(secondary, nullptr);
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    // A key without a typed letter ('1' is no key letter) offering h and v: h is a syllable
    // piece of the image, v none.
    const std::pair<std::u16string, int> h{u"h", 1}, v{u"v", 1};
    // The spelling list after one key offering the letters (the first one precise).
    auto spelling_list_of = [&](dictionary_handle* handle, const std::string& letters) {
        Keys keys{{letters}};
        dictionary_input input = {};
        input.input_codes_size = 1;
        filter_spelling_list list = {};
        spelling_list_ = &list;
        search(handle, &input, &keys, 0);
        spelling_list_ = nullptr;
        std::vector<std::pair<std::u16string, int>> out;
        for (int i = 0; i < list.count; ++i) {
            out.push_back({text_of(list.entries[i].spelling), list.entries[i].exact});
        }
        return out;
    };
    auto count = [](const std::vector<std::pair<std::u16string, int>>& list,
                    const std::pair<std::u16string, int>& entry) {
        return std::count(list.begin(), list.end(), entry);
    };
    std::vector<std::pair<std::u16string, int>> list = spelling_list_of(handle, "1hv");
    EXPECT_EQ(count(list, h), 1);
    EXPECT_EQ(count(list, v), 0);  // without a western dictionary
    ASSERT_EQ(ncd_attach_secondary_dictionary(handle, secondary), 0);
    list = spelling_list_of(handle, "1hv");
    EXPECT_EQ(count(list, h), 1);  // not twice
    EXPECT_EQ(count(list, v), 1);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), v);  // after the syllables
    // With a typed letter only that one is offered.
    list = spelling_list_of(handle, "hv");
    EXPECT_EQ(count(list, v), 0);
    EXPECT_EQ(count(list, h), 1);
    ncd_deinitialize(handle);
    western.close();
}

TEST_F(NcdModuleTest, DoublePinyinSpellingsAreExactByTheirSchemeKeys) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    // The built-in scheme: v = zh, s = ong, and a final typed after the zero-initial key o.
    filter_spelling_list list = {};
    spelling_list_ = &list;
    type(handle, "vs", 1u << 26);
    spelling_list_ = nullptr;
    bool zhong = false;
    for (int i = 0; i < list.count; ++i) {
        if (text_of(list.entries[i].spelling) == u"zhong") zhong = list.entries[i].exact == 1;
    }
    EXPECT_TRUE(zhong);
    ncd_deinitialize(handle);
}

TEST(NcdEvidenceTest, CutsToTheCoveredLettersAndTheRecordSize) {
    kvtest::ChineseImageSpec plan = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
    kvtest::OpenedChineseImage image(kvtest::build_chinese_image(plan).bytes, NCD_IMAGE_PINYIN,
                                     "5.008");
    std::vector<uint8_t> path = kvtest::pinyin_path(plan.tokens, "ni hao");
    vqunicode_t out[VQ_EVIDENCE_SIZE];
    ncd_build_evidence(image.context(), path.data(), static_cast<int>(path.size()), 5, out);
    EXPECT_EQ(text_of(out), u"ni");
    EXPECT_EQ(text_of(out + 3), u"hao");
    ncd_build_evidence(image.context(), path.data(), static_cast<int>(path.size()), 4, out);
    EXPECT_EQ(text_of(out + 3), u"ha");
    // A one-letter filter, its separator and 62 one-letter syllables: 128 units at most.
    std::vector<uint8_t> many = kvtest::pinyin_path(plan.tokens, "a");
    many.push_back(0);
    std::vector<uint8_t> a = kvtest::pinyin_path(plan.tokens, "a");
    for (int i = 0; i < 62; ++i) many.insert(many.end(), a.begin(), a.end());
    vqunicode_t guarded[VQ_EVIDENCE_SIZE + 8];
    for (vqunicode_t& u : guarded) u = 0xAAAA;
    ncd_build_evidence(image.context(), many.data(), static_cast<int>(many.size()), 64, guarded);
    for (int i = VQ_EVIDENCE_SIZE; i < VQ_EVIDENCE_SIZE + 8; ++i) EXPECT_EQ(guarded[i], 0xAAAA);
    EXPECT_EQ(guarded[VQ_EVIDENCE_SIZE - 1], 0);
}

}  // namespace
