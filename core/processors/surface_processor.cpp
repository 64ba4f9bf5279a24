#include "core/processors/surface_processor.h"

#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/input_history.h"
#include "core/pending_input.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_script_host.h"
#include "core/script_api/i_surface.h"
#include "core/tri_status.h"
#include "interfaces/settings.h"

// Per-language settings of the keyboard: subtype (category 1) and layout (category 9).
static constexpr int kSettingSubtype = 3;
static constexpr int kSubtypeCategory = 1;
static constexpr int kSettingLayout = 4;
static constexpr int kLayoutCategory = 9;
// Settings outputs that ask for another keyboard or panel.
static constexpr int kSettingKeyboardChoice = 7;
static constexpr int kSettingPanelChoice = 6;
static constexpr int kSettingCurve = 31;
static constexpr int kSettingTouchKeys = 5;
static constexpr int kSettingPreferSingleLetters = 1;
// Surface types: keyboards 1 and 5, panels 2 and 6, the composing panel 3, the type served from
// the keyboard group when the language has none of its own.
static constexpr int kTypeKeyboard = 1;
static constexpr int kTypePanel = 2;
static constexpr int kTypeComposingPanel = 3;
static constexpr int kTypeOverlay = 4;
static constexpr int kTypeSecondKeyboard = 5;
static constexpr int kTypeSecondPanel = 6;
// The wanted surface type of each input phase (none, input started, input view started).
static constexpr int kPhaseTypes[] = {0, kTypeSecondKeyboard, kTypeKeyboard};
// Language outputs that bring a new current language.
static constexpr int kLanguageActivated = 1;
static constexpr int kLanguageChanged = 4;
// Tri-status outputs: status 0 changed, status 2 switched.
static constexpr int kStatus0Changed = 1;
static constexpr int kStatus2Switched = 4;
// Editor input type of a plain text field, which the start asks to be served by a keyboard.
static constexpr int kInputTypeJoined = 16;
// Pending parts that keep a composing panel open: trace, composing, selected.
static constexpr uint32_t kOpenPanelParts = 0x1C00;
static constexpr int kSettingsAll = -1;

static bool is_keyboard_type(int type) {
    return type == kTypeKeyboard || type == kTypeSecondKeyboard;
}

static bool is_panel_type(int type) {
    return type == kTypePanel || type == kTypeSecondPanel;
}

static int type_of(const ISurface* surface) {
    return surface != nullptr ? surface->get_surface_type() : 0;
}

// Subtype 0 takes the first entry. With a layout, an entry of both; failing that the last of the
// subtype; without any entry of the subtype, the first entry.
static const SurfaceEntry* find_surface_entry(const SurfaceRange& range, int subtype, int layout) {
    if (subtype == 0) return range.begin;
    const SurfaceEntry* last_of_subtype = nullptr;
    for (const SurfaceEntry* e = range.begin; e != range.end; ++e) {
        if (e->surface_subtype != subtype) continue;
        if (layout == 0 || e->surface_layout == layout) return e;
        last_of_subtype = e;
    }
    return last_of_subtype != nullptr ? last_of_subtype : range.begin;
}

// Among the entries whose support mode meets mask: equal layout and subtype first, then the last
// of equal layout, then the last of them all; the range's end with none.
static const SurfaceEntry* find_surface_entry_by_mask(const SurfaceRange& range, int subtype,
                                                      int layout, int mask) {
    if (mask == 0) return range.begin;
    const SurfaceEntry* last_of_layout = nullptr;
    const SurfaceEntry* last_match = nullptr;
    for (const SurfaceEntry* e = range.begin; e != range.end; ++e) {
        if ((e->support_mode & mask) == 0) continue;
        if (e->surface_layout == layout && e->surface_subtype == subtype) return e;
        if (e->surface_layout == layout) last_of_layout = e;
        last_match = e;
    }
    if (last_of_layout != nullptr) return last_of_layout;
    return last_match != nullptr ? last_match : range.end;
}

