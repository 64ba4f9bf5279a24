// Owns the dictionary engines of the current language and of up to two mixed languages, loads
// and releases them as languages, surfaces and settings change, keeps their options in line with
// the settings, and after each change of the pending input runs the request that fits and
// publishes its cursors.
#pragma once

#include "core/pipeline/processor.h"
#include "core/processors/processor_hook.h"

class DictionaryEngine;
class ILanguageConfig;

class DictionaryProcessor : public IProcessor {
public:
    enum Action { kNone = 0, kLoad = 1, kRelease = 2, kReload = 3, kPredict = 4 };
    // The main engine and the engines of the mixed languages.
    static constexpr int kEngineSlots = 3;

    explicit DictionaryProcessor(Environment* environment);
    ~DictionaryProcessor() override;

    int get_type() const override { return kDictionaryProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;
    void* get_output() override { return &output_; }
    void begin_round() override;
    bool end_round() override;

    int get_action() const { return action_; }

private:
    void release();
    bool load();
    DictionaryEngine* open_engine(ILanguageConfig* language);
    void apply_settings(DictionaryEngine& engine);
    void publish_pairs(IWordHolder* result, IWordHolder* result_end, IWordHolder* next,
                       IWordHolder* next_end);
    bool run_spell_check(DictionaryEngine& engine);
    void settings_changed(int id);
    // The language's dictionary has files: the action, else the warning and a release.
    void check_files(int action);
    bool setting_bool(int id) const;
    int setting_int(int id) const;
    bool language_setting_bool(int id, int category) const;

    int action_ = kNone;
    DictionaryEngine** engines_ = nullptr;
    ProcessorHook hook_;
    int commit_count_ = 0;
    int output_ = 0;
};
