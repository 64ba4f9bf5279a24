/*
 * Keeps the active language in step with the settings and with the editor's input events. notify()
 * reduces a changed setting or an event to one action_, process() carries out installation and
 * activation, and end_round() does the work that gives languages up. Where a language must be
 * dropped and loaded again, end_round() arms kActivate so that a later process() call finishes the
 * job. The choice itself lives in the current and previous language settings, which several steps
 * rewrite before activation reads them. begin_round() must have gathered keep_ids_ before anything
 * is released.
 */
#include "core/processors/language_processor.h"

#include "interfaces/settings.h"
#include "core/change_flags.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/file_cache.h"
#include "core/input_history.h"
#include "core/language/language_manager.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_script_host.h"

// Ids that notify() matches against the settings processor's output. The previous language has no
// case there, so writing it arms no action in this class.
static constexpr int kSettingCurrentLanguage = 10;
static constexpr int kSettingPreviousLanguage = 11;
static constexpr int kSettingMixedOn = 12;
static constexpr int kSettingRefilterLanguages = 13;
static constexpr int kSettingReinstallLanguages = 14;
static constexpr int kSettingMixedLanguages = 49;
static constexpr int kMixedCategory = 2;
// The settings processor's output for "every setting".
static constexpr int kAllSettings = -1;
// Category 0 names the language family; a change of family is remembered as the previous one.
static constexpr int kFamilyCategory = 0;
// Keyboard masks: hardware keyboard, soft keyboard.
static constexpr int kMaskInput = 1;
static constexpr int kMaskInputView = 2;

LanguageProcessor::LanguageProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kLanguageProcessor]) {}

LanguageProcessor::~LanguageProcessor() {
    // The traits come from the manager's current language, so both shared pointers are cleared
    // before the manager is deleted.
    if (environment_->language_manager == manager_) {
        environment_->language_manager = nullptr;
        environment_->current_traits = nullptr;
    }
    delete manager_;
}

// Null covers a manager not yet installed, absent settings and a setting that does not exist, so
// callers treat it as "no usable choice" and fall back.
ILanguageConfig* LanguageProcessor::language_of_setting(int id) const {
    keyvane::ISettings* settings = environment_->settings;
    if (manager_ == nullptr || settings == nullptr || !settings->setting_exist(id)) return nullptr;
    return manager_->find_language(settings->get_string_setting(id));
}

void LanguageProcessor::set_current_language_id(const std::string& id) {
    keyvane::ISettings* settings = environment_->settings;
    if (settings == nullptr) return;
    settings->set_string_setting(kSettingCurrentLanguage, id);
    // The previous language must differ from the current one to be of use as a fallback. With
    // current "a" and previous "b", choosing "b" leaves current "b" and clears the previous one.
    if (settings->get_string_setting(kSettingPreviousLanguage) ==
        settings->get_string_setting(kSettingCurrentLanguage)) {
        settings->set_string_setting(kSettingPreviousLanguage, "");
    }
}

// Relies on the manager still holding the old language while the setting already names the new
// one, so it has to run before activation. A move between two languages of the same family leaves
// the previous one as it was.
void LanguageProcessor::remember_previous_language() {
    if (manager_ == nullptr || environment_->settings == nullptr) return;
    ILanguageConfig* current = manager_->get_current_language();
    ILanguageConfig* chosen = language_of_setting(kSettingCurrentLanguage);
    if (current == nullptr || chosen == nullptr) return;
    if (current->get_category_name(kFamilyCategory) != chosen->get_category_name(kFamilyCategory)) {
        environment_->settings->set_string_setting(kSettingPreviousLanguage, current->get_id());
    }
}