// An empty id matches the first entry.
static const SurfaceEntry* find_surface_entry_by_id(const SurfaceRange& range,
                                                    const std::string& id) {
    for (const SurfaceEntry* e = range.begin; e != range.end; ++e) {
        if (id.empty() || e->surface_id == id) return e;
    }
    return range.end;
}

static bool is_start_event(const IEvent* event) {
    return is_event(event, StartInputEvent::type()) || is_event(event, StartInputViewEvent::type());
}

SurfaceProcessor::SurfaceProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kSurfaceProcessor]) {}

SurfaceProcessor::~SurfaceProcessor() {
    // The published pointers go with the references that kept them alive.
    Environment& env = *environment_;
    if (current_.has_surface() && env.current_surface == current_.get()) {
        env.current_surface = nullptr;
    }
    if (current_.has_surface() && env.surface_under_popup == current_.get()) {
        env.surface_under_popup = nullptr;
    }
    if (keyboard_.has_surface() && env.keyboard_surface == keyboard_.get()) {
        env.keyboard_surface = nullptr;
    }
}

int SurfaceProcessor::setting_subtype() const {
    const Environment& env = *environment_;
    if (env.settings == nullptr || env.get_current_language() == nullptr) return 0;
    return env.settings->get_int_setting(kSettingSubtype, kSubtypeCategory,
                                         env.get_language_category(kSubtypeCategory));
}

int SurfaceProcessor::setting_layout() const {
    const Environment& env = *environment_;
    if (env.settings == nullptr || env.get_current_language() == nullptr) return 0;
    return env.settings->get_int_setting(kSettingLayout, kLayoutCategory,
                                         env.get_language_category(kLayoutCategory));
}

void SurfaceProcessor::clear_requests() {
    target_id_.clear();
    back_stack_.clear();
    going_back_ = 0;
}

void SurfaceProcessor::notify(int source_type, void* source_output) {
    const int output = source_output != nullptr ? *static_cast<const int*>(source_output) : 0;
    Environment& env = *environment_;
    const ISurface* keyboard = env.keyboard_surface;
    switch (source_type) {
        case kEventSourceProcessor:
            on_event();
            return;
        case kTriStatusProcessor:
            if (state_ != kShown) return;
            if (output == kStatus0Changed) {
                state_ = kTitlesToRefresh;
                set_pending(true);
            } else if (output == kStatus2Switched && keyboard != nullptr &&
                       !keyboard->get_match_surface().empty()) {
                target_type_ = target_subtype_ = target_layout_ = input_type_mask_ = 0;
                target_id_ = keyboard->get_match_surface();
                going_back_ = 0;
                state_ = kWanted;
                set_pending(true);
            }
            return;
        case kLanguageProcessor:
            if (state_ <= kNoSurface) return;
            input_type_mask_ = 0;
            clear_requests();
            if (output == kLanguageActivated || output == kLanguageChanged) {
                compute_start_target();
                state_ = kNewLanguage;
            } else {
                state_ = kLanguageDropped;
            }
            set_pending(true);
            return;
        case kSettingsProcessor:
            on_settings(output);
            return;
        case kConfigProcessor:
            if (output == 1) check_configuration();
            return;
        default:
            return;
    }
}

