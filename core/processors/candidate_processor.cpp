#include "core/processors/candidate_processor.h"

#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/key_id_registry.h"
#include "core/operations/cloud_result_operation.h"
#include "core/pending_input.h"
#include "core/processors/case_filter.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_surface.h"
#include "core/user_data/shortcut_store.h"
#include "core/word_holder.h"
#include "core/word_tags.h"
#include "interfaces/settings.h"

// Setting ids read here.
static constexpr int kSettingNextWordDefaults = 36;
static constexpr int kSettingLastSearchFlag = 46;
static constexpr int kSettingRecomposeOption = 50;
static constexpr int kRecomposeCategory = 11;
// Input policies: gesture traces, predictions replaced by composing.
static constexpr int kPolicyCurve = 8;
static constexpr int kPolicyPrediction = 16;
// Kinds of the surface's additional-candidate records.
static constexpr int kAddTypedText = 1;
static constexpr int kDefaultToIndex = 2;
static constexpr int kDefaultToNthWord = 3;
// Main-list items a cloud result is compared with.
static constexpr int kCloudCompared = 10;
static constexpr uint32_t kAnyInputPart =
    PendingPart::kTrace | PendingPart::kComposing | PendingPart::kSelected;
static const char kCurveEmptyMessage[] = "Warn: curve result empty";

static bool exhausted(IWordHolder* cursor, IWordHolder* end) {
    return cursor == nullptr || end == nullptr || cursor->equals(end);
}

CandidateProcessor::CandidateProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kCandidateProcessor]) {}

CandidateList& CandidateProcessor::list() const {
    return *environment_->main_candidates;
}

PendingInput& CandidateProcessor::pending() const {
    return *environment_->pending_input;
}

DictionaryEngine* CandidateProcessor::main_dictionary() const {
    const Environment& env = *environment_;
    if (env.dictionaries == nullptr || env.dictionary_count <= 0) return nullptr;
    return env.dictionaries[0];
}

bool CandidateProcessor::curve_unavailable() const {
    if (environment_->input_policy != kPolicyCurve) return false;
    DictionaryEngine* dictionary = main_dictionary();
    return dictionary == nullptr || !dictionary->is_curve_ready();
}

bool CandidateProcessor::const_candidates_wanted() const {
    ISurface* surface = environment_->current_surface;
    return surface != nullptr && !surface->get_const_candidates().empty() &&
           !pending().has_part(kAnyInputPart);
}

bool CandidateProcessor::setting(int id) const {
    keyvane::ISettings* settings = environment_->settings;
    return settings != nullptr && settings->get_bool_setting(id);
}

void CandidateProcessor::hide_and_clear(CandidateList& target) {
    target.clear();
    target.set_visible(0);
}

void CandidateProcessor::notify(int source_type, void* source_output) {
    Environment& env = *environment_;
    const int output = source_output != nullptr ? *static_cast<const int*>(source_output) : 0;
    const PendingInput& input = pending();
    auto want = [this](uint32_t bits) {
        work_ |= bits;
        set_pending(true);
    };
    switch (source_type) {
        case kSurfaceProcessor: {
            if (env.current_surface == nullptr) return;
            if (!env.current_surface->get_const_candidates().empty()) {
                if (!input.has_part(kAnyInputPart)) want(kConstCandidates);
                return;
            }
            ICandidateItem* first = list().get_item(0);
            if (first != nullptr && first->get_source() == kSourceSurfaceConstant) want(kClear);
            return;
        }
        case kDictionaryProcessor:
            if (output == 1) {
                want(kClear);
            } else if (!curve_unavailable()) {
                want(kRefresh);
            }
            return;
        case kEventSourceProcessor: {
            const IEvent* event = env.get_current_event();
            if (is_event(event, FinishInputViewEvent::type()) ||
                is_event(event, FinishInputEvent::type())) {
                want(kClear);
            } else if (is_event(event, UpdateSelectionEvent::type())) {
                if (static_cast<const UpdateSelectionEvent*>(event)->expected == 0) want(kClear);
            } else if (is_event(event, CandidateEvent::type())) {
                const int action = static_cast<const CandidateEvent*>(event)->action;
                if (action >= CandidateEvent::kSetDefault && action <= CandidateEvent::kEndsPage) {
                    set_pending(true);
                }
            } else if (is_event(event, CloudResultEvent::type()) ||
                       is_event(event, AddCandidateEvent::type())) {
                set_pending(true);
            }
            return;
        }
        case kInputProcessor: {
            ICandidateItem* first =
                env.input_policy == kPolicyPrediction ? list().get_item(0) : nullptr;
            if (first != nullptr && (is_tag_low_5_or_9(first->get_source()) ||
                                     input.has_part(PendingPart::kComposing))) {
                want(kClear);
            } else if (input.has_part(PendingPart::kComposing) &&
                       !input.has_part(PendingPart::kSelected) && env.current_surface != nullptr &&
                       env.current_surface->is_shortcut_input()) {
                want(kShortcuts);
            }
            if (const_candidates_wanted()) want(kConstCandidates);
            return;
        }
        case kShiftStateProcessor:
            if ((output & 2) != 0) want(kPolicyChanged);
            return;
        case kHandwriteProcessor:
        case kPlaceholderProcessor:
            want(kRefresh);
            return;
        case kFocusProcessor:
            if (env.get_current_focus() != 0) set_pending(true);
            return;
        default:
            return;
    }
}

