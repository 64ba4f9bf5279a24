#include "core/dictionary/dictionary_engine.h"

#include <gtest/gtest.h>

#include "core/commit_list.h"
#include "core/input_history.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "support/core_fakes/dictionary_adapter.h"

using kvtest::u;

namespace {

// One composing record per letter of text, with the given upper marks.
void compose(PendingInput& pending, const char* text, const std::vector<uint8_t>& upper = {}) {
    for (size_t i = 0; text[i] != 0; ++i) {
        InputRecord record;
        record.code = static_cast<uint8_t>(text[i]);
        record.upper = i < upper.size() ? upper[i] : 0;
        pending.append_record(record, PendingPart::kComposing);
    }
}

IWordHolder* search_composing(DictionaryAdapter& f) {
    PendingInput& pending = *f.environment.pending_input;
    return f.engine().search(pending.get_composing_first(), pending.get_last_input_mark());
}

void commit(Environment& environment, const char* text, const char* word, int tag) {
    auto item = std::make_shared<CommitTextItem>(u(text), u16string(), u(word), 7, tag, 3, 0, 0,
                                                 std::vector<InputRecord>());
    environment.history->push_commit(item, nullptr, false);
}

std::string word_at(const candidate_item& item) {
    u16string word;
    for (size_t i = 0; i < VQ_WORD_SIZE && item.word[i] != 0; ++i) word.push_back(item.word[i]);
    return u16string_to_utf8(word);
}

}  // namespace

TEST(DictionaryEngineTest, AFullPageFetchesTheNextPageAShortOneEndsTheWalk) {
    struct Row {
        int results;
        uint32_t tag;
        size_t walked;
        int next_pages;
    };
    const Row rows[] = {
        {29, 1, 29, 0},   {30, 1, 30, 1},           // the fetch finds nothing more
        {45, 1, 45, 1},   {45, 119, 30, 0},         // a gesture source stops the fetch
        {45, 102, 30, 0}, {45, 8192 + 119, 45, 1},  // in the cloud block the low byte means nothing
    };
    for (const Row& row : rows) {
        DictionaryAdapter f;
        ASSERT_NE(f.open(), nullptr);
        f.module().results = kvtest::numbered_results(row.results, row.tag);
        compose(*f.environment.pending_input, "ab");
        EXPECT_EQ(f.walk(search_composing(f)).size(), row.walked) << row.results << " " << row.tag;
        EXPECT_EQ(f.module().count("next_page"), row.next_pages) << row.results << " " << row.tag;
    }
}

TEST(DictionaryEngineTest, AnEmptySearchAnswersTheEndAndClearsTheTones) {
    DictionaryAdapter f;
    f.open();
    f.module().results = kvtest::numbered_results(2);
    f.module().tone_flags[1] = 1;
    compose(*f.environment.pending_input, "a");
    search_composing(f);
    EXPECT_EQ(f.engine().is_tone_available(1), 1);
    EXPECT_EQ(f.engine().is_tone_available(5), 0);
    IWordHolder* answer = f.engine().search(nullptr, nullptr);
    EXPECT_TRUE(answer->equals(f.engine().end()));
    EXPECT_EQ(f.engine().is_tone_available(1), 0);
}

TEST(DictionaryEngineTest, TraditionalFormsAreDeliveredOnePerForm) {
    DictionaryAdapter f;
    f.language.traits->charset = 1;
    f.settings.bools[15] = true;
    f.open();
    f.module().results = {kvtest::result(u("zh")), kvtest::result(u("one"))};
    f.module().traditional[u("zh")] = {u("T1"), u("T2")};
    f.module().traditional[u("one")] = {u("O1")};
    compose(*f.environment.pending_input, "z");
    IWordHolder* cursor = search_composing(f);
    EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_text()), "T1");
    EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_prediction()), "zh");
    cursor->next();
    EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_text()), "T2");
    // Restarting begins at the first result with its first form.
    EXPECT_EQ(f.walk(f.engine().restart_results()), (std::vector<std::string>{"T1", "T2", "O1"}));
}

