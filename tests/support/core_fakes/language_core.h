// A core of real state, pipeline, driver, language and dictionary processors over fake host
// interfaces, a language loader of plain descriptions and the scripted dictionary module.
#pragma once

#include <memory>
#include <string>
#include <deque>
#include <vector>

#include "core/dictionary/dictionary_engine.h"
#include "core/driver/driver.h"
#include "core/environment.h"
#include "core/language/language_manager.h"
#include "core/operations/operations.h"
#include "core/pipeline/event_pipeline.h"
#include "support/core_fakes/inert_processor.h"
#include "support/core_fakes/language_fakes.h"
#include "support/dictionary/scripted_module.h"

struct LanguageCore {
    static constexpr uint32_t kDictionaryType = 0;

    LanguageCore() {
        kvtest::install_scripted_module(kDictionaryType);
        *FakeLanguage::deletions() = 0;
        environment = std::make_unique<Environment>();
        environment->script_host = script_host;
        pipeline = std::make_unique<EventPipeline>(environment.get());
        // The keyboard is a plain fake the test shows itself; no language here lists surfaces.
        pipeline->install_processor(new InertProcessor<kSurfaceProcessor>(environment.get()));
        driver = std::make_unique<Driver>(pipeline.get(), environment.get());
    }
    ~LanguageCore() {
        shutdown();
        kvtest::remove_scripted_modules();
    }

    // The core goes as the engine's shutdown takes it down: driver, pipeline, environment.
    void shutdown() {
        driver.reset();
        pipeline.reset();
        environment.reset();
    }

    // A language with one main image "<id>.rom" and a user dictionary "<id>.usr" (heap image).
    LanguageSpec& language(const std::string& id) {
        LanguageSpec plan;
        plan.id = id;
        plan.categories = {{0, id}, {2, id}, {3, id}, {4, id}, {5, id},
                           {6, id}, {7, id}, {9, id}, {11, id}};
        plan.dictionary.dict_type = kDictionaryType;
        plan.dictionary.files = {file_spec(id + ".rom", 1, 0x18, 2, 1),
                                 file_spec(id + ".usr", 3, 0x18, 2, 3)};
        storage.files[id + ".rom"] = {'r', 'o', 'm'};
        storage.files[id + ".usr"] = {0, 0, 0, 0};
        specs.push_back(plan);
        return specs.back();
    }
    // Installs the languages described so far, in order, and runs the init operation.
    void init() {
        for (const LanguageSpec& plan : specs) {
            storage.installed.push_back(plan.id);
            loader_specs[plan.id] = plan;
        }
        script_host->loader = std::make_unique<FakeLanguageLoader>(environment->file_cache);
        script_host->loader->specs = loader_specs;
        InitOperation init(&settings, host_storage, &system_config, nullptr);
        driver->process_operation(&init);
    }
    // Input starts in an editor with a keyboard shown.
    void start_input(int input_type = 0) {
        editor.input_type = input_type;
        environment->keyboard_surface = &keyboard;
        environment->current_surface = &keyboard;
        StartInputOperation start(&editor);
        driver->process_operation(&start);
    }
    void change_setting(int id) {
        SettingsChangedOperation change(id);
        driver->process_operation(&change);
    }
    void finish_input() {
        keyvane::FinishInputOperation finish;
        driver->process_operation(&finish);
    }

    ILanguageConfig* current() const { return environment->get_current_language(); }
    std::string current_id() const {
        return current() != nullptr ? current()->get_id() : std::string();
    }
    DictionaryEngine* main_dictionary() const {
        return environment->dictionary_count > 0 ? environment->dictionaries[0] : nullptr;
    }
    kvtest::ScriptedDictionary* main_module() const {
        return main_dictionary() != nullptr ? kvtest::scripted(main_dictionary()->get_handle())
                                            : nullptr;
    }
    LanguageManager* manager() const { return environment->language_manager; }
    ErrorRecord& error() const { return *environment->error_record; }

    LanguageSettings settings;
    FakeSystemConfig system_config;
    MemoryStorage storage;
    // The storage the core is given; the memory storage unless a test sets another.
    keyvane::IStorage* host_storage = &storage;
    FakeEditor editor;
    FakeSurface keyboard{1};
    LanguageScriptHost* script_host = new LanguageScriptHost();  // the environment deletes it
    std::unique_ptr<Environment> environment;
    std::unique_ptr<EventPipeline> pipeline;
    std::unique_ptr<Driver> driver;
    std::deque<LanguageSpec> specs;
    std::map<std::string, LanguageSpec> loader_specs;
};