bool CandidateProcessor::end_round() {
    work_ = 0;
    return false;
}

bool CandidateProcessor::process() {
    Environment& env = *environment_;
    CandidateList& main = list();
    bool r = false;
    if ((work_ & kPolicyChanged) != 0 && (main.get_item(0) != nullptr || main.is_visible())) {
        env.set_changed(kChangedCandidates);
        if (curve_unavailable()) hide_and_clear(main);
        r = true;
    }
    IEvent* event = env.get_current_event();
    if (is_event(event, CandidateEvent::type()) &&
        static_cast<const CandidateEvent*>(event)->action != CandidateEvent::kConfirm) {
        r = on_candidate_event(*static_cast<const CandidateEvent*>(event));
    } else if (is_event(event, AddCandidateEvent::type())) {
        r = show_added_candidates();
    } else if (is_event(event, ChangeFocusEvent::type())) {
        r = on_focus_change();
    } else if (is_event(event, CloudResultEvent::type())) {
        r = show_cloud_results(*static_cast<const CloudResultEvent*>(event));
    } else if ((work_ & kClear) != 0 && main.get_item(0) != nullptr) {
        hide_and_clear(main);
        env.set_changed(kChangedCandidates);
        r = true;
    }
    if ((work_ & kRefresh) != 0) r = refresh();
    if ((work_ & kShortcuts) != 0) show_shortcut_matches();
    if ((work_ & kConstCandidates) != 0) r = show_const_candidates();
    if (env.last_page_or_navigation_key()) env.set_changed(kChangedLastPage);
    if (const_candidates_wanted()) r = show_const_candidates();
    return r;
}

bool CandidateProcessor::on_candidate_event(const CandidateEvent& event) {
    Environment& env = *environment_;
    CandidateList& main = list();
    switch (event.action) {
        case CandidateEvent::kSetDefault: {
            // An index outside the whole list (a later page is inside) is no request; -1 clears.
            if (event.index < -1 || (event.index >= 0 && main.get_item(event.index) == nullptr)) {
                return false;
            }
            main.set_default_index(event.index);
            const int moved = main.sync_page();
            env.set_changed(moved == 1 ? kChangedHighlight : kChangedCandidates);
            return true;
        }
        case CandidateEvent::kClear:
            hide_and_clear(main);
            env.set_changed(kChangedCandidates);
            return true;
        case CandidateEvent::kPageUp:
        case CandidateEvent::kPageDown: {
            const bool moved =
                event.action == CandidateEvent::kPageUp ? main.page_up() : main.page_down();
            if (moved) env.set_changed(kChangedCandidates);
            return moved;
        }
        case CandidateEvent::kEndsPage: {
            if (main.get_item(0) == nullptr) return false;
            // An item of no list here would enter the table as -1 and break every later page.
            const int index = main.index_of(event.item);
            if (index < 0) return false;
            std::vector<int>& table = main.page_table();
            if (table.empty() || table.back() < index) table.push_back(index);
            return false;
        }
        default:
            return false;
    }
}

bool CandidateProcessor::show_added_candidates() {
    Environment& env = *environment_;
    if (env.added_candidates.empty()) return false;
    CandidateList& main = list();
    int k = 0;
    for (const u16string& text : env.added_candidates) {
        main.add_item(text, kSourceAddedCandidate, k++);
    }
    main.set_default_index(0);
    main.set_visible(1);
    env.set_changed(kChangedCandidates);
    return true;
}