// Makes sure the current setting names a language that supports at least one bit of mode_mask. It
// tries the current language, then the previous one, then whatever the manager finds for the mode;
// if none fits, the settings stay untouched.
void LanguageProcessor::select_language_for_mode(int mode_mask) {
    keyvane::ISettings* settings = environment_->settings;
    if (manager_ == nullptr || settings == nullptr) return;
    ILanguageConfig* chosen = language_of_setting(kSettingCurrentLanguage);
    if (chosen != nullptr && (chosen->get_support_mode() & mode_mask) != 0) return;
    ILanguageConfig* candidate = language_of_setting(kSettingPreviousLanguage);
    if (candidate == nullptr || (candidate->get_support_mode() & mode_mask) == 0) {
        candidate = manager_->find_language_for_mode(mode_mask);
    }
    if (candidate == nullptr) return;
    // The old current id is saved before it is overwritten. When the candidate is the previous
    // language, the two settings simply swap: current "a", previous "b" becomes current "b",
    // previous "a".
    settings->set_string_setting(kSettingPreviousLanguage,
                                 settings->get_string_setting(kSettingCurrentLanguage));
    settings->set_string_setting(kSettingCurrentLanguage, candidate->get_id());
    // A language picked for its mode may not be enabled in the settings, so it is forced on before
    // the enabled list is filtered again.
    if (!settings->language_enabled(candidate->get_id())) manager_->force_enable(candidate);
    manager_->filter_enabled();
}

// Writes at most max languages to out and returns how many; entries beyond that count are not
// touched. The result is 0 when mixing is switched off.
int LanguageProcessor::get_mixed_language_list(ILanguageConfig* language, ILanguageConfig** out,
                                               int max) const {
    keyvane::ISettings* settings = environment_->settings;
    if (max <= 0 || settings == nullptr || !settings->get_bool_setting(kSettingMixedOn)) return 0;
    const std::string ids = settings->get_string_setting(
        kSettingMixedLanguages, kMixedCategory, language->get_category_name(kMixedCategory));
    int found = 0;
    size_t position = 0;
    // Ids are separated by single spaces. For "aa bb" the pieces start at 0 and 3, then position
    // becomes 6, past the size of 5, and the loop ends. An empty piece also ends it, while an id
    // the manager does not know is skipped without using a slot.
    while (found < max && position <= ids.size()) {
        size_t end = ids.find(' ', position);
        if (end == std::string::npos) end = ids.size();
        const std::string id = ids.substr(position, end - position);
        if (id.empty()) break;
        ILanguageConfig* mixed = manager_->find_language(id);
        if (mixed != nullptr) out[found++] = mixed;
        position = end + 1;
    }
    return found;
}

// Loads the language together with the mixed languages chosen for its own category. A partial
// failure still answers true, since report_install_result() treats it as a warning.
bool LanguageProcessor::activate_language(ILanguageConfig* language) {
    ILanguageConfig* mixed[kMaxMixed] = {};
    const int count = get_mixed_language_list(language, mixed, kMaxMixed);
    const int result = manager_->activate(language, mixed, count);
    const bool answer = report_install_result(result);
    if (result == LanguageManager::kLoaded) {
        environment_->current_traits = manager_->get_current_traits();
    }
    return answer;
}

// Falls back from the current setting to the previous one and then to the first enabled language;
// with none enabled it answers false and changes nothing.
bool LanguageProcessor::activate_current() {
    if (manager_ == nullptr) return false;
    ILanguageConfig* language = language_of_setting(kSettingCurrentLanguage);
    const bool from_setting = language != nullptr;
    if (language == nullptr) language = language_of_setting(kSettingPreviousLanguage);
    if (language == nullptr) {
        LanguageManager::LanguageList enabled = manager_->get_enabled_languages();
        if (enabled.empty()) return false;
        language = enabled.front();
    }
    // A fallback is written back as the current choice, so that later comparisons with the setting
    // match the language really in use. If it came from the previous setting, that setting is
    // cleared on the way.
    if (!from_setting) set_current_language_id(language->get_id());
    return activate_language(language);
}

// The current language is given up first, then the unused ones are released. Languages that
// dictionary engines held at the start of the round are passed as ids to keep.
void LanguageProcessor::deactivate() {
    if (manager_ == nullptr) return;
    manager_->activate(nullptr);
    manager_->release_unused(keep_ids_);
}

