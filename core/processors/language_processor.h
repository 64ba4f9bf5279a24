// Creates the language manager, installs the host's languages, decides the current language and
// the languages mixed with it, keeps the current- and previous-language settings in line and
// unloads what is no longer needed. Its output is the action it carried out.
#pragma once

#include <string>
#include <vector>

#include "core/pipeline/processor.h"

class ILanguageConfig;
class LanguageManager;

class LanguageProcessor : public IProcessor {
public:
    enum Action {
        kNone = 0,
        kActivate = 1,
        kDeactivate = 2,
        kInstall = 3,
        kCurrentChanged = 4,
        kMixedChanged = 5,
        kRefilter = 6,
        kReinstall = 7,
        kViewStarted = 8,
        kViewFinished = 9,
        kCleanup = 10,
    };
    // At most this many languages are mixed with the current one.
    static constexpr int kMaxMixed = 2;

    explicit LanguageProcessor(Environment* environment);
    ~LanguageProcessor() override;

    int get_type() const override { return kLanguageProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;
    void* get_output() override { return &action_; }
    void begin_round() override;
    bool end_round() override;

    LanguageManager* get_manager() const { return manager_; }

private:
    ILanguageConfig* language_of_setting(int id) const;
    void set_current_language_id(const std::string& id);
    void remember_previous_language();
    void select_language_for_mode(int mode_mask);
    // Up to max enabled languages named by the current language's mixed-language setting.
    int get_mixed_language_list(ILanguageConfig* language, ILanguageConfig** out, int max) const;
    bool activate_language(ILanguageConfig* language);
    bool activate_current();
    void deactivate();
    bool report_install_result(int result);
    void on_event();
    // Remembers the current language for the previous-language rule; false without one.
    bool remember_current(std::string* id, std::string* name) const;
    void apply_previous_rule(const std::string& id, const std::string& name);

    LanguageManager* manager_ = nullptr;
    int action_ = kNone;
    std::vector<std::string> keep_ids_;
};