void SurfaceProcessor::on_event() {
    Environment& env = *environment_;
    const IEvent* event = env.get_current_event();
    if (event == nullptr) return;
    const char* type = event->get_type();
    const bool started = env.input_started != 0;
    if (type == StartInputEvent::type() || (type == FinishInputViewEvent::type() && started)) {
        state_ = kWanted;
        target_type_ = kTypeSecondKeyboard;
        input_phase_ = 1;
        target_subtype_ = target_layout_ = input_type_mask_ = 0;
        clear_requests();
    } else if (type == StartInputViewEvent::type()) {
        state_ = kWanted;
        input_phase_ = 2;
        compute_start_target();
        clear_requests();
    } else if (type == FinishInputViewEvent::type() || type == FinishInputEvent::type()) {
        state_ = kInputFinished;
        input_phase_ = 0;
    } else if (type == SurfaceEvent::type()) {
        const auto& request = static_cast<const SurfaceEvent&>(*event);
        const ISurface* current = env.current_surface;
        state_ = kWanted;
        input_type_mask_ = 0;
        switch (request.kind) {
            case 1:
                going_back_ = request.flag != 0 ? 1 : 0;
                break;
            case 2:
                target_type_ = request.surface_type;
                break;
            case 3:
                target_type_ = type_of(current);
                target_subtype_ = request.subtype;
                target_layout_ = request.layout;
                break;
            case 4:
                target_type_ = type_of(current);
                target_subtype_ = current != nullptr ? current->get_surface_sub_type() : 0;
                target_layout_ = request.layout;
                break;
            case SurfaceEvent::kSwitchToNamed:
                target_type_ = 0;
                target_id_ = request.surface_id;
                break;
            default:
                break;
        }
    } else if (type == UpdateSelectionEvent::type()) {
        if (static_cast<const UpdateSelectionEvent&>(*event).expected != 0 ||
            type_of(env.current_surface) != kTypeComposingPanel) {
            return;
        }
        state_ = kWanted;
        going_back_ = 1;
    } else {
        return;
    }
    set_pending(true);
}

// Without a keyboard surface the requests that start from it have nothing to start from and
// leave the state as it is.
void SurfaceProcessor::on_settings(int id) {
    Environment& env = *environment_;
    const ISurface* keyboard = env.keyboard_surface;
    const ISurface* current = env.current_surface;
    if (id == kSettingsAll) return;
    if (id == kSettingSubtype || id == kSettingKeyboardChoice) {
        if (keyboard == nullptr) return;
        state_ = kWanted;
        target_type_ = keyboard->get_surface_type();
        target_subtype_ = setting_subtype();
        target_layout_ = setting_layout();
    } else if (id == kSettingLayout) {
        if (keyboard == nullptr) return;
        state_ = kWanted;
        target_type_ = keyboard->get_surface_type();
        target_subtype_ = keyboard->get_surface_sub_type();
        target_layout_ = setting_layout();
        output_ |= kLayoutChanged;
    } else if (id == kSettingPanelChoice) {
        if (!is_panel_type(type_of(current))) return;
        state_ = kWanted;
        target_type_ = current->get_surface_type();
        target_subtype_ = 0;
        input_type_mask_ = 0;
        target_id_.clear();
        going_back_ = 0;
    } else if (id != kSettingCurve && id != kSettingTouchKeys &&
               id != kSettingPreferSingleLetters) {
        return;
    }
    set_pending(true);
}

void SurfaceProcessor::check_configuration() {
    Environment& env = *environment_;
    const ISurface* keyboard = env.keyboard_surface;
    if (keyboard == nullptr) return;
    const int type = keyboard->get_surface_type();
    const int old_subtype = keyboard->get_surface_sub_type();
    const int old_layout = keyboard->get_surface_layout();
    const int subtype = setting_subtype();
    const int layout = setting_layout();
    if (layout == old_layout && subtype == old_subtype) return;
    int chosen_subtype;
    if (has_surface_entry(type, subtype, layout)) {
        chosen_subtype = subtype;
    } else if (has_surface_entry(type, old_subtype, layout)) {
        chosen_subtype = old_subtype;
    } else {
        ILanguageConfig* language = env.get_current_language();
        if (env.settings != nullptr && language != nullptr) {
            env.settings->set_int_setting(kSettingSubtype, kSubtypeCategory,
                                          language->get_category_name(kSubtypeCategory),
                                          old_subtype);
        }
        return;
    }
    target_type_ = type;
    target_subtype_ = chosen_subtype;
    target_layout_ = layout;
    state_ = kWanted;
    set_pending(true);
    const ISurface* current = env.current_surface;
    if (current != nullptr && !is_keyboard_type(current->get_surface_type())) {
        reopen_id_ = current->get_surface_id();
    }
}