// Maps a manager result to the environment's error state and to the answer for the round. Some
// languages failing is only a warning and answers true; a failed activation or no language at all
// marks the processor failed and answers false.
bool LanguageProcessor::report_install_result(int result) {
    Environment& env = *environment_;
    const std::string failed = manager_ != nullptr ? manager_->get_failed_id() : std::string();
    switch (result) {
        case LanguageManager::kSomeFailed:
            env.set_changed(kChangedWarning);
            env.set_error(kErrorLanguageWarn, 0, error_text::kLanguageWarn, failed);
            return true;
        case LanguageManager::kActivateFailed:
            env.set_changed(kChangedError);
            env.set_error(kErrorLoad, 0, error_text::kLanguageError, failed);
            set_failed();
            return false;
        case LanguageManager::kNoLanguage:
            env.set_changed(kChangedError);
            env.set_error(kErrorLanguageFatal, 0, error_text::kLanguageFatal, failed);
            set_failed();
            return false;
        default:
            return true;
    }
}

void LanguageProcessor::notify(int source_type, void* source_output) {
    if (source_type == kSettingsProcessor) {
        if (source_output == nullptr) return;
        switch (*static_cast<const int*>(source_output)) {
            case kAllSettings:
                action_ = kInstall;
                break;
            case kSettingCurrentLanguage:
                // Must happen here, because after process() has activated the new language the old
                // one can no longer be read from the manager.
                remember_previous_language();
                action_ = kCurrentChanged;
                break;
            case kSettingMixedLanguages:
            case kSettingMixedOn:
                action_ = kMixedChanged;
                break;
            case kSettingRefilterLanguages:
                action_ = kRefilter;
                break;
            case kSettingReinstallLanguages:
                action_ = kReinstall;
                break;
            default:
                return;
        }
        set_pending(true);
        return;
    }
    if (source_type == kEventSourceProcessor) on_event();
}

void LanguageProcessor::on_event() {
    Environment& env = *environment_;
    IEvent* event = env.get_current_event();
    if (event == nullptr) return;
    const char* type = event->get_type();
    // False also when there is no manager or no active language, so those cases go on to an
    // activation.
    auto current_is_chosen = [this]() {
        ILanguageConfig* current = manager_ != nullptr ? manager_->get_current_language() : nullptr;
        return current != nullptr && current == language_of_setting(kSettingCurrentLanguage);
    };
    // May rewrite the current language setting, so it runs before the test for the chosen language
    // and before process() reads the setting. Input type 0 leaves the choice alone.
    auto select_for_editor = [this, &env]() {
        if (env.editor_context == nullptr) return;
        const int input_type = env.editor_context->get_input_type();
        if (input_type != 0) select_language_for_mode(input_type);
    };

    if (type == StartInputEvent::type()) {
        if (manager_ != nullptr) manager_->set_keyboard_mask(kMaskInput);
        select_for_editor();
        action_ = kActivate;
    } else if (type == StartInputViewEvent::type()) {
        if (manager_ != nullptr) manager_->set_keyboard_mask(kMaskInputView);
        select_for_editor();
        // With the right language already active only the keyboard mask changes, and no action is
        // armed.
        if (current_is_chosen()) return;
        // If input had already started, the old language is first dropped in end_round() and
        // activated afterwards; otherwise process() can activate directly.
        action_ = env.input_started != 0 ? kViewStarted : kActivate;
    } else if (type == FinishInputViewEvent::type()) {
        // Input may outlive its view: the mask then returns to the input one and the language
        // stays or is reloaded. Without running input the language is given up.
        if (env.input_started != 0) {
            if (manager_ != nullptr) manager_->set_keyboard_mask(kMaskInput);
            if (current_is_chosen()) return;
            action_ = kViewFinished;
        } else {
            if (manager_ != nullptr) manager_->set_keyboard_mask(0);
            action_ = kDeactivate;
        }
    } else if (type == FinishInputEvent::type()) {
        if (manager_ != nullptr) manager_->set_keyboard_mask(0);
        action_ = kDeactivate;
    } else if (type == CleanupEvent::type()) {
        action_ = kCleanup;
    } else {
        return;
    }
    set_pending(true);
}

// Rebuilt for each round from the languages the dictionary engines hold at that moment, so
// end_round() does not release one that an engine was using when the round began.
void LanguageProcessor::begin_round() {
    keep_ids_.clear();
    Environment& env = *environment_;
    if (env.dictionaries == nullptr) return;
    for (int i = 0; i < env.dictionary_count; ++i) {
        DictionaryEngine* engine = env.dictionaries[i];
        if (engine != nullptr && engine->get_language() != nullptr) {
            keep_ids_.push_back(engine->get_language()->get_id());
        }
    }
}

