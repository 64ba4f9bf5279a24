/*
 * Tests how a contact name is cut into the words a query may match. WordCheckerCore sets up two
 * fake languages, one with a separator and one without, and its parts() returns the texts
 * collected for one of them. The tests match queries through check(), compare the collected parts
 * of both languages, repeat the calls with no language at all, and finally ask the driver.
 */
#include "core/word_checker.h"

#include <gtest/gtest.h>

#include "core/text_conversions.h"
#include "support/core_fakes/language_core.h"

namespace {

struct WordCheckerCore : LanguageCore {
    // Two languages of distinct groups: letters split names in both; "sep" has a separator.
    WordCheckerCore() {
        // Both specs are filled in before init(), while the loop after it changes the languages
        // the manager then holds.
        language("plain").categories[6] = "plain";
        LanguageSpec& with_separator = language("sep");
        with_separator.categories[6] = "sep";
        with_separator.separator = ' ';
        init();
        for (ILanguageConfig* language : manager()->get_languages()) {
            // The cast is unchecked, so it relies on the manager holding FakeLanguage objects.
            static_cast<FakeLanguage*>(language)->traits->contact_letters_only = true;
        }
    }
    ILanguageConfig* find(const std::string& id) {
        for (ILanguageConfig* language : manager()->get_languages()) {
            if (language->get_id() == id) return language;
        }
        return nullptr;
    }
    std::vector<std::string> parts(const char* name, const std::string& id) {
        std::vector<WordPart> collected;
        environment->word_checker->collect_parts(kvtest::u(name), collected, find(id));
        std::vector<std::string> texts;
        for (const WordPart& part : collected) {
            texts.push_back(u16string_to_utf8(part.part));
            // The id can stand for the group because the constructor stores the same text in
            // category 6.
            EXPECT_EQ(part.group, id);
        }
        return texts;
    }
};

}  // namespace

TEST(WordCheckerTest, EitherWordOrBothTogetherInAnyCase) {
    WordCheckerCore core;
    WordChecker& checker = *core.environment->word_checker;
    const u16string name = kvtest::u("John Smith");
    EXPECT_TRUE(checker.check(name, kvtest::u("john")));
    EXPECT_TRUE(checker.check(name, kvtest::u("SMITH")));
    EXPECT_TRUE(checker.check(name, kvtest::u("johnsmith")));
    // A query must equal a whole word or the joined text, so a mere beginning such as "jo" fails.
    EXPECT_FALSE(checker.check(name, kvtest::u("jo")));
    EXPECT_FALSE(checker.check(kvtest::u("12 34"), kvtest::u("12")));
}

TEST(WordCheckerTest, AnInitialCountsOnlyInTheJoinedText) {
    WordCheckerCore core;
    WordChecker& checker = *core.environment->word_checker;
    const u16string name = kvtest::u("J Smith");
    EXPECT_FALSE(checker.check(name, kvtest::u("j")));
    EXPECT_TRUE(checker.check(name, kvtest::u("smith")));
    EXPECT_TRUE(checker.check(name, kvtest::u("jsmith")));
}

TEST(WordCheckerTest, CollectingAddsTheJoinedTextOnlyWithoutSeparator) {
    WordCheckerCore core;
    EXPECT_EQ(core.parts("John Smith", "plain"),
              (std::vector<std::string>{"John", "Smith", "JohnSmith"}));
    EXPECT_EQ(core.parts("John Smith", "sep"), (std::vector<std::string>{"John", "Smith"}));
    // The single letter J is no part of its own, but it still goes into the joined text.
    EXPECT_EQ(core.parts("J Smith", "plain"), (std::vector<std::string>{"Smith", "JSmith"}));
    EXPECT_EQ(core.parts("J Smith", "sep"), (std::vector<std::string>{"Smith"}));
    // A separator language still takes the joined text when no run was a part.
    EXPECT_EQ(core.parts("J S", "sep"), (std::vector<std::string>{"JS"}));
    // The repeated run is collected once, yet the joined text keeps both copies.
    EXPECT_EQ(core.parts("Ann Ann", "plain"), (std::vector<std::string>{"Ann", "AnnAnn"}));
    EXPECT_TRUE(core.parts("12 34", "plain").empty());
}

TEST(WordCheckerTest, NoLanguagesNoParts) {
    Environment environment;
    EXPECT_FALSE(environment.word_checker->check(kvtest::u("John"), kvtest::u("john")));
    std::vector<WordPart> parts;
    // With no language to ask, a null pointer is accepted and the vector stays empty.
    environment.word_checker->collect_parts(kvtest::u("John"), parts, nullptr);
    EXPECT_TRUE(parts.empty());
}

TEST(WordCheckerTest, TheDriverAsksWhetherTheSecondNameHoldsTheFirstWord) {
    WordCheckerCore core;
    // The word comes first and the name second, the reverse of the order check() takes.
    EXPECT_TRUE(core.driver->is_word_contact(kvtest::u("smith"), kvtest::u("John Smith")));
    EXPECT_FALSE(core.driver->is_word_contact(kvtest::u("John Smith"), kvtest::u("smith")));
}
