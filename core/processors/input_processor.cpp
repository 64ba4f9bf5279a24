/*
 * Turns notifications and events into changes of the pending input that the processors share
 * through the environment. A notification records a reason and marks the processor pending;
 * process then picks one handler, with the strongest reasons tested before the event's type.
 * Handlers build on a few shared operations that select a candidate, commit, drop or clear
 * filters, and the key handling in input_key_path.cpp uses the same ones. At the end of a round
 * the commit parts are removed, and a further round may be requested to drop an outdated context.
 * Gesture points are scaled to a fixed plane before they are stored.
 */
#include "core/processors/input_processor.h"

#include <cstring>

#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/events/script_events.h"
#include "core/filter_list.h"
#include "core/multi_tap.h"
#include "core/pending_input.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_surface.h"
#include "core/selection_tracker.h"
#include "core/tri_status.h"
#include "core/word_holder.h"
#include "interfaces/settings.h"

// Setting ids read here.
static constexpr int kSettingHeldKeys = 44;
static constexpr int kSettingTraceContinues = 30;
// The surface supports gesture traces.
static constexpr int kCurveOperation = 8;
// A trace marker that starts a new trace.
static constexpr uint16_t kNewTraceMarker = 0xFFFF;
static constexpr int kSelectConfirm = 1;
static constexpr int kCandidateClear = 3;

InputProcessor::InputProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kInputProcessor]) {}

// The environment must already hold a pending input; unlike the other accessors this one has no
// null answer.
PendingInput& InputProcessor::pending() const { return *environment_->pending_input; }

ICharTraits* InputProcessor::traits() const { return environment_->current_traits; }

// The first dictionary is the main one. Null is a normal answer, which callers test for.
IDictionaryEngine* InputProcessor::main_dictionary() const {
    const Environment& env = *environment_;
    if (env.dictionaries == nullptr || env.dictionary_count <= 0) return nullptr;
    return env.dictionaries[0];
}

// The candidate the list would commit by default, which need not be the one at index 0 that
// first_item returns; prediction_differs compares the two.
ICandidateItem* InputProcessor::default_item() const {
    CandidateList* list = environment_->main_candidates;
    return list != nullptr ? list->get_default_item() : nullptr;
}

ICandidateItem* InputProcessor::first_item() const {
    CandidateList* list = environment_->main_candidates;
    return list != nullptr ? list->get_candidate(0) : nullptr;
}

bool InputProcessor::capital() const {
    ITriStatus* status = environment_->tri_status;
    return status != nullptr && status->is_capital();
}

// A missing status reads as 1, the value that by itself asks for no shift mark.
int InputProcessor::explicit_status() const {
    ITriStatus* status = environment_->tri_status;
    return status != nullptr ? status->get_explicit_status() : 1;
}

int InputProcessor::tri_status(int index) const {
    ITriStatus* status = environment_->tri_status;
    return status != nullptr ? status->get_tri_status(index) : 1;
}

uint8_t InputProcessor::record_shift() const { return capital() && explicit_status() != 1 ? 1 : 0; }

void InputProcessor::mark_consumed() { environment_->set_event_consumed(); }

// Searches the half-open range from first to end. No dictionary, no cursor and a cursor at the
// dictionary's end all count as empty. Both callers set the filters beforehand.
bool InputProcessor::searches_empty(const InputRecord* first, const InputRecord* end) {
    IDictionaryEngine* dictionary = main_dictionary();
    if (dictionary == nullptr) return true;
    IWordHolder* cursor = dictionary->search(first, end);
    return cursor == nullptr || cursor->equals(dictionary->end());
}

