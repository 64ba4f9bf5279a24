// The dictionary processor over the real pipeline and driver.
#include "core/processors/dictionary_processor.h"

#include <gtest/gtest.h>

#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/pending_input.h"
#include "support/core_fakes/external_engine_fake.h"
#include "support/core_fakes/language_core.h"
#include "support/core_fakes/round_hook.h"

using kvtest::u;

namespace {

struct DictionaryCore : LanguageCore {
    DictionaryCore() {
        language("en");
        language("de");
        settings.strings[10] = "en";
    }
    // Runs the dictionary processor once more, as a change of the pending input would.
    void run_dictionary() {
        pipeline->find_processor(kDictionaryProcessor)->set_pending(true);
        TimerEvent tick(0);
        pipeline->post_event(tick);
    }
    int opened() const { return static_cast<int>(kvtest::open_scripted_handles().size()); }
};

}  // namespace

TEST(DictionaryProcessorTest, AStartedInputPublishesTheEngines) {
    DictionaryCore core;
    core.init();
    EXPECT_EQ(core.environment->dictionaries, nullptr);
    core.start_input();
    ASSERT_NE(core.main_dictionary(), nullptr);
    EXPECT_EQ(core.main_dictionary()->get_language_id(), "en");
    EXPECT_EQ(core.environment->dictionary_count, 1);
    // Options from the settings after the load.
    EXPECT_NE(core.main_dictionary()->get_pinyin_options() & 0x100000, 0u);
}

TEST(DictionaryProcessorTest, AnotherLoadReusesTheEngineOfTheSameLanguage) {
    DictionaryCore core;
    core.init();
    core.start_input();
    DictionaryEngine* first = core.main_dictionary();
    const int closed = kvtest::scripted_closed;
    core.finish_input();
    core.start_input();
    EXPECT_EQ(core.main_dictionary(), first);
    EXPECT_EQ(kvtest::scripted_closed, closed);
    EXPECT_EQ(core.opened(), 1);

    // Another language: the engine of the one left goes.
    core.settings.strings[10] = "de";
    core.change_setting(10);
    EXPECT_EQ(core.main_dictionary()->get_language_id(), "de");
    EXPECT_EQ(kvtest::scripted_closed, closed + 1);
}

TEST(DictionaryProcessorTest, MainDictionaryFailures) {
    struct Row {
        bool external_ready;
        int code;
        const char* message;
        uint32_t flag;
    };
    const Row rows[] = {
        {false, kErrorLoad, "Error: initialize the dictionary of main language", kChangedError},
        {true, kErrorLanguageWarn,
         "Warn: unable to initialize the dictionary of main language, but external engine works",
         kChangedWarning},
    };
    for (const Row& row : rows) {
        DictionaryCore core;
        core.specs[0].handwrite.engine_type = 5;
        FakeExternalEngine engine(5);
        if (row.external_ready) core.environment->register_external_engine(&engine, 1);
        kvtest::scripted_on_initialize = [](kvtest::ScriptedDictionary&) { return false; };
        core.init();
        core.start_input();
        EXPECT_EQ(core.error().code, row.code);
        EXPECT_EQ(core.error().message, row.message);
        EXPECT_EQ(core.error().language_id, "en");
        EXPECT_NE(core.environment->get_changed() & row.flag, 0u);
        EXPECT_EQ(core.main_dictionary(), nullptr);
        EXPECT_NE(core.environment->dictionaries, nullptr);
        core.environment->register_external_engine(&engine, 2);
    }
}

TEST(DictionaryProcessorTest, AMixedDictionaryThatFailsIsAnError) {
    DictionaryCore core;
    core.settings.bools[12] = true;
    core.settings.language_strings[{49, "en"}] = "de";
    kvtest::scripted_on_initialize = [](kvtest::ScriptedDictionary& module) {
        // The second dictionary opened (the mixed one) fails.
        static int calls = 0;
        (void)module;
        return ++calls % 2 == 1;
    };
    core.init();
    core.start_input();
    EXPECT_EQ(core.error().code, kErrorLoad);
    EXPECT_EQ(core.error().message, "Error: attach the dictionary of mix language");
    EXPECT_EQ(core.error().language_id, "de");
    EXPECT_EQ(core.environment->dictionary_count, 1);
    // Options are not set after a failed load.
    EXPECT_EQ(core.main_dictionary()->get_pinyin_options() & 0x100000, 0u);
}

