#include "core/processors/dictionary_processor.h"

#include <algorithm>

#include "interfaces/external_engine.h"
#include "interfaces/settings.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/language/language_manager.h"
#include "core/pending_input.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_surface.h"

static constexpr int kSettingPredict = 2;
static constexpr int kPredictCategory = 4;
static constexpr int kSettingModeOption = 9;
static constexpr int kModeCategory = 7;
static constexpr int kSettingTraditional = 15;
static constexpr int kSettingCells = 16;
static constexpr int kFirstPinyinOption = 17;
static constexpr int kLastPinyinOption = 28;
static constexpr int kSettingCurveOn = 31;
static constexpr int kCurveCategory = 5;
static constexpr int kSettingLevel = 33;
static constexpr int kSettingInverse = 40;
static constexpr int kSettingOption32 = 43;
static constexpr int kSettingOption25 = 45;
static constexpr int kSettingOption128 = 50;
static constexpr int kOption128Category = 11;
static constexpr int kSettingPinyinScheme = 51;
// Input policies: gestures only, direct composing, recomposing.
static constexpr int kPolicyCurve = 8;
static constexpr int kPolicyComposing = 4;
static constexpr int kPolicyRecompose = 16;
// The surface output bit of a layout setting change.
static constexpr int kSurfaceLayoutChanged = 4;
// Surface operation bit of a spell check that offers corrections.
static constexpr int kOperationSpellFlag = 8;
static constexpr int kTriStatusHeld = 6;
static constexpr int kSourceNewTrace = 119;
static constexpr int kSourceCloudCommit = 101;
// Main-list source override of a list that must not be replaced by a prediction.
static constexpr int kSourceKeepList = 108;
static constexpr int kLevelKeyIds = 1;

DictionaryProcessor::DictionaryProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kDictionaryProcessor]) {
    environment_->dictionaries = nullptr;
    environment_->dictionary_count = 0;
}

DictionaryProcessor::~DictionaryProcessor() {
    release();
    // The hook goes with this processor.
    publish_pairs(nullptr, nullptr, nullptr, nullptr);
}

bool DictionaryProcessor::setting_bool(int id) const {
    return environment_->settings != nullptr && environment_->settings->get_bool_setting(id);
}

int DictionaryProcessor::setting_int(int id) const {
    return environment_->settings != nullptr ? environment_->settings->get_int_setting(id) : 0;
}

bool DictionaryProcessor::language_setting_bool(int id, int category) const {
    return environment_->settings != nullptr &&
           environment_->settings->get_bool_setting(id, category,
                                                    environment_->get_language_category(category));
}

void DictionaryProcessor::publish_pairs(IWordHolder* result, IWordHolder* result_end,
                                        IWordHolder* next, IWordHolder* next_end) {
    Environment& env = *environment_;
    env.result_cursor = result;
    env.result_end = result_end;
    env.next_word_cursor = next;
    env.next_word_end = next_end;
}

void DictionaryProcessor::release() {
    Environment& env = *environment_;
    if (engines_ != nullptr) {
        for (int i = 1; i < kEngineSlots; ++i) {
            if (engines_[i] == nullptr) continue;
            if (engines_[0] != nullptr) engines_[0]->detach(engines_[i]);
            delete engines_[i];
        }
        delete engines_[0];
        delete[] engines_;
        engines_ = nullptr;
    }
    env.dictionaries = nullptr;
    env.dictionary_count = 0;
    publish_pairs(&hook_, &hook_, &hook_, &hook_);
}

DictionaryEngine* DictionaryProcessor::open_engine(ILanguageConfig* language) {
    auto* engine = new DictionaryEngine(language, environment_);
    if (engine->open()) return engine;
    delete engine;
    return nullptr;
}

void DictionaryProcessor::apply_settings(DictionaryEngine& engine) {
    keyvane::ISettings* settings = environment_->settings;
    if (settings == nullptr) return;
    for (int id = kFirstPinyinOption; id <= kLastPinyinOption; ++id) {
        engine.set_pinyin_option(id, settings->get_bool_setting(id));
    }
    engine.set_level_option(settings->get_int_setting(kSettingLevel));
    engine.set_inverse_option(settings->get_bool_setting(kSettingInverse));
    engine.set_mode_option(settings->get_int_setting(
        kSettingModeOption, kModeCategory, environment_->get_language_category(kModeCategory)));
    engine.set_option_32(settings->get_bool_setting(kSettingOption32));
    engine.set_fixed_pinyin_option();
    engine.set_pinyin_option_25(settings->get_bool_setting(kSettingOption25));
    engine.set_option_128(language_setting_bool(kSettingOption128, kOption128Category));
    engine.set_double_pinyin(settings->get_int_setting(kSettingPinyinScheme) != 1);
}