void InputProcessor::notify(int source_type, void* source_output) {
    // Read before the source is known, so every source must pass either null or something that
    // begins with an int.
    const int output = source_output != nullptr ? *static_cast<const int*>(source_output) : 0;
    IEvent* event = environment_->get_current_event();
    switch (source_type) {
    case kSurfaceProcessor:
        if ((output & 1) != 0) {
            reason_ = kReset;
            set_pending(true);
        }
        return;
    case kEventSourceProcessor: {
        if (event == nullptr) return;
        const char* type = event->get_type();
        static const char* const kInputEvents[] = {
            KeyEvent::type(),          CancelConfirmEvent::type(),  InputStringEvent::type(),
            FilterEvent::type(),       DeleteCharacterEvent::type(), DeleteStrokeEvent::type(),
            DeleteRangeEvent::type(),  CommitInputEvent::type(),    StrokeFilterEvent::type(),
            WordFilterEvent::type(),   SmartSymbolEvent::type(),    CurveEvent::type(),
            FinishComposingEvent::type(), CancelResolveEvent::type(), TransactionEvent::type(),
            TouchCorrectEvent::type(),
        };
        for (const char* input : kInputEvents) {
            // Event types are compared by address, not by content, so this relies on type()
            // returning the same pointer each time. dispatch does the same.
            if (type == input) {
                set_pending(true);
                return;
            }
        }
        if (type == UpdateSelectionEvent::type()) {
            if (static_cast<const UpdateSelectionEvent*>(event)->expected != 0) set_pending(true);
            return;
        }
        if (type == CandidateEvent::type()) {
            const int action = static_cast<const CandidateEvent*>(event)->action;
            if (action == kSelectConfirm) {
                set_pending(true);
            } else if (action == kCandidateClear && pending().has_part(PendingPart::kAllKinds)) {
                reason_ = kReset;
                set_pending(true);
            }
        }
        return;
    }
    case kMultiTapProcessor:
        // A reset already asked for in this round outranks the tap, as the letter being tapped is
        // about to be dropped anyway.
        if (reason_ != kReset) {
            reason_ = kMultiTapUpdate;
            set_pending(true);
        }
        return;
    case kTriStatusProcessor:
        if ((output & 1) != 0) {
            reason_ = kTriStatusChanged;
            set_pending(true);
        }
        return;
    case kShiftStateProcessor:
        reason_ = kModeChanged;
        set_pending(true);
        return;
    case kFocusProcessor:
        set_pending(true);
        return;
    default:
        return;
    }
}

// The supported operations are refreshed after the handler, since it may have changed the input
// they depend on. The change flag is set even if the handler itself reports nothing.
bool InputProcessor::process() {
    const bool result = dispatch();
    ISurface* surface = environment_->current_surface;
    if (surface != nullptr && surface->update_supported_operation(environment_)) {
        environment_->set_changed(kChangedSupportedOperations);
    }
    return result;
}

// Mode change, reset and finishing come before any event, and a missing keyboard surface is
// treated as a reset. The multi-tap and shift reasons come later, because an event with its own
// handler must not be lost to them.
bool InputProcessor::dispatch() {
    Environment& env = *environment_;
    if (reason_ == kModeChanged) return on_mode_change();
    if (reason_ == kReset || env.keyboard_surface == nullptr) return on_reset();
    if (reason_ == kFinishComposing) return finish_composing();

    IEvent* event = env.get_current_event();
    const char* type = event != nullptr ? event->get_type() : nullptr;
    if (type == KeyEvent::type()) return on_key(*static_cast<KeyEvent*>(event));
    if (type == DeleteCharacterEvent::type()) return on_delete_character();
    if (type == DeleteStrokeEvent::type()) return on_delete_stroke();
    if (type == DeleteRangeEvent::type()) return on_delete_range();
    if (type == CandidateEvent::type() &&
        static_cast<CandidateEvent*>(event)->action == kSelectConfirm) {
        return select_candidate(static_cast<CandidateEvent*>(event)->item);
    }
    if (type == CancelConfirmEvent::type()) return on_cancel_confirm();
    if (type == FilterEvent::type()) return on_filter(event);
    if (type == InputStringEvent::type()) return on_input_string(event);
    // A key event has been handled above, where on_key applies the tap itself, so one tap is not
    // applied twice. Here the tap state changed without a key, hence the zeros.
    if (reason_ == kMultiTapUpdate) return add_multitap_key(0, 0, 0);
    if (type == CommitInputEvent::type()) return commit_input(PendingPart::kAllKinds);
    if (type == ChangeFocusEvent::type()) return on_change_focus();
    if (type == StrokeFilterEvent::type()) return on_stroke_filter(event);
    if (type == WordFilterEvent::type()) {
        pending().set_word_filter(static_cast<WordFilterEvent*>(event)->filter);
        return true;
    }
    if (type == SmartSymbolEvent::type()) return on_smart_symbol(event);
    if (type == UpdateSelectionEvent::type() &&
        static_cast<UpdateSelectionEvent*>(event)->expected == 0) {
        return commit_input(PendingPart::kAllKinds);
    }
    if (type == CurveEvent::type()) return on_curve(*static_cast<CurveEvent*>(event));
    if (type == TouchCorrectEvent::type()) return on_touch_correct(event);
    if (type == TransactionEvent::type()) return on_transaction(event);
    if (type == FinishComposingEvent::type()) return finish_composing();
    if (type == CancelResolveEvent::type()) return on_cancel_resolve();
    // Last, so a status change that arrives with a handled event does not replace that event's
    // handling.
    if (reason_ == kTriStatusChanged) return on_tri_status();
    return false;
}