TEST(DictionaryEngineTest, EvidenceSplitsIntoCompactAndSpacedForms) {
    struct Row {
        std::vector<vqunicode_t> evidence;
        std::string compact;
        std::string spaced;
    };
    const Row rows[] = {
        {{'n', 'i', 0, 'h', 'a', 'o', 0, 0}, "nihao", "ni hao "},
        {{'x', 'i', 0, '`', 0, 'a', 'n', 0, 0}, "xi`an", "xi`an "},
        {{'a', 0, 0, 'b', 0}, "a", "a "},
        {{0, 0}, "", ""},
    };
    for (const Row& row : rows) {
        std::vector<vqunicode_t> evidence = row.evidence;
        evidence.resize(VQ_EVIDENCE_SIZE, 0);
        u16string compact;
        u16string spaced;
        DictionaryEngine::split_evidence(evidence.data(), evidence.size(), compact, spaced);
        EXPECT_EQ(u16string_to_utf8(compact), row.compact);
        EXPECT_EQ(u16string_to_utf8(spaced), row.spaced);
    }
}

TEST(DictionaryEngineTest, UpperMarksOfTheRecordsCapitaliseTheSpelledInput) {
    DictionaryAdapter f;
    f.open();
    f.module().results = {kvtest::result(u("abc"), 1, 0, u("abc"))};
    compose(*f.environment.pending_input, "abc", {0, 1, 0});
    IWordHolder* cursor = search_composing(f);
    EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_aux_text1()), "aBc");
    EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_aux_text2()), "aBc ");
    EXPECT_EQ(cursor->get_word()->get_input_length(), 3);
}

TEST(DictionaryEngineTest, EachPageWordCarriesOnlyItsOwnForms) {
    // The words of a page are loaded one after another into the same holder.
    DictionaryAdapter f;
    f.open();
    f.module().results = {kvtest::result(u("longer"), 1, 0, u("longer")),
                          kvtest::result(u("ab"), 2, 0, u("ab"))};
    compose(*f.environment.pending_input, "ab", {0, 0});
    IWordHolder* cursor = search_composing(f);
    EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_aux_text1()), "longer");
    cursor->next();
    EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_text()), "ab");
    EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_prediction()), "ab");
    EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_aux_text1()), "ab");
    EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_aux_text2()), "ab ");
}

TEST(DictionaryEngineTest, RecomposeTextGoesBeforeTheWord) {
    struct Row {
        const char* recompose;
        const char* word;
        const char* text;
        const char* dictionary_form;
    };
    const Row rows[] = {
        {"He", "llo", "Hello", "hello"},
        {"x", "Ab", "xab", "xAb"},  // one capital only: lower-cased after an output character
        {"x", "AB", "xAB", "xAB"},  // two capitals: kept
    };
    for (const Row& row : rows) {
        DictionaryAdapter f;
        f.open();
        f.module().results = {kvtest::result(u(row.word))};
        f.environment.pending_input->set_recompose_text(u(row.recompose));
        compose(*f.environment.pending_input, "q");
        IWordHolder* cursor = search_composing(f);
        EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_text()), row.text);
        EXPECT_EQ(u16string_to_utf8(cursor->get_word()->get_prediction()), row.dictionary_form);
    }
}