void SurfaceProcessor::compute_start_target() {
    Environment& env = *environment_;
    const int wanted = input_phase_ >= 0 && input_phase_ <= 2 ? kPhaseTypes[input_phase_] : 0;
    const int input_type = env.editor_context != nullptr ? env.editor_context->get_input_type() : 0;
    if (input_type != 0 && wanted != 0) {
        const int found = find_surface_type_by_mask(input_type);
        if (found != 0 && found == wanted) {
            input_type_mask_ = input_type;
            target_type_ = 0;
            target_subtype_ = setting_subtype();
            target_layout_ = setting_layout();
            return;
        }
    }
    input_type_mask_ = 0;
    target_type_ = wanted;
    const bool subtype_known =
        env.settings != nullptr && env.settings->setting_exist(kSettingSubtype);
    const bool layout_known = subtype_known && env.settings->setting_exist(kSettingLayout);
    target_subtype_ = subtype_known ? setting_subtype() : 0;
    target_layout_ = layout_known ? setting_layout() : 0;
}

SurfaceRange SurfaceProcessor::group(int type) const {
    SurfaceRange range;
    const ILanguageConfig* language = environment_->get_current_language();
    if (language != nullptr) language->get_surface_records(&range, type);
    return range;
}

bool SurfaceProcessor::has_surface_entry(int type, int subtype, int layout) const {
    const SurfaceRange range = group(type);
    const SurfaceEntry* entry = find_surface_entry(range, subtype, layout);
    return entry != range.end && entry->surface_subtype == subtype;
}

int SurfaceProcessor::find_surface_type_by_mask(int mask) const {
    const SurfaceRange range = group(0);
    const SurfaceEntry* entry =
        find_surface_entry_by_mask(range, target_subtype_, target_layout_, mask);
    return entry != range.end ? entry->surface_type : 0;
}

SurfaceHandle SurfaceProcessor::obtain_surface(const std::string& id) const {
    IScriptHost* host = environment_->script_host;
    return SurfaceHandle::create(host != nullptr ? host->load_surface(id) : nullptr);
}

void SurfaceProcessor::warn_load_failure() {
    Environment& env = *environment_;
    const ILanguageConfig* language = env.get_current_language();
    env.set_changed(kChangedWarning);
    env.set_error(kErrorSurfaceWarn, 0, error_text::kSurfaceWarn,
                  language != nullptr ? language->get_id() : std::string());
}

void SurfaceProcessor::report_load_failure() {
    Environment& env = *environment_;
    if (env.current_surface != nullptr) {
        warn_load_failure();
        return;
    }
    const ILanguageConfig* language = env.get_current_language();
    env.set_changed(kChangedError);
    env.set_error(kErrorLoad, 0, error_text::kSurfaceLoadError,
                  language != nullptr ? language->get_id() : std::string());
    set_failed();
}

// The range's end (an empty fallback group) loads nothing, and the load fails as a whole.
SurfaceHandle SurfaceProcessor::load_entry_surface(const SurfaceEntry* entry,
                                                   const SurfaceRange& range) {
    if (entry == range.end) return SurfaceHandle::create(nullptr);
    SurfaceHandle result = obtain_surface(entry->surface_id);
    if (result.has_surface()) return result;
    // The first keyboard of an input start may be missing without a word to the host.
    if (!is_start_event(environment_->get_current_event())) warn_load_failure();
    for (const SurfaceEntry* e = range.begin; e != range.end; ++e) {
        result = obtain_surface(e->surface_id);
        if (result.has_surface()) return result;
    }
    return result;
}