bool CandidateProcessor::on_focus_change() {
    list().set_default_index(-1);
    apply_additional_candidates();
    environment_->set_changed(kChangedCandidates);
    return true;
}

bool CandidateProcessor::show_cloud_results(const CloudResultEvent& event) {
    Environment& env = *environment_;
    if (!pending().has_part(PendingPart::kTrace | PendingPart::kSelected | PendingPart::kCommit)) {
        env.cloud_request_text = event.request_text;
    }
    CandidateList& cloud = *env.cloud_candidates;
    cloud.clear();
    CandidateList& main = list();
    int compared = 0;
    while (compared < kCloudCompared && main.get_item(compared) != nullptr) ++compared;
    for (uint32_t k = 0; event.records != nullptr && k < event.count; ++k) {
        const CloudResultRecord& record = event.records[k];
        bool repeated = false;
        for (int i = 0; i < compared && !repeated; ++i) {
            repeated = main.get_item(i)->get_text() == record.candidate;
        }
        if (repeated) continue;
        u16string compact, spaced;
        DictionaryEngine::split_evidence(record.evidence.data(), record.evidence.size(), compact,
                                         spaced);
        cloud.add_spelled_item(record.candidate, compact, spaced, static_cast<int>(k));
    }
    if (cloud.get_item(0) != nullptr) {
        cloud.set_visible(1);
        env.set_changed(kChangedCloudCandidates);
    }
    return true;
}

bool CandidateProcessor::refresh() {
    Environment& env = *environment_;
    CandidateList& main = list();
    PendingInput& input = pending();
    main.clear();
    main.add_filter(new CaseFilter(environment_));
    const bool results = !exhausted(env.result_cursor, env.result_end);
    if (input.has_part(PendingPart::kTrace)) {
        if (results) {
            main.set_source(env.result_cursor, env.result_end);
        } else {
            ILanguageConfig* language = env.get_current_language();
            env.set_error(kErrorCurveEmpty, 0, kCurveEmptyMessage,
                          language != nullptr ? language->get_id() : std::string());
            env.set_changed(kChangedWarning);
        }
        env.set_changed(kChangedCandidates);
        main.set_visible(results ? 1 : 0);
        apply_additional_candidates();
    } else if (input.has_part(PendingPart::kComposing) && input.get_recompose_text().empty()) {
        if (results) {
            main.set_source(env.result_cursor, env.result_end);
        } else {
            const InputRecord* last =
                input.find_last_part(PendingPart::kComposing, PendingInput::kTyped);
            if (last != nullptr && last->code == KeyIdRegistry::kSmartSymbolId) expand_last_key();
        }
        env.set_changed(kChangedCandidates);
        main.set_visible(curve_unavailable() ? 0 : 1);
        apply_additional_candidates();
    } else if (!input.context_empty()) {
        if (results) main.set_source(env.result_cursor, env.result_end);
        env.set_changed(kChangedCandidates);
        main.set_visible(1);
        apply_additional_candidates();
        main.set_source_override(kSourceContextPrediction);
        main.set_default_index(-1);
    } else if (!input.get_recompose_text().empty()) {
        DictionaryEngine* dictionary = main_dictionary();
        if (dictionary != nullptr) refresh_recompose(*dictionary);
    } else if (!exhausted(env.next_word_cursor, env.next_word_end)) {
        main.set_source(env.next_word_cursor, env.next_word_end);
        env.set_changed(kChangedCandidates);
        main.set_visible(curve_unavailable() ? 0 : 1);
        if (env.keyboard_surface != nullptr && env.keyboard_surface->is_default_nextword() &&
            setting(kSettingNextWordDefaults)) {
            apply_additional_candidates();
        }
    } else if (main.is_visible()) {
        env.set_changed(kChangedCandidates);
        main.set_visible(0);
    }

    CandidateList& cloud = *env.cloud_candidates;
    if (cloud.is_visible()) {
        hide_and_clear(cloud);
        env.set_changed(kChangedCloudCandidates);
    }
    DictionaryEngine* dictionary = main_dictionary();
    if (main.is_visible() && setting(kSettingLastSearchFlag) && dictionary != nullptr &&
        dictionary->get_last_search_flag() != 0) {
        env.set_changed(kChangedLastSearchFlag);
    }
    return true;
}

