// The real pipeline over fake host interfaces, with a stand-in for the dictionary processor
// that publishes a fixed list of words as the search result after each change of the input.
#pragma once

#include <memory>
#include <vector>

#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/language/language_manager.h"
#include "core/pending_input.h"
#include "core/pipeline/event_pipeline.h"
#include "core/ranged_text.h"
#include "support/core_fakes/char_traits_fake.h"
#include "support/core_fakes/host_fakes.h"
#include "support/core_fakes/language_fakes.h"
#include "support/core_fakes/script_fakes.h"
#include "support/core_fakes/tri_status_fake.h"
#include "support/core_fakes/word_holder_fake.h"
#include "tests/core/processors/test_engine.h"

// Publishes the words as the result cursor pair whenever the input changed.
class ResultSource : public IProcessor {
public:
    explicit ResultSource(Environment* environment)
        : IProcessor(environment, kProcessorInputMasks[kDictionaryProcessor]) {}

    int get_type() const override { return kDictionaryProcessor; }
    bool process() override {
        // Earlier cursors stay alive: a list may still hold one until its refresh.
        cursors.push_back(std::make_unique<FakeWordCursor>(&words));
        environment_->result_cursor = cursors.back().get();
        environment_->result_end = &end;
        if (!next_words.empty()) {
            cursors.push_back(std::make_unique<FakeWordCursor>(&next_words));
            environment_->next_word_cursor = cursors.back().get();
            environment_->next_word_end = &end;
        }
        return true;
    }
    void notify(int source_type, void*) override {
        if (source_type == kInputProcessor) set_pending(true);
    }
    void* get_output() override { return &output; }

    // A word whose first aux text is its input (the text itself unless given).
    void add_word(const char* text, int source = 1, const char* input = nullptr) {
        words.push_back(std::make_unique<CandidateItem>(
            nullptr, u16(input != nullptr ? input : text), u16(text), source));
    }

    std::vector<std::unique_ptr<CandidateItem>> words;
    // Published as the next-word pair when not empty.
    std::vector<std::unique_ptr<CandidateItem>> next_words;
    std::vector<std::unique_ptr<FakeWordCursor>> cursors;
    FakeWordCursor end;
    int output = 0;
};

// A surface whose strategy lists and additional-candidate records a test sets.
class StrategySurface : public FakeSurface {
public:
    StrategySurface() : FakeSurface(1) {}
    void set_inline(std::vector<int> values) { inline_ = counted(values); }
    void set_explicit(std::vector<int> values) { explicit_ = counted(values); }

    const int* get_inline_strategy() const override { return inline_.data(); }
    const int* get_explicit_strategy() const override { return explicit_.data(); }
    const int* get_additional_candidate() const override { return additional.data(); }
    bool is_touch_to_save() const override { return touch_to_save; }
    bool is_shortcut_input() const override { return shortcut_input; }
    bool is_dialect_recommend() const override { return dialect_recommend; }

    std::vector<int> additional{1, 2, 0, 0};
    bool touch_to_save = false;
    bool shortcut_input = false;
    bool dialect_recommend = false;

private:
    static std::vector<int> counted(const std::vector<int>& values) {
        std::vector<int> list{static_cast<int>(values.size())};
        list.insert(list.end(), values.begin(), values.end());
        return list;
    }
    std::vector<int> inline_{0};
    std::vector<int> explicit_{0};
};

struct PipelineFixture {
    PipelineFixture() {
        environment.settings = &settings;
        environment.system_config = &system_config;
        environment.current_traits = &traits;
        pipeline = std::make_unique<EventPipeline>(&environment);
        // In place of the tri-status processor's own, so that a test sets the case.
        real_tri_status = environment.tri_status;
        environment.tri_status = &tri_status;
        results = new ResultSource(&environment);
        pipeline->install_processor(results);
        environment.keyboard_surface = &surface;
        environment.current_surface = &surface;
        environment.input_policy = 4;
    }
    // Installs and activates one language "en" of no files, whose own traits take the
    // fixture's separator; the current traits stay the fixture's.
    void use_language() {
        LanguageSpec plan;
        plan.id = "en";
        plan.support_keyboard = -1;
        plan.categories = {{0, "en"}};
        plan.separator = traits.separator;
        plan.dictionary.dict_type = dictionary_type;
        language_loader.add(plan);
        storage.installed = {"en"};
        languages = std::make_unique<LanguageManager>(&storage, &settings, &language_loader);
        languages->install();
        languages->set_keyboard_mask(-1);
        languages->activate(languages->find_language("en"));
        environment.language_manager = languages.get();
    }

    // Publishes a main dictionary of the test's answers.
    TestEngine& use_dictionary(ILanguageConfig* language = nullptr) {
        engine = std::make_unique<TestEngine>(&environment, language);
        engine_slot = engine.get();
        environment.dictionaries = &engine_slot;
        environment.dictionary_count = 1;
        return *engine;
    }

    ~PipelineFixture() {
        environment.dictionaries = nullptr;
        environment.dictionary_count = 0;
        environment.language_manager = nullptr;
        environment.keyboard_surface = nullptr;
        environment.current_surface = nullptr;
        environment.tri_status = real_tri_status;
    }

    int type_key(char c) {
        KeyEvent key(c, c, 0, 0);
        return pipeline->post_event(key);
    }
    CandidateList& main() { return *environment.main_candidates; }
    const RangedText& inline_text() const {
        return *static_cast<const RangedText*>(environment.inline_text);
    }
    const RangedText& explicit_text() const {
        return *static_cast<const RangedText*>(environment.explicit_text);
    }

    FakeSettings settings;
    FakeSystemConfig system_config;
    FakeCharTraits traits;
    FixedTriStatus tri_status;
    StrategySurface surface;
    // Outlives the environment, whose file cache closes its files into it.
    MemoryStorage storage;
    Environment environment;
    int dictionary_type = -1;  // of the language use_language installs
    FakeLanguageLoader language_loader{nullptr};
    std::unique_ptr<LanguageManager> languages;
    std::unique_ptr<TestEngine> engine;
    DictionaryEngine* engine_slot = nullptr;
    std::unique_ptr<EventPipeline> pipeline;
    ResultSource* results;
    ITriStatus* real_tri_status = nullptr;
};

inline std::vector<TextRange> ranges_of(const RangedText& text) {
    return text.get_ranges();
}
