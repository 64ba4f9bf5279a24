// The demo's pinyin scripts read by the real script host: the core's dictionary object opens the
// files the language names and finds the words meant on the first page.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/dictionary/dictionary_engine.h"
#include "core/file_cache.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_language_loader.h"
#include "core/word_holder.h"
#include "script/bindings/binding_fixture.h"
#include "demo_files.h"

namespace {

// Follows the same path as the English dictionary test, but with phonetic input and without
// setting a correction level.
TEST(PinyinScriptsTest, CoreDictionaryOffersTheMeantWordOnTheFirstPage) {
    BindingFixture f;
    // The wrapper stops the test if a script is missing, since an ASSERT in the helper ends just
    // the helper.
    ASSERT_NO_FATAL_FAILURE(
        kvtest::add_demo_scripts(&f, KV_DEMO_PINYIN_DIR, {"zh", "zh_qwerty", "zh_traits"}));
    ASSERT_NO_FATAL_FAILURE(kvtest::add_demo_images(&f, KV_PINYIN_DIR, {"py.rom", "chs.usr"}));
    ILanguageLoader* loader = f.host->get_language_loader();
    std::unique_ptr<ILanguageConfig> language(loader->create_language("zh"));
    ASSERT_EQ(loader->load_language(loader->get_file_cache(), language.get()), 1);
    // The files must be acquired before open() is called on the engine below.
    for (const FileSpec& plan : language->get_dictionary_files().files) {
        f.env.file_cache->acquire(plan.file_name, plan.open_mode, false);
    }
    DictionaryEngine engine(language.get(), &f.env);
    ASSERT_TRUE(engine.open());

    // The expected words are in traditional characters: the second ends in U+570B, so the
    // simplified U+56FD would not match.
    const std::pair<const char*, std::u16string> rows[] = {
        {"nihao", u"\u4F60\u597D"}, {"zhongguo", u"\u4E2D\u570B"}, {"women", u"\u6211\u5011"}};
    for (const auto& row : rows) {
        // Letters go in one by one with no syllable marks: "nihao" is five records, and finding
        // the split into ni and hao is left to the engine.
        std::vector<InputRecord> records;
        for (const char* c = row.first; *c != 0; ++c) {
            InputRecord record;
            record.code = static_cast<uint32_t>(
                f.env.key_registry->register_precise(static_cast<uint16_t>(*c), u16string(), u16string()));
            records.push_back(record);
        }
        std::vector<std::u16string> words;
        IWordHolder* end = engine.end();
        // Collects at most one page, so the word meant must rank among the first kPageSize
        // results.
        for (IWordHolder* w = engine.search(records.data(), records.data() + records.size());
             w != nullptr && !w->equals(end) && words.size() < DictionaryEngine::kPageSize; w = w->next()) {
            const u16string text = w->get_word()->get_text();
            // Copied unit by unit into std::u16string, the type of the expected words.
            words.emplace_back(text.begin(), text.end());
        }
        // The message gives just the number of words, as UTF-16 text does not print readably here.
        EXPECT_NE(std::find(words.begin(), words.end(), row.second), words.end())
            << row.first << ": " << words.size() << " words";
    }
}

}  // namespace