bool LanguageProcessor::process() {
    Environment& env = *environment_;
    switch (action_) {
        case kInstall: {
            // A repeated "every setting" notice after the first installation does nothing;
            // kReinstall is the way to install again.
            if (manager_ != nullptr) return true;
            ILanguageLoader* loader =
                env.script_host != nullptr ? env.script_host->get_language_loader() : nullptr;
            manager_ = new LanguageManager(env.storage, env.settings, loader);
            const int result = manager_->install();
            manager_->filter_enabled();
            env.language_manager = manager_;
            return report_install_result(result);
        }
        case kActivate:
        case kCurrentChanged: {
            const bool answer = activate_current();
            // The word history is cleared whether or not the activation succeeded.
            if (env.history != nullptr) env.history->clear_words();
            return answer;
        }
        default:
            // The remaining actions pass through here untouched and are carried out in
            // end_round().
            return true;
    }
}

// Has to be called before deactivate(), which leaves no current language to ask. It copies strings
// because a reinstall deletes the language objects.
bool LanguageProcessor::remember_current(std::string* id, std::string* name) const {
    ILanguageConfig* current = manager_ != nullptr ? manager_->get_current_language() : nullptr;
    if (current == nullptr) return false;
    *id = current->get_id();
    *name = current->get_category_name(kFamilyCategory);
    return true;
}

// Applies the same family rule as remember_previous_language(), but from the saved strings, as the
// old language may be gone by now. It then arms the activation of the chosen language.
void LanguageProcessor::apply_previous_rule(const std::string& id, const std::string& name) {
    ILanguageConfig* chosen = language_of_setting(kSettingCurrentLanguage);
    if (chosen != nullptr && chosen->get_category_name(kFamilyCategory) != name &&
        environment_->settings != nullptr) {
        environment_->settings->set_string_setting(kSettingPreviousLanguage, id);
    }
    action_ = kActivate;
    set_pending(true);
}

bool LanguageProcessor::end_round() {
    switch (action_) {
        case kDeactivate:
            // Only the current language is given up here; release_unused() is left to kCleanup and
            // the other actions.
            if (manager_ != nullptr) manager_->activate(nullptr);
            action_ = kNone;
            return false;
        case kCurrentChanged:
            // process() has already activated the new language, so only releasing the unused ones
            // remains.
            if (manager_ != nullptr) manager_->release_unused(keep_ids_);
            action_ = kNone;
            return true;
        case kMixedChanged:
        case kViewStarted:
        case kViewFinished:
            // The language is dropped completely and activated again, so that it is loaded with
            // the new mixed list or keyboard mask.
            deactivate();
            action_ = kActivate;
            set_pending(true);
            return true;
        case kRefilter: {
            std::string id;
            std::string name;
            const bool had_current = remember_current(&id, &name);
            deactivate();
            if (manager_ != nullptr) manager_->filter_enabled();
            if (!had_current) return false;
            apply_previous_rule(id, name);
            return true;
        }
        case kReinstall: {
            std::string id;
            std::string name;
            const bool had_current = remember_current(&id, &name);
            deactivate();
            if (manager_ == nullptr) return false;
            if (environment_->file_cache != nullptr) environment_->file_cache->purge_kept();
            // The mask is read before install() replaces the languages and is put back on the new
            // ones afterwards.
            const int mask = manager_->common_keyboard_support();
            // The install deletes every language and its traits.
            environment_->current_traits = nullptr;
            if (!report_install_result(manager_->install())) return false;
            manager_->set_keyboard_mask(mask);
            if (!had_current) {
                action_ = kNone;
                return false;
            }
            apply_previous_rule(id, name);
            return true;
        }
        case kCleanup:
            // Emptying the list first means that no language is held back on behalf of a
            // dictionary engine.
            keep_ids_.clear();
            if (manager_ != nullptr) manager_->release_unused(keep_ids_);
            action_ = kNone;
            return false;
        default:
            action_ = kNone;
            return false;
    }
}