// The new-trace mark set by on_curve lasts for a single round.
void InputProcessor::begin_round() { pending().set_new_trace(0); }

bool InputProcessor::end_round() {
    PendingInput& input = pending();
    IEvent* event = environment_->get_current_event();
    const bool continuing_trace =
        is_event(event, CurveEvent::type()) &&
        static_cast<const CurveEvent*>(event)->last_marker != kNewTraceMarker;
    const bool trace_setting =
        is_event(event, SettingsChangedEvent::type()) &&
        static_cast<const SettingsChangedEvent*>(event)->setting_id == kSettingTraceContinues;
    // A context and pending parts must not outlive the round together. Another round is then
    // requested in which finish_composing clears the context and keeps the parts, so the condition
    // fails the next time and the rounds end. A trace still being drawn and a change of the trace
    // setting are exempt.
    if (!input.context_empty() && input.has_part(PendingPart::kAllKinds) && !continuing_trace &&
        !trace_setting) {
        reason_ = kFinishComposing;
        set_pending(true);
        input.remove_parts(PendingPart::kCommit);
        return true;
    }
    input.remove_parts(PendingPart::kCommit);
    // Reached only when no further round is wanted; clearing the reason earlier would lose the
    // request to finish composing.
    reason_ = kNoReason;
    return false;
}

// Shared operations.

bool InputProcessor::select_candidate(ICandidateItem* item) {
    PendingInput& input = pending();
    if (item != nullptr) {
        // A candidate can be chosen with nothing typed, for example one offered from the context.
        // The texts set below need a part to belong to, so an empty one is made.
        if (!input.has_part(PendingPart::kTrace | PendingPart::kComposing)) {
            input.ensure_composing_part();
        }
        input.set_part_text(PendingInput::kCandidateText, item->get_text());
        input.set_part_text(PendingInput::kSecondText, item->get_aux_text1());
        input.set_part_text(PendingInput::kThirdText, item->get_prediction());
        input.set_part_ints(item->get_aux_int1(), item->get_priority(), item->get_aux_int2(),
                            item->get_aux_int3());
        input.set_part_tag(item->get_source());
        input.set_candidate_extra_text(item->get_aux_text3());
        // Only the records the candidate covers become selected. If it covers 2 of 5, the other 3
        // stay composing and nothing is committed yet; once none are left, everything selected so
        // far is committed together.
        input.change_part_kind(PendingPart::kSelected, PendingPart::kComposing,
                               item->get_input_length());
        if (!input.has_part(PendingPart::kComposing)) {
            commit_input(PendingPart::kAllKinds);
            if (input.get_word_filter() != 0) input.set_word_filter(0);
        }
    }
    // Runs for a null item too: the choice then selects nothing but still ends the context, the
    // touch texts and the filters.
    input.clear_context();
    input.clear_touch();
    input.clear_recompose_text();
    input.clear_stroke_filter();
    input.clear_filter_text();
    if (environment_->spelling_filters != nullptr) environment_->spelling_filters->clear_active();
    return true;
}

// A signal code counts as input here: it is dropped, and the result is true even if no part
// matches the mask. The recomposed word is forgotten in every case, also when false is returned.
bool InputProcessor::commit_input(uint32_t kind_mask) {
    PendingInput& input = pending();
    const bool had_signal = input.get_signal_code() != 0;
    if (had_signal) input.set_signal_code(0);
    input.clear_recompose_text();
    if (!input.has_part(kind_mask) && !had_signal) return false;
    input.confirm_parts(kind_mask);
    reset_filters();
    return true;
}

