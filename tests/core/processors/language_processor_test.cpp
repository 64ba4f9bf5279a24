// The language processor over the real pipeline and driver.
#include "core/processors/language_processor.h"

#include <gtest/gtest.h>

#include "core/change_flags.h"
#include "core/input_history.h"
#include "support/core_fakes/language_core.h"

static constexpr int kCurrentLanguage = 10;
static constexpr int kPreviousLanguage = 11;
static constexpr int kMixedOn = 12;
static constexpr int kMixedLanguages = 49;

TEST(LanguageProcessorTest, InitWithoutLanguagesIsFatal) {
    LanguageCore core;
    core.init();
    EXPECT_EQ(core.error().code, kErrorLanguageFatal);
    EXPECT_EQ(core.error().message, "Fatal: language install failed");
    EXPECT_NE(core.environment->get_changed() & kChangedError, 0u);
    ASSERT_NE(core.manager(), nullptr);
    EXPECT_EQ(core.current(), nullptr);
}

TEST(LanguageProcessorTest, ALanguageThatFailsToLoadIsAWarning) {
    LanguageCore core;
    core.language("en");
    core.language("xx").script_fails = true;
    core.init();
    EXPECT_EQ(core.error().code, kErrorLanguageWarn);
    EXPECT_EQ(core.error().message, "Warn: language install failed");
    EXPECT_EQ(core.error().language_id, "xx");
    EXPECT_EQ(core.manager()->get_languages().size(), 1u);
}

TEST(LanguageProcessorTest, StartInputActivatesTheLanguageOfSetting10) {
    LanguageCore core;
    core.language("en");
    core.language("de");
    core.settings.strings[kCurrentLanguage] = "de";
    core.init();
    EXPECT_EQ(core.current(), nullptr);
    core.start_input();
    EXPECT_EQ(core.current_id(), "de");
    EXPECT_EQ(core.current()->get_load_level(), 7u);
    EXPECT_EQ(core.environment->current_traits, core.current()->get_traits());
    // The driver's queries answer from the manager.
    EXPECT_EQ(core.driver->get_current_language(), core.current());
    EXPECT_EQ(core.driver->get_language_count(), 2u);
    EXPECT_EQ(core.driver->get_enabled_language_count(), 2u);
    EXPECT_EQ(core.driver->get_enabled_language(0), core.current());
    EXPECT_EQ(core.driver->get_enabled_language(2), nullptr);
    EXPECT_EQ(core.driver->get_language(5), nullptr);
    ILanguageConfig* languages[2] = {};
    EXPECT_EQ(core.driver->get_filtered_languages(languages, 1), 2u);
    EXPECT_EQ(languages[0], nullptr);
    EXPECT_EQ(core.driver->get_filtered_languages(languages, 2), 2u);
    EXPECT_EQ(languages[0], core.current());
}

TEST(LanguageProcessorTest, Setting10FallsBackToSetting11ThenTheFirstEnabledLanguage) {
    struct Row {
        std::string current;
        std::string previous;
        std::string activated;
    };
    const Row rows[] = {
        {"off", "de", "de"},  // disabled -> previous
        {"off", "", "en"},    // -> first enabled
        {"", "gone", "en"},
    };
    for (const Row& row : rows) {
        LanguageCore core;
        core.language("en");
        core.language("de");
        core.language("off");
        core.settings.disabled = {"off"};
        core.settings.strings[kCurrentLanguage] = row.current;
        core.settings.strings[kPreviousLanguage] = row.previous;
        core.init();
        core.start_input();
        EXPECT_EQ(core.current_id(), row.activated) << row.current << "/" << row.previous;
        EXPECT_EQ(core.settings.strings[kCurrentLanguage], row.activated);
        // Setting 11 naming the language now current is emptied.
        if (row.previous == row.activated) {
            EXPECT_EQ(core.settings.strings[kPreviousLanguage], "");
        }
    }
}