void SurfaceProcessor::set_current_surface(const SurfaceHandle& handle) {
    Environment& env = *environment_;
    ILanguageConfig* language = env.get_current_language();
    if (language == nullptr) return;
    const int force = env.current_surface != nullptr ? 1 : 0;
    if (language->set_surface_handle(force, handle.block()) == 0) return;
    current_ = handle;
    env.current_surface = handle.get();
    output_ |= kCurrentChanged;
}

void SurfaceProcessor::set_keyboard_surface(const SurfaceHandle& handle) {
    Environment& env = *environment_;
    ILanguageConfig* language = env.get_current_language();
    if (language == nullptr) return;
    const std::string match =
        env.keyboard_surface != nullptr ? env.keyboard_surface->get_match_surface() : std::string();
    const int force = state_ == kCurveReadinessChanged ? 1 : 0;
    if (language->set_previous_surface_handle(env.keyboard_surface, handle.block(), force) == 0) {
        return;
    }
    keyboard_ = handle;
    env.keyboard_surface = handle.get();
    // A keyboard that its predecessor named as its match is the same keyboard to the listeners.
    if (!(handle.has_surface() && handle.get()->get_surface_id() == match)) {
        output_ |= kKeyboardChanged;
    }
}

// The surface being left is pushed when a different type (or any overlay) comes; leaving a
// keyboard starts the stack afresh, and a surface stands in it at most once more.
void SurfaceProcessor::push_left_surface(const SurfaceHandle& shown) {
    Environment& env = *environment_;
    const ISurface* current = env.current_surface;
    const ISurface* next = shown.get();
    if (current == nullptr || !(next->get_surface_type() == kTypeOverlay ||
                                next->get_surface_type() != current->get_surface_type())) {
        return;
    }
    ILanguageConfig* language = env.get_current_language();
    SurfaceHandle left = SurfaceHandle::share(language->get_surface_handle());
    if (left.has_surface() && is_keyboard_type(left.get()->get_surface_type())) back_stack_.clear();
    for (auto it = back_stack_.begin(); it != back_stack_.end(); ++it) {
        if (!it->has_surface()) continue;
        const std::string& id = it->get()->get_surface_id();
        if ((left.has_surface() && id == left.get()->get_surface_id()) ||
            id == next->get_surface_id()) {
            back_stack_.erase(it);
            break;
        }
    }
    back_stack_.push_back(std::move(left));
}

bool SurfaceProcessor::load() {
    Environment& env = *environment_;
    SurfaceHandle shown;
    if (going_back_ != 0 && !back_stack_.empty()) {
        if (!back_stack_.back().has_surface()) {
            report_load_failure();
            return false;
        }
        shown = std::move(back_stack_.back());
        back_stack_.pop_back();
    } else {
        SurfaceRange range = group(target_type_);
        if (range.begin == range.end) {
            if (target_type_ != kTypeOverlay) {
                report_load_failure();
                return false;
            }
            range = group(kTypeKeyboard);
        }
        SurfaceHandle loaded = SurfaceHandle::create(nullptr);
        if (!target_id_.empty()) {
            const SurfaceEntry* entry = find_surface_entry_by_id(range, target_id_);
            if (entry != range.end) loaded = obtain_surface(entry->surface_id);
        } else if (is_keyboard_type(target_type_)) {
            loaded = load_entry_surface(find_surface_entry(range, target_subtype_, target_layout_),
                                        range);
        } else if (is_panel_type(target_type_)) {
            for (const SurfaceEntry* e = range.begin; e != range.end && !loaded.has_surface();
                 ++e) {
                if (env.settings != nullptr && !env.settings->symbol_enabled(e->surface_id)) {
                    continue;
                }
                loaded = obtain_surface(e->surface_id);
                if (!loaded.has_surface()) warn_load_failure();
            }
        } else if (input_type_mask_ == 0) {
            loaded = load_entry_surface(range.begin, range);
        } else {
            const SurfaceEntry* entry = find_surface_entry_by_mask(
                range, target_subtype_, target_layout_, input_type_mask_);
            if (entry != range.end) loaded = obtain_surface(entry->surface_id);
            if (!loaded.has_surface()) {
                const SurfaceRange keyboards = group(kTypeKeyboard);
                loaded = load_entry_surface(
                    find_surface_entry(keyboards, setting_subtype(), setting_layout()), keyboards);
            }
        }
        if (!loaded.has_surface()) {
            if (state_ == kNewLanguage) {
                const ILanguageConfig* language = env.get_current_language();
                env.set_changed(kChangedError);
                env.set_error(kErrorLoad, 0, error_text::kLoadSurfaceError, language->get_id());
                set_failed();
            } else {
                report_load_failure();
            }
            return false;
        }
        shown = std::move(loaded);
    }

    if (going_back_ == 0) push_left_surface(shown);
    set_current_surface(shown);
    const ISurface* surface = shown.get();
    if (is_keyboard_type(surface->get_surface_type())) {
        set_keyboard_surface(shown);
        ILanguageConfig* language = env.get_current_language();
        if (env.settings != nullptr) {
            env.settings->set_int_setting(kSettingSubtype, kSubtypeCategory,
                                          language->get_category_name(kSubtypeCategory),
                                          surface->get_surface_sub_type());
        }
    }
    reload_titles();
    env.set_changed(kChangedSurface);
    state_ = kShown;
    return tail();
}