// A word taken back from the editor: the best word over all its records goes second, and the
// list shows the words for what was typed after the recompose text.
bool CandidateProcessor::refresh_recompose(DictionaryEngine& dictionary) {
    Environment& env = *environment_;
    CandidateList& main = list();
    PendingInput& input = pending();
    const InputRecord* first = input.get_composing_first();
    const InputRecord* end = input.get_last_input_mark();
    if (first == nullptr || end == nullptr || end < first) first = end = nullptr;

    u16string s = input.get_recompose_text();
    input.clear_recompose_text();
    dictionary.set_option_128(false);
    IWordHolder* cursor = dictionary.search(first, end);
    u16string best;
    int best_source = 0;
    if (!exhausted(cursor, dictionary.end()) && cursor->get_word() != nullptr) {
        best = cursor->get_word()->get_text();
        best_source = cursor->get_word()->get_source();
    }
    input.set_recompose_text(s);
    const InputRecord* rest = first;
    for (size_t i = 0; i < s.size() && rest != end; ++i) ++rest;
    if (rest != end && (rest->code == '\'' || rest->code == '-')) {
        s.push_back(static_cast<uint16_t>(rest->code));
        input.set_recompose_text(s);
        ++rest;
    }
    IWordHolder* results = dictionary.search(rest, end);
    keyvane::ISettings* settings = env.settings;
    ILanguageConfig* language = env.get_current_language();
    const bool option = settings != nullptr && language != nullptr &&
                        settings->get_bool_setting(kSettingRecomposeOption, kRecomposeCategory,
                                                   language->get_category_name(kRecomposeCategory));
    dictionary.set_option_128(option);
    env.result_cursor = results;
    env.result_end = dictionary.end();
    if (!exhausted(env.result_cursor, env.result_end)) {
        main.set_source(env.result_cursor, env.result_end);
    }
    env.set_changed(kChangedCandidates);
    main.set_visible(1);
    apply_additional_candidates();
    if (!best.empty()) main.add_item(best, best_source, 1);
    main.set_default_index(0);
    return true;
}

std::vector<u16string> CandidateProcessor::collect_key_letters() const {
    const PendingInput& input = pending();
    std::vector<u16string> letters;
    if (input.has_part(PendingPart::kSelected) || !input.get_filter_text().empty() ||
        !input.get_stroke_filter().empty() || input.get_word_filter() != 0 ||
        !input.has_part(PendingPart::kComposing)) {
        return letters;
    }
    const KeyIdRegistry* registry = environment_->key_registry;
    for (const InputRecord* record = input.get_composing_first();
         record != nullptr && record != input.get_last_input_mark(); ++record) {
        if (record->code <= 0xFFFF) {
            letters.emplace_back(1, static_cast<uint16_t>(record->code));
            continue;
        }
        // A key without letters, or a code of no key, matches no shortcut.
        if (!record->is_key_id() || registry == nullptr) return {};
        const u16string& label = registry->get_label(static_cast<int>(record->code));
        if (label.empty()) return {};
        letters.push_back(label);
    }
    return letters;
}

bool CandidateProcessor::show_shortcut_matches() {
    Environment& env = *environment_;
    if (env.input_policy == kPolicyCurve || env.shortcut_store == nullptr) return false;
    const std::vector<u16string> letters = collect_key_letters();
    if (letters.empty()) return false;
    const std::vector<ShortcutStore::Range> groups = env.shortcut_store->match(letters);
    CandidateList& main = list();
    int g = 0;
    for (const ShortcutStore::Range& group : groups) {
        for (auto entry = group.first; entry != group.second; ++entry) {
            main.add_keyed_item(entry->first, entry->second, g);
        }
        ++g;
    }
    if (groups.empty()) return false;
    env.set_changed(kChangedCandidates);
    return true;
}

bool CandidateProcessor::show_const_candidates() {
    Environment& env = *environment_;
    if (env.current_surface == nullptr) return false;
    CandidateList& main = list();
    main.clear();
    int k = 0;
    for (const u16string& text : env.current_surface->get_const_candidates()) {
        main.add_item(text, kSourceSurfaceConstant, k++);
    }
    main.set_visible(1);
    env.set_changed(kChangedCandidates);
    return true;
}

