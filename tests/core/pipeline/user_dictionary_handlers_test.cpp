// The user-dictionary events over two languages with their own dictionaries, through the real
// pipeline and driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/change_flags.h"
#include "core/error_record.h"
#include "core/events/core_events.h"
#include "support/core_fakes/language_core.h"

namespace {

using kvtest::u;

// Settings of the current language and the languages mixed with it.
constexpr int kCurrentLanguage = 10;
constexpr int kMixedOn = 12;
constexpr int kMixedLanguages = 49;

// Input in "en" with "fr" mixed in: the background list is the two published dictionaries.
struct TwoLanguages {
    explicit TwoLanguages(const std::vector<std::string>& en_backup = {},
                          const std::vector<std::string>& fr_backup = {}) {
        LanguageSpec& en = core.language("en");
        for (const std::string& name : en_backup) en.dictionary.backup.push_back(file_spec(name, 3));
        LanguageSpec& fr = core.language("fr");
        for (const std::string& name : fr_backup) fr.dictionary.backup.push_back(file_spec(name, 3));
        core.settings.strings[kCurrentLanguage] = "en";
        core.settings.bools[kMixedOn] = true;
        core.settings.language_strings[{kMixedLanguages, "en"}] = "fr";
        core.init();
        core.start_input();
    }
    // The dictionaries open now that hold word among their user words.
    int holding(const u16string& word) const {
        int count = 0;
        for (dictionary_handle* handle : kvtest::open_scripted_handles()) {
            const std::vector<u16string> words = kvtest::scripted(handle)->user_words();
            if (std::find(words.begin(), words.end(), word) != words.end()) ++count;
        }
        return count;
    }
    // The module of the background entry of that language.
    kvtest::ScriptedDictionary* module_of(const std::string& id) const {
        for (const auto& entry : core.pipeline->get_background_languages()) {
            if (entry.language != nullptr && entry.language->get_id() == id && entry.dictionary) {
                return kvtest::scripted(entry.dictionary->get_handle());
            }
        }
        return nullptr;
    }
    uint32_t add(const char* word, int kind) {
        AddUserwordOperation add(u(word), u(word), kind);
        core.driver->process_operation(&add);
        return core.environment->get_changed();
    }

    LanguageCore core;
};

TEST(UserDictionaryHandlersTest, AUserWordReachesEveryBackgroundLanguageAndIsSaved) {
    TwoLanguages f;
    const uint32_t flags = f.add("hello", 3);
    EXPECT_EQ(flags & kChangedWarning, 0u);
    // Added deferred, written by the save point that ends the event.
    EXPECT_EQ(f.holding(u("hello")), 2);
    ASSERT_NE(f.module_of("fr"), nullptr);
    EXPECT_EQ(f.module_of("fr")->count("add_word"), 0);
    EXPECT_GE(f.module_of("fr")->count("batch_add"), 1);
}

TEST(UserDictionaryHandlersTest, AnAddThatAddsNothingWarns) {
    TwoLanguages f;
    const uint32_t flags = f.add("x", 3);
    EXPECT_NE(flags & kChangedWarning, 0u);
    EXPECT_EQ(f.core.error().code, kErrorAddUserword);
    EXPECT_EQ(f.core.error().message, "Warn: add userword operation failed");
    EXPECT_EQ(f.core.error().language_id, "background language list");
    EXPECT_EQ(f.holding(u("x")), 0);
}

TEST(UserDictionaryHandlersTest, DeletingAnEmptyWordRemovesEveryWordOfTheKindsTag) {
    TwoLanguages f;
    f.add("hello", 3);
    f.add("world", 3);
    ASSERT_EQ(f.holding(u("world")), 2);
    DeleteUserwordOperation remove(u(""), u(""), 3, false);
    f.core.driver->process_operation(&remove);
    EXPECT_EQ(f.holding(u("hello")), 0);
    EXPECT_EQ(f.holding(u("world")), 0);
}

TEST(UserDictionaryHandlersTest, APriorityChangeStopsAtTheCurrentLanguage) {
    TwoLanguages f;
    ASSERT_EQ(f.core.current_id(), "en");
    AdjustWordpriorityEvent adjust(nullptr, u("hello"), 5, 1, 0);
    EXPECT_TRUE(f.core.pipeline->run_user_dictionary_event(adjust));
    const auto& entries = f.core.pipeline->get_background_languages();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].language->get_id(), "en");
    EXPECT_EQ(f.module_of("en")->adjusted, (std::vector<std::pair<u16string, int>>{{u("hello"), 5}}));
    EXPECT_TRUE(f.module_of("fr")->adjusted.empty());
    EXPECT_NE(f.core.environment->get_changed() & kChangedCandidates, 0u);
}

TEST(UserDictionaryHandlersTest, ImportRules) {
    struct Case {
        const char* name;
        std::vector<std::string> present;
        bool result;
        std::string names;
        int en_imports;
    };
    const Case cases[] = {
        {"the first file of each language imports", {"en.old", "en.old2", "fr.old"}, true,
         "en.old fr.old ", 1},
        {"a missing file makes every later one be tried", {"en.old2", "fr.old"}, false,
         "en.old2 fr.old ", 1},
    };
    for (const Case& c : cases) {
        TwoLanguages f({"en.old", "en.old2"}, {"fr.old"});
        for (const std::string& name : c.present) f.core.storage.files[name] = {'v', '4'};
        ImportUserdataEvent import;
        EXPECT_EQ(f.core.pipeline->run_user_dictionary_event(import), c.result) << c.name;
        EXPECT_EQ(f.core.error().code, kErrorImported) << c.name;
        EXPECT_EQ(f.core.error().message, c.names) << c.name;
        ASSERT_NE(f.module_of("en"), nullptr);
        EXPECT_EQ(f.module_of("en")->count("import"), c.en_imports) << c.name;
    }
}

}  // namespace