// Drops one thing per call: the context if there is one, otherwise the parts. end_round depends on
// this, as the parts must survive the call that clears the context.
bool InputProcessor::finish_composing() {
    PendingInput& input = pending();
    input.clear_recompose_text();
    if (!input.context_empty()) {
        input.clear_context();
        environment_->set_changed(kChangedDropped);
        return true;
    }
    if (input.has_part(PendingPart::kAllKinds)) {
        environment_->set_changed(kChangedDropped);
        input.remove_parts(PendingPart::kAllKinds);
        return true;
    }
    return false;
}

void InputProcessor::reset_filters() {
    PendingInput& input = pending();
    input.clear_filter_text();
    input.clear_stroke_filter();
    if (input.get_word_filter() != 0) input.set_word_filter(0);
    FilterList* spellings = environment_->spelling_filters;
    if (spellings != nullptr) {
        // The active item is looked at before it is cleared; afterwards there would be no way to
        // tell that the display has to change.
        if (spellings->get_active_item() != nullptr) environment_->set_changed(kChangedFilterActive);
        spellings->clear_active();
    }
    if (environment_->correction_filters != nullptr) environment_->correction_filters->clear_active();
}

// Tells whether the first and the default candidate predict different text in a way that matters
// for the character c. Callers then confirm the input as it stands instead of taking the default.
// With "well" and "we'll", an apostrophe gives true because the lengths 4 and 5 differ, and a
// hyphen gives false. Two missing candidates compare as equal.
bool InputProcessor::prediction_differs(uint16_t c) {
    static const u16string kEmpty;
    ICandidateItem* first = first_item();
    ICandidateItem* chosen = default_item();
    const u16string& a = first != nullptr ? first->get_prediction() : kEmpty;
    const u16string& b = chosen != nullptr ? chosen->get_prediction() : kEmpty;
    if (a == b) return false;
    if (c == '\'') return a.size() != b.size();
    if (c == '-') return false;
    ICharTraits* t = traits();
    return t == nullptr || !t->is_append_seperator(c);
}

// Returns true while a key is to be held back during an open transaction. With a limit of 2 the
// first two keys raise the count to 1 and 2, and the third sets it to 0 and returns false, so all
// three are reported at once. Without settings the limit is 0 and no key is held.
bool InputProcessor::cache_key() {
    PendingInput& input = pending();
    keyvane::ISettings* settings = environment_->settings;
    const int limit = settings != nullptr ? settings->get_int_setting(kSettingHeldKeys) : 0;
    if (environment_->transaction_open != 0 && input.get_cache_input() < limit) {
        input.set_cache_input(input.get_cache_input() + 1);
        return true;
    }
    input.set_cache_input(0);
    return false;
}

// Handlers.

bool InputProcessor::on_mode_change() {
    PendingInput& input = pending();
    const int policy = environment_->input_policy;
    if (policy == last_input_policy_) return false;
    // The values are those named kPolicyContinueWord and kPolicyCompose in input_key_path.cpp.
    // Going from the one to the other keeps the word under way, so neither its text nor its parts
    // are touched.
    const bool keeps_word = last_input_policy_ == 16 && policy == 4;
    // Stored before the returns below, so the same change is not acted on twice.
    last_input_policy_ = policy;
    if (!keeps_word) input.clear_recompose_text();
    if (!input.has_part(PendingPart::kTrace | PendingPart::kComposing)) {
        return !input.context_empty() ? finish_composing() : false;
    }
    if (keeps_word) return false;
    // Parts already selected are confirmed together with the rest, keeping the word whole.
    input.confirm_parts(PendingPart::kTrace | PendingPart::kComposing | PendingPart::kSelected);
    return true;
}

bool InputProcessor::on_reset() {
    Environment& env = *environment_;
    PendingInput& input = pending();
    if (input.get_signal_code() != 0) input.set_signal_code(0);
    // With no parts left only a context can need dropping; the filters are cleared when even that
    // is absent.
    if (!input.has_part(PendingPart::kAllKinds)) {
        if (input.context_empty()) {
            input.clear_stroke_filter();
            input.clear_filter_text();
            return false;
        }
        input.clear_context();
        env.set_changed(kChangedDropped);
        return true;
    }
    input.clear_recompose_text();
    // With the keyboard gone, text the editor still shows as composing must be reported as
    // dropped, which finish_composing does through the change flag. In the other case the parts
    // are simply removed.
    if (env.keyboard_surface == nullptr && env.selection_tracker != nullptr &&
        env.selection_tracker->get_composing_length() > 0) {
        finish_composing();
    } else {
        input.remove_parts(PendingPart::kAllKinds);
    }
    return true;
}

