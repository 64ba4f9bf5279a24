// The demo's English scripts read by the real script host: the language names the western
// dictionary's files, and a letter key of the qwerty surface types its letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/candidate_item.h"
#include "core/commit_list.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/input_history.h"
#include "core/key_id_registry.h"
#include "core/operations/operations.h"
#include "core/pending_input.h"
#include "core/processors/event_source_processor.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_language_loader.h"
#include "core/word_holder.h"
#include "support/core_fakes/char_traits_fake.h"
#include "script/bindings/binding_fixture.h"
#include "demo_files.h"

namespace {

void add_scripts(BindingFixture* f) {
    kvtest::add_demo_scripts(f, KV_DEMO_ENGLISH_DIR, {"en", "en_qwerty", "en_traits"});
}

// Loads the "en" script into a fresh language object and compares the file set it declares, in
// order, with the expected three files.
TEST(EnglishScriptsTest, LanguageNamesTheWesternDictionaryFiles) {
    BindingFixture f;
    add_scripts(&f);
    ILanguageLoader* loader = f.host->get_language_loader();
    std::unique_ptr<ILanguageConfig> language(loader->create_language("en"));
    // The loader fills in the object created above and returns 1 on success; nothing below is
    // meaningful without that.
    ASSERT_EQ(loader->load_language(loader->get_file_cache(), language.get()), 1);
    const EngineFileSet& files = language->get_dictionary_files();
    EXPECT_EQ(files.dict_type, 0);
    // Fatal on purpose, because the loop below indexes three entries.
    ASSERT_EQ(files.files.size(), 3u);
    struct Row {
        int type;
        const char* name;
        int open_mode;
    };
    const Row rows[] = {{1, "w_en.rom", 1}, {2, "w_en.ram", 3}, {3, "western_en.usr", 3}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(files.files[i].file_type, rows[i].type);
        EXPECT_EQ(files.files[i].file_name, rows[i].name);
        EXPECT_EQ(files.files[i].open_mode, rows[i].open_mode);
    }
    ASSERT_NE(language->get_traits(), nullptr);
    // A script can load and still log a complaint, so an empty log is part of the expected result.
    EXPECT_EQ(f.log.lines().size(), 0u);
}

// Sends four key presses through the host and reads them back as typed records from the pending
// input, which covers the path from surface script to processor.
TEST(EnglishScriptsTest, LetterKeysTypeTheirLetters) {
    BindingFixture f;
    add_scripts(&f);
    // The processor has to be in place before the first key is fired.
    f.pipeline->install_processor(new EventSourceProcessor(&f.env));
    FakeCharTraits traits;
    // The environment keeps a plain pointer to this local object, which is why it is cleared at
    // the end of the test.
    f.env.current_traits = &traits;
    f.env.input_policy = 4;
    std::unique_ptr<ScriptSurface> surface(static_cast<ScriptSurface*>(f.host->load_surface("en_qwerty")));
    ASSERT_NE(surface, nullptr);
    f.env.keyboard_surface = surface.get();
    f.env.current_surface = surface.get();
    for (const char* letter : {"h", "e", "l", "o"}) {
        // The letter is the key's name in the surface script; it is turned into an id first and
        // the id into the key.
        SoftKeyOperation operation(surface->get_key(surface->get_key_id(letter)), 0, 0);
        f.host->fire_softkey(operation);
    }
    const PendingInput& pending = *f.env.pending_input;
    ASSERT_EQ(pending.get_typed().size(), 4u);
    std::string typed;
    // The record codes of these keys are the ASCII letters themselves, so narrowing to char loses
    // nothing.
    for (const auto& record : pending.get_typed()) typed += static_cast<char>(record.code);
    EXPECT_EQ(typed, "helo");
    // Turns each logged line into a failure carrying its own text, so a script error can be read
    // in the test output.
    for (const platform::LogLine& line : f.log.lines()) ADD_FAILURE() << line.text;
    // The traits and the surface are destroyed before the fixture, so its environment must let go
    // of them first.
    f.env.current_traits = nullptr;
    f.env.keyboard_surface = nullptr;
    f.env.current_surface = nullptr;
}

}  // namespace

