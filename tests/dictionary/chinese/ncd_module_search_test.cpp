// The pinyin module's search: typed keys and their automata, filters and spelling lists, option
// bits, key-word rows, guesses, the cloud flag and Latin words of a western dictionary.
#include "dictionary/chinese/ncd_module.h"

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_search_guess.h"
#include "dictionary/chinese/ncd_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/class_model_fixture.h"
#include "support/chinese/ncd_module_fixture.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/image_fixture.h"
#include "support/trie/western_dictionary_builder.h"

namespace {

using kvtest::NcdModuleTest;
using kvtest::SearchRequest;
using kvtest::text_of;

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
    SearchRequest request({"z", "h", "o", "n", "g"});
    request.run(handle);
    const filter_spelling_list& list = request.list;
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
        press(handle, c.keys);
        EXPECT_EQ(state->automaton, c.automaton);
        EXPECT_EQ(std::vector<uint32_t>(state->letters, state->letters + c.letters.size()),
                  c.letters);
        EXPECT_EQ(state->main_search, 1u);
    }
    // Six distinct letters on one key: no main search; in double pinyin an empty page.
    const std::vector<std::string> six = {"abcdef", "i"};
    press(handle, six);
    EXPECT_EQ(state->main_search, 0u);
    EXPECT_TRUE(press(handle, six, 1u << 26).empty());
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, FilterCoversTheFirstKeysAndHostInputIsBounded) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    ncd_module_state* state = ncd_state(handle);
    SearchRequest request({"z", "h", "o", "n", "g", "g", "u", "o"});
    dictionary_input& input = request.input;
    chinese_info& info = request.info;
    result_page& page = request.page;
    const filter_spelling_list& list = request.list;
    const char* filter = "zhong";
    for (int i = 0; i < 5; ++i) info.filter[i] = static_cast<vqunicode_t>(filter[i]);
    request.run(handle);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(text_of(list.entries[0].spelling), u"zhong");
    EXPECT_EQ(list.entries[0].exact, 1);
    EXPECT_EQ(text_of(request.items[0].item.word), u"\u4E2D\u570B");
    EXPECT_EQ(state->filter_length, 5);
    EXPECT_EQ(state->stored_filter_length, 6);
    EXPECT_EQ(state->key_positions, 3);
    EXPECT_EQ(state->total_length, 9);
    EXPECT_EQ(state->typed_letters[0], 'z');
    // A filter longer than the input is refused; so is an oversized input count.
    input.input_codes_size = 4;
    request.run(handle);
    EXPECT_EQ(state->main_search, 0u);
    input.input_codes_size = 64;
    page.count = 7;
    request.run(handle);
    EXPECT_EQ(page.count, 0);
    // Bit 20 lifts the result-search limits.
    input.input_codes_size = 8;
    info.filter[0] = 0;
    info.py_options = 1u << 20;
    request.run(handle);
    EXPECT_EQ(state->search.result_limit, 0x7fffffff);
    info.py_options = 0;
    request.run(handle);
    EXPECT_EQ(state->search.result_limit, 200);
    EXPECT_EQ(state->search.node_limit, 20);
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

TEST_F(NcdModuleTest, CloudIsAskedUnlessAWordCoversTheKeys) {
    dictionary_handle* handle = open_with_user();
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
    model.ids[node("hou zhu")] = {kvtest::class_id(20), kvtest::class_id(21), kvtest::class_id(22)};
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
    dictionary_handle* handle = open_with_user();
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
        filter_spelling_list list = {};
        spelling_list_ = &list;
        press(handle, {letters});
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
