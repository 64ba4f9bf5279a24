// The steps of the driver and the pipeline that wait for a language, over the real pipeline,
// driver, language and dictionary processors.
#include <gtest/gtest.h>

#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/events/core_events.h"
#include "core/pending_input.h"
#include "support/core_fakes/language_core.h"
#include "support/core_fakes/external_engine_fake.h"
#include "support/core_fakes/round_hook.h"

using kvtest::u;

namespace {

// Records the type of every event that reaches the candidate processor's place.
RoundHook* watch_events(LanguageCore& core, std::vector<const char*>* types) {
    auto* hook = new RoundHook(core.environment.get(), kCandidateProcessor);
    core.pipeline->install_processor(hook);
    hook->hook = [types](Environment& env) {
        if (env.get_current_event() != nullptr)
            types->push_back(env.get_current_event()->get_type());
    };
    return hook;
}

// Input started in "en" with "de" mixed.
void start_with_mixed(LanguageCore& core) {
    core.language("en");
    core.language("de");
    core.settings.strings[10] = "en";
    core.settings.bools[12] = true;
    core.settings.language_strings[{49, "en"}] = "de";
    core.init();
    core.start_input();
}

void tick(LanguageCore& core) {
    keyvane::TimerOperation timer(0, 0);
    core.driver->process_operation(&timer);
}

}  // namespace

TEST(DriverLanguageTest, ALoneCandidateIsCommittedOnceTheInputIsLongEnough) {
    struct Row {
        bool setting;
        int records;
        int candidates;
        bool committed;
    };
    const Row rows[] = {
        {true, 2, 1, true},
        {true, 1, 1, false},
        {true, 2, 2, false},
        {false, 2, 1, false},
    };
    for (const Row& row : rows) {
        LanguageCore core;
        core.language("en").commit_input_size = 2;
        core.settings.strings[10] = "en";
        core.settings.bools[41] = row.setting;
        core.init();
        core.start_input();
        std::vector<const char*> types;
        watch_events(core, &types);
        for (int i = 0; i < row.records; ++i) {
            InputRecord record;
            record.code = 'a';
            core.environment->pending_input->append_record(record, PendingPart::kComposing);
        }
        for (int i = 0; i < row.candidates; ++i) {
            core.environment->main_candidates->add_item(u(i == 0 ? "one" : "two"), 1, -1);
        }
        tick(core);
        const bool confirmed =
            std::find(types.begin(), types.end(), CandidateEvent::type()) != types.end();
        EXPECT_EQ(confirmed, row.committed) << row.records << " " << row.candidates;
    }
}

TEST(DriverLanguageTest, TheHandwritingMaskFlagFollowsTheLanguageBecomingCurrent) {
    LanguageCore core;
    core.language("en").handwrite.engine_type = 5;
    core.settings.strings[10] = "en";
    core.init();
    FakeExternalEngine engine(5);
    core.environment->register_external_engine(&engine, 1);
    core.environment->handwrite_mask = 1;
    core.keyboard.handwrite_mask = true;
    core.start_input();
    EXPECT_NE(core.environment->get_changed() & kChangedHandwriteMask, 0u);
    EXPECT_EQ(core.driver->is_handwrite_mask_visible(), 1);
    tick(core);
    EXPECT_EQ(core.environment->get_changed() & kChangedHandwriteMask, 0u);
    core.environment->register_external_engine(&engine, 2);
}

TEST(DriverLanguageTest, TheFirstLanguageFiresNoOnLoad) {
    LanguageCore core;
    core.language("en");
    core.settings.strings[10] = "en";
    core.init();
    core.start_input();
    ASSERT_EQ(core.current_id(), "en");
    EXPECT_EQ(std::count(core.script_host->calls.begin(), core.script_host->calls.end(),
                         "fire_load language"),
              0);
}

TEST(DriverLanguageTest, TheImageCheckWalksTheLanguagesUntilOneFails) {
    LanguageCore core;
    core.language("a");
    core.language("b");
    core.language("c");
    core.storage.files["b.usr"] = {'X'};
    core.storage.files["c.usr"] = {'X'};
    core.init();
    CheckImageOperation check;
    core.driver->process_operation(&check);
    EXPECT_EQ(core.error().code, kErrorImageCheck);
    EXPECT_EQ(core.error().message, "b.usr ");
    EXPECT_EQ(core.error().language_id, "background language list");
    EXPECT_NE(core.environment->get_changed() & kChangedWarning, 0u);
}