namespace {

// Makes dictionary text comparable with the ASCII literals in the tests. Any other character
// becomes '?', so such a word cannot match an expected one.
std::string narrow(const u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// The core's dictionary object opens the files the language names and searches the keys the
// surface registers: the corrected word is on the first page.
TEST(EnglishScriptsTest, CoreDictionaryOffersTheMeantWordOnTheFirstPage) {
    BindingFixture f;
    add_scripts(&f);
    // An ASSERT inside the helper returns from the helper alone; this wrapper stops the test as
    // well when an image is missing.
    ASSERT_NO_FATAL_FAILURE(
        kvtest::add_demo_images(&f, KV_ENGLISH_DIR, {"w_en.rom", "w_en.ram", "western_en.usr"}));
    ILanguageLoader* loader = f.host->get_language_loader();
    std::unique_ptr<ILanguageConfig> language(loader->create_language("en"));
    ASSERT_EQ(loader->load_language(loader->get_file_cache(), language.get()), 1);
    // The language manager acquires the files a language names before its dictionary opens.
    for (const FileSpec& plan : language->get_dictionary_files().files) {
        f.env.file_cache->acquire(plan.file_name, plan.open_mode, false);
    }
    // The engine is given a raw pointer to the language, which is declared earlier and so outlives
    // it.
    DictionaryEngine engine(language.get(), &f.env);
    ASSERT_TRUE(engine.open());
    engine.set_level_option(2);  // corrections of one letter

    struct Row {
        const char* typed;
        const char* meant;
    };
    // Each typed form lacks one letter of the word meant: an l, an o and an a.
    const Row rows[] = {{"helo", "hello"}, {"wrld", "world"}, {"thnks", "thanks"}};
    for (const Row& row : rows) {
        std::vector<InputRecord> records;
        for (const char* c = row.typed; *c != 0; ++c) {
            InputRecord record;
            // The record carries the id the key registry returns for the letter, so "helo" becomes
            // four records.
            record.code = static_cast<uint32_t>(
                f.env.key_registry->register_precise(static_cast<uint16_t>(*c), u16string(), u16string()));
            records.push_back(record);
        }
        std::vector<std::string> words;
        IWordHolder* end = engine.end();
        // The walk stops at null, at the engine's end holder or after kPageSize words, so a word
        // found further down does not count. The end is recognised with equals(), not by comparing
        // pointers.
        for (IWordHolder* w = engine.search(records.data(), records.data() + records.size());
             w != nullptr && !w->equals(end) && words.size() < DictionaryEngine::kPageSize; w = w->next()) {
            words.push_back(narrow(w->get_word()->get_text()));
        }
        EXPECT_NE(std::find(words.begin(), words.end(), row.meant), words.end())
            << row.typed << " -> " << ::testing::PrintToString(words);
    }

    // Committed words are learned in order; after "hello" is committed again, "world" is the
    // predicted next word.
    auto commit = [&](const char* ascii) {
        // Widens byte by byte, which is right for ASCII words only.
        const u16string word(ascii, ascii + strlen(ascii));
        // The commit is pushed first because learn_selection() takes no word and is called
        // straight after it. The item also carries this engine's handle.
        f.env.history->push_commit(std::make_shared<CommitTextItem>(
                                       word, word, word, -1, 2, 4,
                                       reinterpret_cast<intptr_t>(engine.get_handle()), 0,
                                       std::vector<InputRecord>()),
                                   nullptr, false);
        EXPECT_EQ(engine.learn_selection(), 0);
    };
    // The second commit gives "world" as the follower of "hello"; the third makes "hello" the
    // latest word again, so "world" is the expected prediction.
    for (const char* word : {"hello", "world", "hello"}) commit(word);
    IWordHolder* predicted = engine.predict_from_history();
    ASSERT_NE(predicted, nullptr);
    // The result may be null or the end holder, and neither has a word to read, so both are ruled
    // out first.
    ASSERT_FALSE(predicted->equals(engine.end()));
    EXPECT_EQ(narrow(predicted->get_word()->get_text()), "world");
}

}  // namespace