TEST(DictionaryEngineTest, OptionSettersChangeTheirBits) {
    struct Row {
        void (*apply)(DictionaryEngine&);
        uint32_t options;
        uint32_t pinyin;
    };
    const Row rows[] = {
        {[](DictionaryEngine& e) { e.set_level_option(2); }, 0x1, 0},
        {[](DictionaryEngine& e) { e.set_level_option(3); }, 0x3, 0},
        {[](DictionaryEngine& e) { e.set_level_option(3), e.set_level_option(1); }, 0, 0},
        {[](DictionaryEngine& e) { e.set_level_option(3), e.set_level_option(5); }, 0x3, 0},
        {[](DictionaryEngine& e) { e.set_inverse_option(false); }, 0x4, 0},
        {[](DictionaryEngine& e) { e.set_inverse_option(true); }, 0, 0},
        {[](DictionaryEngine& e) { e.set_mode_option(2); }, 0x10, 0},
        {[](DictionaryEngine& e) { e.set_mode_option(3); }, 0x10, 0x1000000},
        {[](DictionaryEngine& e) { e.set_mode_option(3), e.set_mode_option(4); }, 0, 0},
        {[](DictionaryEngine& e) { e.set_mode_option(3), e.set_mode_option(7); }, 0x10, 0x1000000},
        {[](DictionaryEngine& e) { e.set_fixed_pinyin_option(); }, 0, 0x100000},
        {[](DictionaryEngine& e) { e.set_pinyin_option(17, true); }, 0, 0x1},
        {[](DictionaryEngine& e) { e.set_pinyin_option(28, true); }, 0, 0x800},
        {[](DictionaryEngine& e) { e.set_pinyin_option(29, true); }, 0, 0},
        {[](DictionaryEngine& e) { e.set_word_filter(1); }, 0, 0x800000},
        {[](DictionaryEngine& e) { e.set_word_filter(2); }, 0, 0x400000},
        {[](DictionaryEngine& e) { e.set_word_filter(2), e.set_word_filter(0); }, 0, 0},
        {[](DictionaryEngine& e) { e.set_word_filter(1), e.set_word_filter(3); }, 0, 0x800000},
        {[](DictionaryEngine& e) { e.set_option_32(true); }, 0x20, 0},
        {[](DictionaryEngine& e) { e.set_pinyin_option_25(true); }, 0, 0x2000000},
        {[](DictionaryEngine& e) { e.set_double_pinyin(true); }, 0, 0x4000000},
        {[](DictionaryEngine& e) { e.set_option_128(true); }, 0x80, 0},
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        DictionaryAdapter f;
        f.open();
        rows[i].apply(f.engine());
        EXPECT_EQ(f.engine().get_options(), rows[i].options) << "row " << i;
        EXPECT_EQ(f.engine().get_pinyin_options(), rows[i].pinyin) << "row " << i;
    }
}

TEST(DictionaryEngineTest, FiltersAreCutToTheirFields) {
    DictionaryAdapter f;
    f.open();
    f.engine().set_filters(u("Abcdefghij"), u16string(70, 0x31D0));
    const chinese_info& options = f.engine().get_chinese_options();
    EXPECT_EQ(options.filter[0], 'a');
    EXPECT_EQ(options.filter[6], 'g');
    EXPECT_EQ(options.filter[7], 0);
    EXPECT_EQ(options.bihua_input_codes_size, 64u);
}

TEST(DictionaryEngineTest, HistoryTakesDictionaryWordsSkips115AndEndsAt112) {
    DictionaryAdapter f;
    f.open();
    Environment& env = f.environment;
    commit(env, "old", "old", 1);
    commit(env, "x", "x", 112);  // a single character of the key path ends the history
    commit(env, "a", "alpha", 2);
    commit(env, "sym", "", 115);  // passed over
    commit(env, "b", "beta", 0x1005);
    f.engine().predict_from_history();
    const word_history& history = f.module().last_history;
    ASSERT_EQ(history.history_size, 2u);
    EXPECT_EQ(word_at(history.history_items[0]), "beta");
    EXPECT_EQ(history.history_items[0].tag, 5u);
    EXPECT_EQ(history.history_items[0].idx, 7u);
    EXPECT_EQ(history.history_items[0].priority, 3);
    EXPECT_EQ(word_at(history.history_items[1]), "alpha");
}