TEST(DriverLanguageTest, AUserWordEventWithoutInputOpensAndClosesTheOtherLanguages) {
    LanguageCore core;
    core.language("en");
    core.language("de");
    core.settings.strings[10] = "en";
    core.init();
    core.start_input();
    DictionaryEngine* en = core.main_dictionary();
    en->add_word(u("learned"), u("l"), 3, 1, true);
    core.finish_input();
    core.environment->current_surface = nullptr;
    const int closed = kvtest::scripted_closed;

    // A word too short to add: only the background list and the save point act.
    AddUserwordOperation add(u("w"), u("w"), 3);
    core.driver->process_operation(&add);
    const auto& entries = core.pipeline->get_background_languages();
    ASSERT_EQ(entries.size(), 2u);
    // The published dictionary serves its language; the other was opened for the event and
    // closed after the save, its language back at its script.
    EXPECT_EQ(entries[0].dictionary, en);
    EXPECT_EQ(entries[1].dictionary, nullptr);
    EXPECT_EQ(entries[1].owned, 0);
    EXPECT_EQ(entries[1].language->get_load_level(), 1u);
    EXPECT_EQ(kvtest::scripted_closed, closed + 1);
    // The save point committed the deferred word and wrote the image.
    EXPECT_EQ(kvtest::scripted(en->get_handle())->user_words(),
              (std::vector<u16string>{u("learned")}));
    EXPECT_GT(core.storage.bytes("en.usr").size(), 4u);
}

TEST(DriverLanguageTest, AUserWordEventDuringInputActsOnThePublishedDictionaries) {
    LanguageCore core;
    start_with_mixed(core);
    const int closed = kvtest::scripted_closed;
    // A word too short to add: only the background list and the save point act.
    AddUserwordOperation add(u("w"), u("w"), 3);
    core.driver->process_operation(&add);
    const auto& entries = core.pipeline->get_background_languages();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].dictionary, core.environment->dictionaries[0]);
    EXPECT_EQ(entries[1].dictionary, core.environment->dictionaries[1]);
    EXPECT_EQ(entries[1].language->get_id(), "de");
    EXPECT_EQ(kvtest::scripted_closed, closed);
    EXPECT_EQ(core.current()->get_load_level(), 7u);
}

TEST(DriverLanguageTest, ATransactionWithoutSurfaceSavesOnlyAtItsEnd) {
    LanguageCore core;
    core.language("en");
    core.language("de");
    core.init();
    TransactionOperation open(TransactionOperation::kOpen);
    core.driver->process_operation(&open);
    ASSERT_EQ(core.pipeline->get_background_languages().size(), 2u);
    DictionaryEngine* de = core.pipeline->get_background_languages()[1].dictionary;
    ASSERT_NE(de, nullptr);
    de->add_word(u("batch"), u("b"), 3, 1, true);
    // A word too short to add: only the background list and the save point act.
    AddUserwordOperation add(u("w"), u("w"), 3);
    core.driver->process_operation(&add);
    EXPECT_EQ(de->deferred_count(), 1u);
    TransactionOperation close(TransactionOperation::kClose);
    const int closed = kvtest::scripted_closed;
    core.driver->process_operation(&close);
    // Committed, written, closed.
    EXPECT_EQ(kvtest::scripted_closed, closed + 2);
    EXPECT_GT(core.storage.bytes("de.usr").size(), 4u);
}

TEST(DriverLanguageTest, MixedDictionariesAreFoundByTheirHandles) {
    LanguageCore core;
    start_with_mixed(core);
    Environment& env = *core.environment;
    ASSERT_EQ(env.dictionary_count, 2);
    DictionaryEngine* de = env.dictionaries[1];
    EXPECT_EQ(env.find_dictionary_by_handle(reinterpret_cast<intptr_t>(de->get_handle())), de);
    EXPECT_EQ(env.find_dictionary_by_handle(
                  reinterpret_cast<intptr_t>(env.dictionaries[0]->get_handle())),
              env.dictionaries[0]);
    EXPECT_EQ(env.find_dictionary_by_handle(0), nullptr);
    EXPECT_EQ(env.find_dictionary_by_handle(12345), nullptr);
}

TEST(DriverLanguageTest, PronunciationsAndTonesComeFromTheMainDictionary) {
    LanguageCore core;
    EXPECT_EQ(core.driver->query_chinese_pronunciation(u("zh"), 1, nullptr), 0);
    kvtest::install_scripted_module(1);
    core.language("zh").dictionary.dict_type = 1;
    core.settings.strings[10] = "zh";
    core.init();
    core.start_input();
    kvtest::ScriptedDictionary& module = *core.main_module();
    module.readings[u("zh")] = {u("zhong")};
    u16string reading;
    EXPECT_EQ(core.driver->query_chinese_pronunciation(u("zh"), 1, &reading), 1);
    EXPECT_EQ(reading, u("zhong"));

    module.tone_flags[2] = 1;
    core.environment->input_policy = 4;
    InputRecord record;
    record.code = 'z';
    core.environment->pending_input->append_record(record, PendingPart::kComposing);
    core.pipeline->find_processor(kDictionaryProcessor)->set_pending(true);
    tick(core);
    // The host's tone 3 is the dictionary's tone index 2.
    EXPECT_EQ(core.driver->is_bopomofo_tone(3), 1);
    EXPECT_EQ(core.driver->is_bopomofo_tone(2), 0);
}