TEST(DictionaryProcessorTest, Setting31WithoutDictionaryFilesWarnsAndReleases) {
    DictionaryCore core;
    core.init();
    core.start_input();
    ASSERT_NE(core.main_dictionary(), nullptr);
    static_cast<FakeLanguage*>(core.current())->plan.dictionary.files.clear();
    core.change_setting(31);
    EXPECT_EQ(core.error().code, kErrorNoDictionary);
    EXPECT_EQ(core.error().message, "Warn: language without dictionary");
    EXPECT_NE(core.environment->get_changed() & kChangedWarning, 0u);
    EXPECT_EQ(core.environment->dictionaries, nullptr);
}

TEST(DictionaryProcessorTest, KeyIdInputSearchesAtLevelOneAndRestoresSetting33) {
    DictionaryCore core;
    core.settings.ints[33] = 3;
    core.init();
    core.start_input();
    core.environment->input_policy = 4;
    InputRecord record;
    record.code = 0x10002;
    core.environment->pending_input->append_record(record, PendingPart::kComposing);
    core.environment->pending_input->resolve_all();
    core.run_dictionary();
    kvtest::ScriptedDictionary& module = *core.main_module();
    ASSERT_EQ(module.count("search"), 1);
    EXPECT_EQ(module.last_options & 0x3, 0u);
    EXPECT_EQ(core.main_dictionary()->get_options() & 0x3, 0x3u);
}

TEST(DictionaryProcessorTest, ASignalCodeSearchesWithoutDoublePinyin) {
    DictionaryCore core;
    core.settings.ints[51] = 3;
    core.init();
    core.start_input();
    core.environment->input_policy = 4;
    core.environment->pending_input->set_signal_code(0x31);
    InputRecord record;
    record.code = 'a';
    core.environment->pending_input->append_record(record, PendingPart::kComposing);
    core.run_dictionary();
    EXPECT_EQ(core.main_module()->last_py_options & 0x4000000, 0u);
    EXPECT_NE(core.main_dictionary()->get_pinyin_options() & 0x4000000, 0u);
}

TEST(DictionaryProcessorTest, ACommitOfADictionaryWordSchedulesAPrediction) {
    struct Row {
        int source;
        const char* text;
        bool predicted;
    };
    const Row rows[] = {
        {1, "word", true},
        {101, "word", false},  // a cloud candidate
        {0, " ", true},        // a lone separator
        {0, "x", false},
    };
    for (const Row& row : rows) {
        DictionaryCore core;
        core.specs[0].separator = ' ';
        core.settings.language_bools[{2, "en"}] = true;
        core.init();
        core.start_input();
        auto* commit = new RoundHook(core.environment.get(), kCommitProcessor);
        core.pipeline->install_processor(commit);
        bool committed = false;
        commit->hook = [&](Environment& env) {
            if (committed) return;
            committed = true;
            env.commit_list->add_text_full(u(row.text), u16string(), u(row.text), 0, row.source, 0,
                                           0, 0, {});
            env.push_commits_to_history();
        };
        commit->set_pending(true);
        TimerEvent tick(0);
        core.pipeline->post_event(tick);
        // A prediction publishes the engine's cursors as the next-word pair.
        EXPECT_EQ(core.environment->next_word_end == core.main_dictionary()->end(), row.predicted)
            << row.source;
        EXPECT_EQ(core.main_module()->count("predict"), row.source == 1 ? 1 : 0) << row.source;
    }
}

TEST(DictionaryProcessorTest, SpellCheckIndicesOutsideTheTextClearTheContext) {
    struct Row {
        int start;
        int end;
        bool kept;
        const char* before;
        const char* after;
    };
    const Row rows[] = {
        {1, 4, true, "el", "lo"},  // text "hello", cursor 3
        {-1, 4, false, "", ""},   {0, 9, false, "", ""},
        {4, 4, false, "", ""},    {0, 2, true, "hel", ""},
    };
    for (const Row& row : rows) {
        DictionaryCore core;
        core.init();
        core.start_input();
        PendingInput& pending = *core.environment->pending_input;
        pending.set_touch_before(u("hel"));
        pending.set_touch_after(u("lo"));
        core.main_module()->spell_start = row.start;
        core.main_module()->spell_end = row.end;
        core.run_dictionary();
        EXPECT_EQ(core.main_module()->count("spell"), 1);
        EXPECT_EQ(u16string_to_utf8(pending.get_context_before()), row.before) << row.start;
        EXPECT_EQ(u16string_to_utf8(pending.get_context_after()), row.after) << row.start;
        if (!row.kept) {
            EXPECT_TRUE(pending.touch_empty());
        }
    }
}