bool DictionaryProcessor::load() {
    Environment& env = *environment_;
    LanguageManager* manager = env.language_manager;
    ILanguageConfig* current = manager != nullptr ? manager->get_current_language() : nullptr;
    const LanguageManager::LanguageList mixed =
        manager != nullptr ? manager->get_mixed_languages() : LanguageManager::LanguageList();

    DictionaryEngine* set_aside[kEngineSlots] = {};
    int aside_count = 0;
    if (engines_ != nullptr) {
        for (int i = 1; i < kEngineSlots; ++i) {
            if (engines_[i] != nullptr && engines_[0] != nullptr) engines_[0]->detach(engines_[i]);
        }
        for (int i = 0; i < kEngineSlots; ++i) {
            if (engines_[i] != nullptr) set_aside[aside_count++] = engines_[i];
        }
        delete[] engines_;
    }
    engines_ = new DictionaryEngine*[kEngineSlots]();
    // Engines are matched by the id they keep: a reinstall may have deleted their languages.
    auto take_aside = [&](const std::string& id) -> DictionaryEngine* {
        for (DictionaryEngine*& engine : set_aside) {
            if (engine != nullptr && engine->get_language_id() == id) {
                DictionaryEngine* reused = engine;
                engine = nullptr;
                return reused;
            }
        }
        return nullptr;
    };

    bool ok = true;
    bool mixed_failed = false;
    int count = 0;
    if (current == nullptr) {
        ok = false;
    } else if ((engines_[0] = take_aside(current->get_id())) == nullptr &&
               (engines_[0] = open_engine(current)) == nullptr) {
        ok = false;
        keyvane::IExternalEngine* external =
            env.find_external_engine(current->get_handwrite_files().engine_type);
        if (external != nullptr && external->is_ready()) {
            env.set_error(kErrorLanguageWarn, 0, error_text::kMainDictionaryWarn,
                          current->get_id());
            env.set_changed(kChangedWarning);
        } else {
            env.set_error(kErrorLoad, 0, error_text::kMainDictionaryError, current->get_id());
            env.set_changed(kChangedError);
        }
    } else {
        count = 1;
        for (ILanguageConfig* language : mixed) {
            // The slots hold the main engine and two mixed ones; more are refused.
            if (count >= kEngineSlots) break;
            if (language->get_dictionary_files().files.empty()) continue;
            DictionaryEngine* engine = take_aside(language->get_id());
            if (engine == nullptr) engine = open_engine(language);
            if (engine == nullptr) {
                mixed_failed = true;
                env.set_error(kErrorLoad, 0, error_text::kMixDictionaryError, language->get_id());
                env.set_changed(kChangedError);
                continue;
            }
            engines_[count++] = engine;
            engines_[0]->attach(engine);
        }
        if (!mixed_failed) apply_settings(*engines_[0]);
    }
    env.dictionaries = engines_;
    env.dictionary_count = count;
    for (DictionaryEngine* engine : set_aside) delete engine;
    return ok && !mixed_failed;
}

bool DictionaryProcessor::run_spell_check(DictionaryEngine& engine) {
    Environment& env = *environment_;
    PendingInput& pending = *env.pending_input;
    const u16string text = pending.get_touch_before() + pending.get_touch_after();
    const int cursor = static_cast<int>(pending.get_touch_before().size());
    const int flag =
        env.current_surface != nullptr &&
                (env.current_surface->get_supported_operation() & kOperationSpellFlag) != 0
            ? 1
            : 0;
    int start = -1;
    int end = -1;
    publish_pairs(engine.spell_check(text, cursor, &start, &end, flag), engine.end(), &hook_,
                  &hook_);
    // The dictionary's indices slice the text only when they lie inside it around the cursor.
    const int length = static_cast<int>(text.size());
    if (start < 0 || end < 0 || start > cursor || end < cursor - 1 || end >= length) {
        pending.clear_context();
        pending.clear_touch();
        return false;
    }
    pending.set_context_before(
        text.substr(static_cast<size_t>(start), static_cast<size_t>(cursor - start)));
    pending.set_context_after(end >= cursor ? text.substr(static_cast<size_t>(cursor),
                                                          static_cast<size_t>(end - cursor + 1))
                                            : u16string());
    return true;
}

