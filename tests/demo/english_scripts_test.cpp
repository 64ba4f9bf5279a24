// The demo's English scripts read by the real script host: the language names the western
// dictionary's files, and a letter key of the qwerty surface types its letter.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "core/operations/operations.h"
#include "core/pending_input.h"
#include "core/processors/event_source_processor.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_language_loader.h"
#include "support/core_fakes/char_traits_fake.h"
#include "script/bindings/binding_fixture.h"

namespace {

std::string demo_script(const std::string& name) {
    std::ifstream in(std::string(KV_DEMO_ENGLISH_DIR) + "/" + name + ".lua");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void add_scripts(BindingFixture* f) {
    for (const char* name : {"en", "en_qwerty", "en_traits"}) {
        const std::string text = demo_script(name);
        ASSERT_FALSE(text.empty()) << name;
        f->storage.add_file(name, text);
    }
}

TEST(EnglishScriptsTest, LanguageNamesTheWesternDictionaryFiles) {
    BindingFixture f;
    add_scripts(&f);
    ILanguageLoader* loader = f.host->get_language_loader();
    std::unique_ptr<ILanguageConfig> language(loader->create_language("en"));
    ASSERT_EQ(loader->load_language(loader->get_file_cache(), language.get()), 1);
    const EngineFileSet& files = language->get_dictionary_files();
    EXPECT_EQ(files.dict_type, 0);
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
    EXPECT_EQ(f.log.lines().size(), 0u);
}

TEST(EnglishScriptsTest, LetterKeysTypeTheirLetters) {
    BindingFixture f;
    add_scripts(&f);
    f.pipeline->install_processor(new EventSourceProcessor(&f.env));
    FakeCharTraits traits;
    f.env.current_traits = &traits;
    f.env.input_policy = 4;
    std::unique_ptr<ScriptSurface> surface(static_cast<ScriptSurface*>(f.host->load_surface("en_qwerty")));
    ASSERT_NE(surface, nullptr);
    f.env.keyboard_surface = surface.get();
    f.env.current_surface = surface.get();
    for (const char* letter : {"h", "e", "l", "o"}) {
        SoftKeyOperation operation(surface->get_key(surface->get_key_id(letter)), 0, 0);
        f.host->fire_softkey(operation);
    }
    const PendingInput& pending = *f.env.pending_input;
    ASSERT_EQ(pending.get_typed().size(), 4u);
    std::string typed;
    for (const auto& record : pending.get_typed()) typed += static_cast<char>(record.code);
    EXPECT_EQ(typed, "helo");
    for (const platform::LogLine& line : f.log.lines()) ADD_FAILURE() << line.text;
    f.env.current_traits = nullptr;
    f.env.keyboard_surface = nullptr;
    f.env.current_surface = nullptr;
}

}  // namespace