void SurfaceProcessor::reload_titles() {
    Environment& env = *environment_;
    if (env.current_surface == nullptr) return;
    const bool upper = env.tri_status != nullptr && env.tri_status->get_tri_status(0) != 1;
    env.current_surface->load_softkey_titles(env.current_traits, upper);
}

bool SurfaceProcessor::tail() {
    Environment& env = *environment_;
    ISurface* current = env.current_surface;
    if (current != nullptr && current->update_supported_operation(&env)) {
        env.set_changed(kChangedSupportedOperations);
    }
    if ((env.get_changed() & (kChangedSurface | kChangedKeyTitles)) != 0) {
        const ILanguageConfig* language = env.get_current_language();
        std::string alias = language != nullptr ? language->get_statistic_alias() : std::string();
        if (current == nullptr) {
            alias.clear();
        } else if (!alias.empty()) {
            const std::string surface_alias = current->get_statistic_alias();
            if (!surface_alias.empty()) alias += "_" + surface_alias;
        }
        env.statistic_alias = alias;
    }
    return true;
}

bool SurfaceProcessor::process() {
    Environment& env = *environment_;
    ILanguageConfig* language = env.get_current_language();
    if (language == nullptr) {
        // The language is let go while the input finishes, before this turn; what it showed
        // must not stay shown.
        if (state_ != kInputFinished && state_ != kLanguageDropped) return false;
        clear_published();
        return tail();
    }
    switch (state_) {
        case kTitlesToRefresh:
            reload_titles();
            env.set_changed(kChangedKeyTitles);
            state_ = kShown;
            return tail();
        case kWanted:
        case kNewLanguage:
        case kCurveReadinessChanged:
            return load();
        case kInputFinished:
            set_current_surface(SurfaceHandle::create(nullptr));
            set_keyboard_surface(SurfaceHandle::create(nullptr));
            env.set_changed(kChangedSurface);
            state_ = kNoSurface;
            return tail();
        case kLanguageDropped:
            set_keyboard_surface(SurfaceHandle::create(nullptr));
            set_current_surface(SurfaceHandle::create(nullptr));
            env.set_changed(kChangedSurface);
            state_ = kNoSurface;
            return tail();
        case kBackToKeyboard:
            set_current_surface(SurfaceHandle::share(language->get_previous_surface_handle()));
            env.set_changed(kChangedSurface);
            state_ = kShown;
            return tail();
        default:
            return tail();
    }
}