// A shift change alters the case of what is already there: of the predictions if there is a
// context, or of a traced word by rewriting the marks in its resolved record. Composed keys are
// left as they were typed.
bool InputProcessor::on_tri_status() {
    PendingInput& input = pending();
    if (!input.context_empty()) {
        input.set_context_case(1);
        return true;
    }
    IEvent* event = environment_->get_current_event();
    if (input.has_part(PendingPart::kTrace) && is_event(event, TriStatusEvent::type())) {
        const auto* status = static_cast<const TriStatusEvent*>(event);
        if (status->index == 0 && status->value != 6) {
            InputRecord* last = input.find_last_part(PendingPart::kTrace, PendingInput::kResolved);
            if (last != input.get_resolved().data() + input.get_resolved().size()) {
                const uint8_t mark = tri_status(0) != 1 ? 1 : 0;
                *last = InputRecord{0, mark, mark, 0};
            }
            return true;
        }
    }
    return false;
}

bool InputProcessor::on_delete_character() {
    PendingInput& input = pending();
    if (input.has_part(PendingPart::kComposing)) {
        input.remove_last_record();
        const size_t remaining = input.get_typed().size();
        // The recomposed word may not be longer than the records left. With "cat" taken back and
        // an s added, the first deletion leaves 3 records and the text stays; the second leaves 2
        // and cuts it to "ca".
        if (input.get_recompose_text().size() > remaining) {
            input.set_recompose_text(input.get_recompose_text().substr(0, remaining));
        }
    } else if (input.has_part(PendingPart::kSelected)) {
        input.remove_last_part();
    } else if (input.get_signal_code() != 0) {
        input.set_signal_code(0);
    } else {
        return false;
    }
    if (input.get_word_filter() != 0) input.set_word_filter(0);
    input.clear_filter_text();
    if (environment_->spelling_filters != nullptr) environment_->spelling_filters->clear_active();
    return true;
}

bool InputProcessor::on_delete_stroke() {
    PendingInput& input = pending();
    if (input.get_stroke_filter().empty()) return false;
    input.remove_last_stroke();
    if (input.get_word_filter() != 0) input.set_word_filter(0);
    return true;
}

// Removes the whole last part where on_delete_character takes one record, so the recomposed word
// is cleared rather than shortened.
bool InputProcessor::on_delete_range() {
    PendingInput& input = pending();
    if (input.has_part(PendingPart::kTrace | PendingPart::kComposing | PendingPart::kSelected)) {
        input.remove_last_part();
        input.clear_recompose_text();
        if (input.get_word_filter() != 0) input.set_word_filter(0);
        return true;
    }
    if (input.get_signal_code() != 0) {
        input.set_signal_code(0);
        return true;
    }
    return false;
}

bool InputProcessor::on_cancel_confirm() {
    reset_filters();
    PendingInput& input = pending();
    // Selected parts become composing again over their full length, then are merged so that the
    // next search sees one run of records instead of several pieces.
    input.change_part_kind(PendingPart::kComposing, PendingPart::kSelected, -1);
    input.merge_composing_parts();
    return true;
}

bool InputProcessor::on_cancel_resolve() {
    PendingInput& input = pending();
    if (!input.has_key_id_input()) return false;
    input.unresolve_last();
    return true;
}