void CandidateProcessor::apply_additional_candidates() {
    ISurface* surface = environment_->keyboard_surface;
    if (surface == nullptr) return;
    const int* records = surface->get_additional_candidate();
    if (records == nullptr || records[0] <= 0) return;
    for (int k = 0; k < records[0]; ++k) {
        const int* record = records + 1 + 3 * k;
        switch (record[0]) {
            case kAddTypedText:
                add_typed_text(record[1], record[2]);
                break;
            case kDefaultToIndex:
                default_to_index(record[1]);
                break;
            case kDefaultToNthWord:
                default_to_nth_word(record[1]);
                break;
            default:
                break;
        }
    }
}

void CandidateProcessor::add_typed_text(int first, int second) {
    PendingInput& input = pending();
    if (input.has_part(PendingPart::kTrace)) return;
    CandidateList& main = list();
    main.fetch_until(1);
    u16string text;
    if (!input.context_empty()) {
        text = input.get_context_before() + input.get_context_after();
    } else if (!input.get_recompose_text().empty() || first == 1 || first == 2) {
        text = get_typed_text();
    }
    if (text.empty()) return;
    ICandidateItem* item0 = main.get_item(0);
    bool add = false;
    if (second == 1) {
        add = item0 == nullptr || !matches_with_accents(text, item0->get_prediction());
    } else if (second == 2) {
        add = item0 == nullptr || input.latest_input_is_characters();
    }
    if (add) main.add_front_item(text, kSourceTypedText, 0);
}

void CandidateProcessor::default_to_index(int first) {
    CandidateList& main = list();
    main.fetch_until(1);
    if (main.get_default_item() != nullptr || main.get_item(0) == nullptr) return;
    // A position past the whole list names no item.
    if (first >= -1 && (first < 0 || main.get_item(first) != nullptr)) {
        main.set_default_index(first);
    }
}

void CandidateProcessor::default_to_nth_word(int first) {
    CandidateList& main = list();
    main.fetch_until(1);
    if (main.get_default_item() != nullptr || main.get_item(0) == nullptr) return;
    const PendingInput& input = pending();
    for (const InputRecord* record = input.get_composing_first();
         record != nullptr && record != input.get_last_input_mark(); ++record) {
        if (record->shift != 0) {
            default_to_index(first);
            return;
        }
    }
    int count = 0;
    for (int i = 0;; ++i) {
        ICandidateItem* item = main.get_item(i);
        if (item == nullptr) return;
        if (is_tag_set_a(item->get_source())) ++count;
        if (count > first) {
            main.set_default_index(i);
            return;
        }
    }
}

u16string CandidateProcessor::get_typed_text() const {
    const PendingInput& input = pending();
    u16string text;
    if (!input.has_part(PendingPart::kComposing)) return text;
    ICharTraits* traits = environment_->current_traits;
    const KeyIdRegistry* registry = environment_->key_registry;
    for (const InputRecord* record = input.get_composing_first();
         record != nullptr && record != input.get_last_input_mark(); ++record) {
        if (record->code <= 0xFFFF) {
            text.push_back(static_cast<uint16_t>(record->code));
            continue;
        }
        if (!record->is_key_id() || registry == nullptr) continue;
        const u16string& label = registry->get_label(static_cast<int>(record->code));
        if (label.empty()) continue;
        uint16_t unit = label[0];
        for (uint16_t c : label) {
            if (traits != nullptr && traits->is_input_character(c)) {
                unit = c;
                break;
            }
        }
        text.push_back(unit);
    }
    return text;
}

void CandidateProcessor::expand_last_key() {
    const KeyIdRegistry* registry = environment_->key_registry;
    if (registry == nullptr) return;
    const u16string& label = registry->get_label(KeyIdRegistry::kSmartSymbolId);
    u16string text = get_typed_text();
    if (text.empty()) return;
    CandidateList& main = list();
    for (size_t k = 0; k < label.size(); ++k) {
        text.back() = label[k];
        main.add_item(text, kSourceKeyAlternative, static_cast<int>(k));
    }
}

bool CandidateProcessor::matches_with_accents(const u16string& a, const u16string& b) const {
    if (a.size() != b.size()) return false;
    if (a == b) return true;
    ICharTraits* traits = environment_->current_traits;
    for (size_t i = 0; i < a.size(); ++i) {
        if (b[i] == a[i]) continue;
        const u16string* accents = traits != nullptr ? traits->get_accent_letters(a[i]) : nullptr;
        if (accents == nullptr || accents->find(b[i]) == u16string::npos) return false;
    }
    return true;
}