bool DictionaryProcessor::process() {
    Environment& env = *environment_;
    if (action_ == kRelease || action_ == kReload) release();
    if (env.keyboard_surface == nullptr) return false;
    if (action_ == kRelease) {
        output_ = 1;
        return true;
    }
    if ((action_ == kLoad || action_ == kReload) && !load()) return false;
    if (engines_ == nullptr || engines_[0] == nullptr || env.pending_input == nullptr) {
        return false;
    }
    DictionaryEngine& engine = *engines_[0];
    PendingInput& pending = *env.pending_input;
    const int policy = env.input_policy;

    if (!(policy == kPolicyCurve && !engine.is_curve_ready()) && !pending.touch_empty()) {
        return run_spell_check(engine);
    }

    if (pending.has_part(PendingPart::kTrace)) {
        IEvent* event = env.get_current_event();
        if (event != nullptr && event->get_type() == TriStatusEvent::type() &&
            static_cast<TriStatusEvent*>(event)->index == 0 &&
            static_cast<TriStatusEvent*>(event)->value != kTriStatusHeld) {
            CandidateItem* first =
                env.main_candidates != nullptr ? env.main_candidates->get_candidate(0) : nullptr;
            if (first != nullptr && first->get_source() == kSourceNewTrace) {
                pending.set_new_trace(1);
            }
            publish_pairs(engine.rewind_results(), engine.end(), &hook_, &hook_);
            return true;
        }
        engine.set_filters(pending.get_filter_text(), pending.get_stroke_filter());
        engine.set_word_filter(pending.get_word_filter());
        publish_pairs(engine.curve_search(pending.get_trace(), pending.get_trace_count()),
                      engine.end(), &hook_, &hook_);
        return true;
    }

    if (policy == kPolicyRecompose && !pending.get_recompose_text().empty()) return true;

    const bool composing = pending.has_part(PendingPart::kComposing);
    if ((policy == kPolicyCurve && !engine.is_curve_ready()) ||
        (policy != kPolicyComposing && composing)) {
        publish_pairs(nullptr, nullptr, nullptr, nullptr);
        return false;
    }

    if (composing) {
        engine.set_filters(pending.get_filter_text(), pending.get_stroke_filter());
        engine.set_word_filter(pending.get_word_filter());
        const bool key_ids = pending.has_key_id_input();
        const bool signal = pending.get_signal_code() != 0;
        if (key_ids) engine.set_level_option(kLevelKeyIds);
        if (signal) engine.set_double_pinyin(false);
        publish_pairs(engine.search(pending.get_composing_first(), pending.get_last_input_mark()),
                      engine.end(), &hook_, &hook_);
        if (key_ids) engine.set_level_option(setting_int(kSettingLevel));
        if (signal) engine.set_double_pinyin(setting_int(kSettingPinyinScheme) != 1);
        return true;
    }

    if (action_ == kPredict && language_setting_bool(kSettingPredict, kPredictCategory)) {
        engine.set_word_filter(pending.get_word_filter());
        publish_pairs(&hook_, &hook_, engine.predict_from_history(), engine.end());
        return true;
    }

    engine.search(pending.get_composing_first(), pending.get_last_input_mark());
    publish_pairs(&hook_, &hook_, &hook_, &hook_);
    return true;
}

void DictionaryProcessor::check_files(int action) {
    Environment& env = *environment_;
    ILanguageConfig* language = env.get_current_language();
    // Without a current language there is nothing to load: the engines go.
    if (language == nullptr) {
        action_ = kRelease;
        set_pending(true);
        return;
    }
    if (!language->get_dictionary_files().files.empty()) {
        action_ = action;
    } else {
        env.set_error(kErrorNoDictionary, 0, error_text::kNoDictionaryWarn, language->get_id());
        env.set_changed(kChangedWarning);
        action_ = kRelease;
    }
    set_pending(true);
}