bool InputProcessor::on_filter(IEvent* event) {
    const auto& filter = *static_cast<const FilterEvent*>(event);
    Environment& env = *environment_;
    PendingInput& input = pending();
    // Choices in the handwriting list belong to the handwriting processor.
    if (filter.list_kind == FilterList::kHandwriting) return false;
    FilterList* list = filter.list_kind == FilterList::kSpellings     ? env.spelling_filters
                       : filter.list_kind == FilterList::kCorrections ? env.correction_filters
                                                                      : nullptr;
    const uint32_t flag =
        filter.list_kind == FilterList::kCorrections ? kChangedCorrectionActive : kChangedFilterActive;
    // Choosing no item means removing the filter. The branch below relies on this return, since it
    // uses the item without a test.
    if (filter.command == 1 && filter.item == nullptr) {
        reset_filters();
        if (filter.list_kind == FilterList::kSpellings || filter.list_kind == FilterList::kCorrections) {
            env.set_changed(flag);
        }
        return true;
    }
    if (filter.command == 1) {
        if (list != nullptr) {
            list->set_active_item(filter.item);
            env.set_changed(flag);
        }
        // The item is marked active even when its text is already the filter, but no change is
        // reported, as the candidates would stay the same.
        if (filter.item->get_text() == input.get_filter_text()) return false;
        input.set_filter_text(filter.item->get_text());
        return true;
    }
    if (filter.command == 2) {
        if (filter.item == nullptr || filter.item->get_text().empty()) return false;
        // Only the first unit of the item is used, in lower case, to settle the next key that
        // still stands for several letters.
        uint16_t unit = filter.item->get_text()[0];
        if (ICharTraits* t = traits()) unit = t->to_lower_case(unit);
        input.resolve_next(unit);
        return true;
    }
    return false;
}

bool InputProcessor::on_input_string(IEvent* event) {
    const u16string& text = static_cast<const InputStringEvent*>(event)->text;
    PendingInput& input = pending();
    IMultiTap* tap = environment_->multi_tap;
    if (tap != nullptr && tap->is_committing()) input.confirm_parts(PendingPart::kComposing);
    if (input.has_part(PendingPart::kTrace | PendingPart::kComposing | PendingPart::kSelected)) {
        // A single character may leave the typed input as it is, by the same rule as in
        // commit_character; a longer string takes the default candidate.
        if (text.size() == 1 && prediction_differs(text[0])) {
            input.confirm_parts(PendingPart::kComposing);
        } else if (ICandidateItem* chosen = default_item()) {
            select_candidate(chosen);
        }
        commit_input(PendingPart::kAllKinds);
    }
    // commit_input has cleared the code if there were parts; this covers a signal code standing
    // alone.
    if (input.get_signal_code() != 0) input.set_signal_code(0);
    input.insert_commit_part(text, kTagInputString);
    mark_consumed();
    return true;
}

bool InputProcessor::on_change_focus() {
    Environment& env = *environment_;
    PendingInput& input = pending();
    FilterList* spellings = env.spelling_filters;
    static const u16string kEmpty;
    // The list chooses its active item from the new focus, and the filter text then follows it. If
    // the text stays the same, nothing is reported.
    if (spellings != nullptr) spellings->reset_active(env.get_current_focus());
    const FilterItem* active = spellings != nullptr ? spellings->get_active_item() : nullptr;
    const u16string& text = active != nullptr ? active->get_text() : kEmpty;
    if (text == input.get_filter_text()) return false;
    input.set_filter_text(text);
    env.set_changed(kChangedFilterActive);
    return true;
}

bool InputProcessor::on_stroke_filter(IEvent* event) {
    // Strokes narrow an existing list, so with no candidate there is nothing to filter and the
    // stroke is ignored.
    if (first_item() == nullptr) return false;
    const int value = static_cast<const StrokeFilterEvent*>(event)->value;
    pending().append_stroke(static_cast<uint16_t>(value & 0xFFFF));
    return true;
}

// Goes through the same limits as a typed key, but does not pass through cache_key, so the symbol
// is reported at once even in an open transaction.
bool InputProcessor::on_smart_symbol(IEvent* event) {
    const int key_id = static_cast<const SmartSymbolEvent*>(event)->key_id;
    if (refuse_key(key_id)) return false;
    const uint32_t code = static_cast<uint32_t>(key_id);
    append_composing(InputRecord{code, 0, 0, 0},
                     InputRecord{code, static_cast<uint8_t>(capital() ? 1 : 0), record_shift(), 0});
    reset_filters();
    mark_consumed();
    return true;
}

bool InputProcessor::on_touch_correct(IEvent* event) {
    const auto& touch = *static_cast<const TouchCorrectEvent*>(event);
    // The result is ignored: the new texts are a change even if nothing was pending.
    finish_composing();
    pending().set_touch_before(touch.before);
    pending().set_touch_after(touch.after);
    return true;
}