TEST(LanguageProcessorTest, AtMostTwoMixedLanguages) {
    LanguageCore core;
    core.language("en");
    core.language("de");
    core.language("fr");
    core.language("it");
    core.settings.strings[kCurrentLanguage] = "en";
    core.settings.bools[kMixedOn] = true;
    core.settings.language_strings[{kMixedLanguages, "en"}] = "de nope fr it";
    core.init();
    core.start_input();
    LanguageManager::LanguageList mixed = core.manager()->get_mixed_languages();
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_EQ(mixed[0]->get_id(), "de");
    EXPECT_EQ(mixed[1]->get_id(), "fr");
    // The dictionary processor loaded them: main first, then the mixed ones, attached.
    ASSERT_EQ(core.environment->dictionary_count, 3);
    EXPECT_EQ(core.environment->dictionaries[1]->get_language_id(), "de");
    EXPECT_EQ(core.main_module()->attached.size(), 2u);
    // The current traits carry the mixed languages' tables.
    EXPECT_EQ(static_cast<LanguageTraits*>(core.environment->current_traits)->pushed.size(), 2u);

    // Mixing off: the next round activates the current language alone.
    core.settings.bools[kMixedOn] = false;
    core.change_setting(kMixedOn);
    EXPECT_EQ(core.current_id(), "en");
    EXPECT_TRUE(core.manager()->get_mixed_languages().empty());
    EXPECT_EQ(core.environment->dictionary_count, 1);
}

TEST(LanguageProcessorTest, ChangingSetting10SwitchesAndFiresTheLanguagesOnLoad) {
    LanguageCore core;
    core.language("en").categories[0] = "latin";
    core.language("zh").categories[0] = "han";
    core.settings.strings[kCurrentLanguage] = "en";
    core.init();
    core.start_input();
    core.environment->history->clear_words();
    core.script_host->calls.clear();

    core.settings.strings[kCurrentLanguage] = "zh";
    core.change_setting(kCurrentLanguage);
    EXPECT_EQ(core.current_id(), "zh");
    // Another family: the language left is remembered as the previous one.
    EXPECT_EQ(core.settings.strings[kPreviousLanguage], "en");
    EXPECT_EQ(core.script_host->calls, (std::vector<std::string>{"fire_load language"}));
    EXPECT_EQ(core.main_dictionary()->get_language_id(), "zh");
    EXPECT_EQ(core.driver->get_pre_used_language()->get_id(), "en");
}

TEST(LanguageProcessorTest, AnEditorTypeTheLanguageLacksSwitchesToThePreviousLanguage) {
    LanguageCore core;
    core.language("en").support_mode = 1;
    core.language("num").support_mode = 2;
    core.settings.strings[kCurrentLanguage] = "en";
    core.settings.strings[kPreviousLanguage] = "num";
    core.init();
    core.start_input(2);
    EXPECT_EQ(core.current_id(), "num");
    EXPECT_EQ(core.settings.strings[kPreviousLanguage], "en");
}

TEST(LanguageProcessorTest, FinishInputEmptiesTheGroupAndCleanupUnloads) {
    LanguageCore core;
    core.language("en");
    core.language("de");
    core.settings.strings[kCurrentLanguage] = "en";
    core.settings.bools[kMixedOn] = true;
    core.settings.language_strings[{kMixedLanguages, "en"}] = "de";
    core.init();
    core.start_input();
    ILanguageConfig* de = core.manager()->get_mixed_languages().at(0);
    core.finish_input();
    EXPECT_EQ(core.current(), nullptr);
    // Its dictionary is still published, so its files stay until the cleanup.
    CleanupOperation cleanup;
    core.driver->process_operation(&cleanup);
    EXPECT_EQ(de->get_load_level(), 1u);
}

TEST(LanguageProcessorTest, ReinstallKeepsTheCurrentLanguage) {
    LanguageCore core;
    core.language("en");
    core.language("de");
    core.settings.strings[kCurrentLanguage] = "de";
    core.init();
    core.start_input();
    const int deletions = *FakeLanguage::deletions();
    core.change_setting(14);
    EXPECT_EQ(*FakeLanguage::deletions(), deletions + 2);
    EXPECT_EQ(core.current_id(), "de");
    EXPECT_EQ(core.environment->current_traits, core.current()->get_traits());
    // The dictionary of the same id survived the reinstall.
    EXPECT_EQ(core.main_dictionary()->get_language_id(), "de");
}