TEST(DictionaryEngineTest, HistoryKeepsTheFiveMostRecentAndAKeyEndsIt) {
    DictionaryAdapter f;
    f.open();
    Environment& env = f.environment;
    for (const char* word : {"w1", "w2", "w3", "w4", "w5", "w6"}) commit(env, word, word, 1);
    f.engine().predict_from_history();
    ASSERT_EQ(f.module().last_history.history_size, 5u);
    EXPECT_EQ(word_at(f.module().last_history.history_items[0]), "w6");
    env.history->push_commit(std::make_shared<CommitKeyItem>(0x20080), nullptr, false);
    f.module().calls.clear();
    f.engine().predict_from_history();
    // No history, no request.
    EXPECT_EQ(f.module().count("predict"), 0);
}

TEST(DictionaryEngineTest, KeyLettersOfCompositeAndPlainCodes) {
    DictionaryAdapter f;
    f.open();
    KeyIdRegistry& keys = *f.environment.key_registry;
    const int composite = keys.register_label(KeyLabel(u("abc"), u("xy"), u("!")));
    compose(*f.environment.pending_input, "");
    InputRecord records[2];
    records[0].code = static_cast<uint32_t>(composite);
    records[1].code = 'q';
    f.engine().search(records, records + 2);
    ASSERT_EQ(f.module().first_letters.size(), 2u);
    EXPECT_EQ(f.module().first_letters[0].count, 3u);
    EXPECT_EQ(f.module().symbol_letters[0].count, 1u);
    EXPECT_EQ(f.module().first_letters[1].count, 1u);
    EXPECT_EQ(f.module().first_letters[1].letters[0], 'q');
}

TEST(DictionaryEngineTest, ACharacterThatIsNoInputCharacterIsItsOwnSymbol) {
    struct NoInput : LanguageTraits {
        bool is_input_character(uint16_t) override { return false; }
    };
    DictionaryAdapter f;
    f.language.traits = std::make_unique<NoInput>();
    f.open();
    InputRecord record;
    record.code = '#';
    f.engine().search(&record, &record + 1);
    ASSERT_EQ(f.module().first_letters.size(), 1u);
    EXPECT_EQ(f.module().first_letters[0].count, 0u);
    EXPECT_EQ(f.module().symbol_letters[0].count, 1u);
    EXPECT_EQ(f.module().symbol_letters[0].letters[0], '#');
}

TEST(DictionaryEngineTest, InputCodesPastTheRequestAreRefusedNotWritten) {
    DictionaryAdapter f;
    f.open();
    f.module().results = kvtest::numbered_results(3);
    f.environment.pending_input->set_signal_code(0x30);
    std::vector<InputRecord> records(70);
    for (InputRecord& record : records) record.code = 'a';
    IWordHolder* cursor = f.engine().search(records.data(), records.data() + records.size());
    EXPECT_EQ(f.module().count("search"), 0);
    EXPECT_TRUE(cursor->equals(f.engine().end()));
    // 62 records and the signal code fit.
    f.engine().search(records.data(), records.data() + 62);
    EXPECT_EQ(f.module().count("search"), 1);
    EXPECT_EQ(f.module().last_codes.size(), 63u);
    EXPECT_EQ(f.module().last_codes[0], 0x30u);
}

TEST(DictionaryEngineTest, DeferredWordsWaitForTheBatchWithEvidenceCutTo127) {
    DictionaryAdapter f;
    f.open();
    EXPECT_EQ(f.engine().commit_added_words(), 1);
    EXPECT_EQ(f.module().count("batch_add"), 0);
    EXPECT_EQ(f.engine().add_word(u("one"), u16string(200, 'e'), 3, 1, true), 0);
    EXPECT_EQ(f.engine().add_word(u("two"), u("t"), 3, 1, true), 0);
    EXPECT_TRUE(f.module().added.empty());
    EXPECT_EQ(f.engine().commit_added_words(), 2);
    ASSERT_EQ(f.module().added.size(), 2u);
    EXPECT_EQ(f.module().added[0].second.size(), 127u);
    EXPECT_EQ(f.module().user_words(), (std::vector<u16string>{u("one"), u("two")}));
    // A word of 70 units is stored cut to 63.
    f.engine().add_word(u16string(70, 'w'), u("e"), 3, 1, false);
    EXPECT_EQ(f.module().user_words().back().size(), 63u);
}