bool InputProcessor::on_transaction(IEvent* event) {
    const auto& transaction = *static_cast<const TransactionEvent*>(event);
    // Keys held by cache_key were reported as no change; closing the transaction reports them now.
    // If none are held there is nothing to catch up on.
    if (transaction.command == TransactionEvent::kClose && pending().get_cache_input() != 0) {
        pending().set_cache_input(0);
        return true;
    }
    return false;
}

// Gesture traces.

bool InputProcessor::normalise_trace(const uint16_t* points, uint32_t pair_count, int16_t width,
                                     int16_t height, uint16_t* out, uint32_t* out_count) {
    *out_count = 0;
    // The scales, cut to 16 bits as the plane's arithmetic wants them, must be positive: a zero
    // size would divide by zero and a view narrower than 147 (or lower than 99) wraps the scale.
    if (width <= 0 || height <= 0) return false;
    // Scales in ten-thousandths that map the canvas to 480 by 324. For a width of 1080 the scale
    // is 4444, and x = 540 gives 2399760 / 10000 = 239, as both divisions cut off the remainder.
    const int32_t wide_x = 4800000 / width;
    const int32_t wide_y = 3240000 / height;
    if (wide_x > INT16_MAX || wide_y > INT16_MAX) return false;
    const int32_t sx = wide_x;
    const int32_t sy = wide_y;
    uint32_t stored = 0;
    // The output is counted in values, two per point; points that no longer fit are left out.
    for (uint32_t i = 0; i < pair_count && stored + 2 <= kTraceValues; ++i) {
        const uint16_t x = points[2 * i];
        const uint16_t y = points[2 * i + 1];
        const bool marker = (x == 0xFFFF && y == 0xFFFF) || (x == 0xFFFE && y == 0xFFFE);
        // A marker is replaced by a copy of the point before it, so (12, 40) followed by a marker
        // is stored twice. Something must be stored already, or the copy would read before the
        // buffer.
        if (marker && stored > 0) {
            out[stored] = out[stored - 2];
            out[stored + 1] = out[stored - 1];
            stored += 2;
            continue;
        }
        // Scale and coordinate both fit in 16 signed bits, so their product fits in 32.
        const int16_t X = static_cast<int16_t>(sx * static_cast<int16_t>(x) / 10000);
        const int16_t Y = static_cast<int16_t>(sy * static_cast<int16_t>(y) / 10000);
        // Points off the plane are skipped, not moved to its edge, which would bend the trace.
        if (X < 0 || X > kTraceWidth || Y < 0 || Y > kTraceHeight) continue;
        out[stored] = static_cast<uint16_t>(X);
        out[stored + 1] = static_cast<uint16_t>(Y);
        stored += 2;
    }
    // The caller's array is not initialised, so the unused rest is set to zero.
    std::memset(out + stored, 0, (kTraceValues - stored) * sizeof(uint16_t));
    *out_count = stored;
    return true;
}

bool InputProcessor::on_curve(const CurveEvent& event) {
    PendingInput& input = pending();
    // Only the start of a trace ends the context; later pieces of the same trace leave it and the
    // new-trace mark alone.
    if (!input.context_empty() && event.last_marker == kNewTraceMarker) {
        input.clear_context();
        input.set_new_trace(1);
    }
    input.clear_recompose_text();
    input.append_record(InputRecord{}, PendingPart::kTrace);
    InputRecord* resolved = input.find_last_part(PendingPart::kTrace, PendingInput::kResolved);
    if (resolved != input.get_resolved().data() + input.get_resolved().size()) {
        *resolved = InputRecord{0, static_cast<uint8_t>(capital() ? 1 : 0), record_shift(), 0};
    }
    ISurface* surface = environment_->current_surface;
    // Checked after the trace record was added, so false means that no points were stored, not
    // that the input is unchanged.
    if (surface == nullptr || (surface->get_supported_operation() & kCurveOperation) == 0 ||
        event.points == nullptr || event.pair_count < 2) {
        return false;
    }
    uint16_t values[kTraceValues];
    uint32_t count = 0;
    // The sizes are cut to 16 bits, so a canvas 40000 wide turns negative and is refused by the
    // size test.
    if (!normalise_trace(event.points, event.pair_count, static_cast<int16_t>(event.canvas_width),
                         static_cast<int16_t>(event.canvas_height), values, &count)) {
        return false;
    }
    input.set_trace(values, count);
    return true;
}
