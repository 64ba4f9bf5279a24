// One dictionary engine over the scripted module, outside the pipeline: an environment with a
// memory storage, one language of main and user images, and the engine opened on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/dictionary/dictionary_engine.h"
#include "core/environment.h"
#include "core/file_cache.h"
#include "core/text_conversions.h"
#include "support/core_fakes/language_fakes.h"
#include "support/dictionary/scripted_module.h"

struct DictionaryAdapter {
    explicit DictionaryAdapter(uint32_t type = 0) {
        kvtest::install_scripted_module(type);
        environment.settings = &settings;
        environment.storage = &storage;
        environment.file_cache->set_storage(&storage);
        language.plan.id = "en";
        language.plan.categories = {{3, "en"}, {5, "en"}, {9, "en"}};
        language.plan.dictionary.dict_type = static_cast<int>(type);
        language.traits = std::make_unique<LanguageTraits>();
        add_file(file_spec("en.rom", 1, 0x18, 2, 1), {'r'});
        add_file(file_spec("en.usr", 3, 0x18, 2, 3), {0, 0, 0, 0});
    }
    ~DictionaryAdapter() {
        engines.clear();
        kvtest::remove_scripted_modules();
    }

    // A main-set file the language loader would have registered.
    void add_file(const FileSpec& plan, const std::vector<uint8_t>& bytes) {
        language.plan.dictionary.files.push_back(plan);
        storage.files[plan.file_name] = bytes;
        environment.file_cache->acquire(plan.file_name, plan.open_mode, true);
    }
    DictionaryEngine* open() {
        engines.push_back(std::make_unique<DictionaryEngine>(&language, &environment));
        if (!engines.back()->open()) {
            engines.pop_back();
            return nullptr;
        }
        return engines.back().get();
    }
    DictionaryEngine& engine() { return *engines.front(); }
    kvtest::ScriptedDictionary& module() { return *kvtest::scripted(engine().get_handle()); }

    // The texts a walk from cursor to the engine's end delivers.
    std::vector<std::string> walk(IWordHolder* cursor, size_t limit = 200) {
        std::vector<std::string> texts;
        IWordHolder* end = engine().end();
        while (cursor != nullptr && cursor->differs(end) && texts.size() < limit) {
            texts.push_back(u16string_to_utf8(cursor->get_word()->get_text()));
            cursor = cursor->next();
        }
        return texts;
    }

    LanguageSettings settings;
    MemoryStorage storage;
    Environment environment;
    FakeLanguage language{"en"};
    std::vector<std::unique_ptr<DictionaryEngine>> engines;
};