void DictionaryProcessor::settings_changed(int id) {
    Environment& env = *environment_;
    DictionaryEngine* engine =
        engines_ != nullptr && engines_[0] != nullptr ? engines_[0] : nullptr;
    keyvane::ISettings* settings = env.settings;
    if (id == kSettingTraditional || id == kSettingCells || id == kSettingCurveOn) {
        check_files(kReload);
        return;
    }
    if (engine == nullptr || settings == nullptr) return;
    if (id >= kFirstPinyinOption && id <= kLastPinyinOption) {
        engine->set_pinyin_option(id, settings->get_bool_setting(id));
    } else if (id == kSettingLevel) {
        engine->set_level_option(settings->get_int_setting(kSettingLevel));
    } else if (id == kSettingInverse) {
        engine->set_inverse_option(settings->get_bool_setting(kSettingInverse));
    } else if (id == kSettingModeOption) {
        engine->set_mode_option(settings->get_int_setting(
            kSettingModeOption, kModeCategory, env.get_language_category(kModeCategory)));
    } else if (id == kSettingOption32) {
        engine->set_option_32(settings->get_bool_setting(kSettingOption32));
    } else if (id == kSettingOption25) {
        engine->set_pinyin_option_25(settings->get_bool_setting(kSettingOption25));
    }
}

void DictionaryProcessor::notify(int source_type, void* source_output) {
    Environment& env = *environment_;
    const int output = source_output != nullptr ? *static_cast<const int*>(source_output) : 0;
    switch (source_type) {
        case kSettingsProcessor:
            settings_changed(output);
            return;
        case kSurfaceProcessor:
            if ((output & kSurfaceLayoutChanged) != 0 && env.get_current_language() != nullptr &&
                language_setting_bool(kSettingCurveOn, kCurveCategory)) {
                check_files(kReload);
            }
            return;
        case kLanguageProcessor:
            if (output == 1 || output == 4) {
                check_files(kLoad);
            } else if (output >= 5 && output <= 10) {
                action_ = kRelease;
                set_pending(true);
            }
            return;
        case kEventSourceProcessor: {
            IEvent* event = env.get_current_event();
            if (event != nullptr && (event->get_type() == DeleteUserwordEvent::type() ||
                                     event->get_type() == AdjustWordpriorityEvent::type())) {
                set_pending(true);
            }
            return;
        }
        case kTriStatusProcessor: {
            IEvent* event = env.get_current_event();
            CandidateList* main = env.main_candidates;
            if (output == 1 && action_ == kNone && main != nullptr &&
                main->get_candidate(0) != nullptr &&
                main->get_source_override() != kSourceKeepList && env.pending_input != nullptr &&
                !env.pending_input->has_part(PendingPart::kTrace | PendingPart::kComposing) &&
                event != nullptr && event->get_type() == TriStatusEvent::type()) {
                action_ = kPredict;
                set_pending(true);
            }
            return;
        }
        case kConfigProcessor:
        case kInputViewStartProcessor:
        case kMultiTapProcessor:
        case kInputProcessor:
        case kComposingDisplayProcessor:
        case kCommitProcessor:
            set_pending(true);
            return;
        default:
            if (source_type > kTriStatusProcessor) set_pending(true);
            return;
    }
}

void DictionaryProcessor::begin_round() {
    commit_count_ =
        environment_->commit_list != nullptr ? environment_->commit_list->get_count() : 0;
}

bool DictionaryProcessor::end_round() {
    Environment& env = *environment_;
    output_ = 0;
    action_ = kNone;
    if (engines_ == nullptr || engines_[0] == nullptr) return false;
    if (env.input_policy == kPolicyCurve && !engines_[0]->is_curve_ready()) return false;
    CommitList* commits = env.commit_list;
    if (commits == nullptr || commits->get_count() <= commit_count_) return false;
    if (env.pending_input != nullptr && env.pending_input->has_part(PendingPart::kTrace)) {
        return false;
    }
    bool ok = false;
    ICharTraits* traits = env.current_traits;
    for (int i = 0; i < commits->get_count(); ++i) {
        const ICommitItem* item = commits->get_item(i);
        if (item == nullptr || item->get_type() != ICommitItem::kText) continue;
        const auto* text_item = static_cast<const CommitTextItem*>(item);
        const int source = text_item->get_tag();
        const int low = source & 0xFF;
        if (DictionaryEngine::is_dictionary_source(source) && low != kSourceCloudCommit &&
            low != kSourceNewTrace) {
            ok = true;
        } else {
            const u16string& text = text_item->get_text();
            ok = text.size() == 1 && traits != nullptr && traits->get_separator() != 0 &&
                 text[0] == traits->get_separator();
        }
    }
    if (!ok) return false;
    action_ = kPredict;
    set_pending(true);
    return true;
}