void SurfaceProcessor::clear_published() {
    Environment& env = *environment_;
    const bool shown = env.current_surface != nullptr || env.keyboard_surface != nullptr;
    if (env.current_surface != nullptr) output_ |= kCurrentChanged;
    if (env.keyboard_surface != nullptr) output_ |= kKeyboardChanged;
    env.current_surface = nullptr;
    env.keyboard_surface = nullptr;
    current_.reset();
    keyboard_.reset();
    if (shown) env.set_changed(kChangedSurface);
    state_ = kNoSurface;
}

void SurfaceProcessor::begin_round() {
    const Environment& env = *environment_;
    const DictionaryEngine* main =
        env.dictionaries != nullptr && env.dictionary_count > 0 ? env.dictionaries[0] : nullptr;
    curve_ready_ = main != nullptr && main->is_curve_ready() ? 1 : 0;
}

bool SurfaceProcessor::end_round() {
    Environment& env = *environment_;
    output_ = 0;
    target_id_.clear();
    going_back_ = 0;
    const ISurface* current = env.current_surface;
    const ISurface* keyboard = env.keyboard_surface;
    ILanguageConfig* language = env.get_current_language();
    const IEvent* event = env.get_current_event();

    // An empty composing panel gives way to the keyboard. Without a language or a keyboard
    // nothing could serve the request, which would then be asked for round after round.
    if (type_of(current) == kTypeComposingPanel && language != nullptr && keyboard != nullptr &&
        env.pending_input != nullptr && !env.pending_input->has_part(kOpenPanelParts)) {
        const bool confirmed =
            is_event(event, CandidateEvent::type()) &&
            static_cast<const CandidateEvent*>(event)->action == CandidateEvent::kConfirm;
        const bool no_candidates =
            env.main_candidates == nullptr || env.main_candidates->get_candidate(0) == nullptr;
        if (confirmed || no_candidates) {
            state_ = kBackToKeyboard;
            target_type_ = keyboard->get_surface_type();
            input_type_mask_ = 0;
            set_pending(true);
            return true;
        }
    }

    // A recircle round tests the event it recircles, once.
    const IEvent* tested = event;
    if (recircle_toggle_ == 0 && is_event(event, RecircleEvent::type())) {
        recircle_toggle_ = 1;
        tested = env.history != nullptr ? env.history->get_event(0) : nullptr;
    } else {
        recircle_toggle_ = 0;
    }
    const int input_type = env.editor_context != nullptr ? env.editor_context->get_input_type() : 0;
    if ((input_type_mask_ == 0 || input_type_mask_ == kInputTypeJoined) && is_start_event(tested) &&
        input_type != 0) {
        if (language != nullptr) {
            SurfaceHandle left = SurfaceHandle::share(language->get_surface_handle());
            if (type_of(left.get()) == kTypeKeyboard) back_stack_.clear();
            back_stack_.push_back(std::move(left));
        } else {
            back_stack_.clear();
        }
        state_ = kWanted;
        input_type_mask_ = input_type == kInputTypeJoined ? 1 : input_type;
        target_type_ = 0;
        target_subtype_ = 0;
        set_pending(true);
        return true;
    }

    if (!reopen_id_.empty()) {
        state_ = kWanted;
        target_type_ = target_subtype_ = target_layout_ = 0;
        target_id_ = reopen_id_;
        reopen_id_.clear();
        set_pending(true);
        return true;
    }

    const DictionaryEngine* main =
        env.dictionaries != nullptr && env.dictionary_count > 0 ? env.dictionaries[0] : nullptr;
    if (main != nullptr && keyboard != nullptr &&
        (main->is_curve_ready() ? 1 : 0) != curve_ready_) {
        state_ = kCurveReadinessChanged;
        target_type_ = keyboard->get_surface_type();
        target_subtype_ = setting_subtype();
        target_layout_ = setting_layout();
        set_pending(true);
        return true;
    }
    return false;
}