TEST(DictionaryEngineTest, DeferredWordsReachTheDictionaryBeforeItCloses) {
    DictionaryAdapter f;
    f.open();
    f.engine().add_word(u("late"), u("l"), 3, 1, true);
    f.engines.clear();
    // The user image went back to its file with the word in it.
    DictionaryEngine* reopened = f.open();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(f.module().user_words(), (std::vector<u16string>{u("late")}));
}

TEST(DictionaryEngineTest, RemovingByTagRetagsOrListsTheWords) {
    for (bool retag : {true, false}) {
        DictionaryAdapter f;
        f.open();
        f.engine().add_word(u("a"), u("e"), 5, 2, false);
        f.engine().add_word(u("b"), u("e"), 6, 2, false);
        f.engine().add_word(u("c"), u("e"), 5, 4, false);
        std::vector<u16string> removed;
        EXPECT_EQ(f.engine().remove_words_by_tag(5, retag, removed), 3);
        if (retag) {
            EXPECT_TRUE(removed.empty());
            EXPECT_EQ(f.module().user_words(), (std::vector<u16string>{u("b"), u("a"), u("c")}));
        } else {
            EXPECT_EQ(removed, (std::vector<u16string>{u("a"), u("c")}));
            EXPECT_EQ(f.module().user_words(), (std::vector<u16string>{u("b")}));
        }
    }
}

TEST(DictionaryEngineTest, PronunciationsAreBoundedByTheMaximum) {
    DictionaryAdapter f(1);
    f.open();
    f.module().readings[u("zh")] = {u("zhong"), u("zhong4"), u("z")};
    u16string out[2];
    EXPECT_EQ(f.engine().query_pronunciation(u("zh"), 2, out), 2);
    EXPECT_EQ(u16string_to_utf8(out[1]), "zhong4");
    // The dictionary engine refuses a maximum of 0.
    EXPECT_EQ(f.engine().query_pronunciation(u("zh"), 0, nullptr), 0);
    EXPECT_EQ(f.engine().query_pronunciation(u("zh"), -5, out), 0);
}

TEST(DictionaryEngineTest, SyllableChoicesListTheOpenEntriesApart) {
    DictionaryAdapter f(1);
    f.open();
    f.module().results = kvtest::numbered_results(1);
    f.module().spellings = {{u("zh"), 1}, {u("z"), 0}, {u("zha"), 0}};
    compose(*f.environment.pending_input, "z");
    search_composing(f);
    std::vector<SharedString> all;
    std::vector<SharedString> open;
    f.engine().get_syllable_choices(all, open);
    ASSERT_EQ(all.size(), 3u);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(u16string_to_utf8(*open[0]), "z");
}

TEST(DictionaryEngineTest, WordPredictionTurnsWordsSimplifiedFirst) {
    DictionaryAdapter f(1);
    f.language.traits->charset = 1;
    f.settings.bools[15] = true;
    f.open();
    f.module().simplified[u("T")] = u("s");
    const u16string words[] = {u("T"), u("x"), u("y")};
    f.engine().predict_from_words(words, 2);
    ASSERT_EQ(f.module().last_history.history_size, 2u);
    EXPECT_EQ(word_at(f.module().last_history.history_items[0]), "s");
    EXPECT_EQ(word_at(f.module().last_history.history_items[1]), "x");
}

TEST(DictionaryEngineTest, OldUserDictionariesImportOnlyForTheirTypes) {
    DictionaryAdapter f(4);
    f.open();
    kvtest::MemoryHostFile file({1, 2, 3});
    EXPECT_EQ(f.engine().import_old_user_dictionary(&file), 0);
}
