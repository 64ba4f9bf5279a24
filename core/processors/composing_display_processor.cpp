#include "core/processors/composing_display_processor.h"

#include <algorithm>

#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/edit_record.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_surface.h"
#include "core/selection_tracker.h"
#include "interfaces/settings.h"

// Setting ids read here.
static constexpr int kSettingPinyinScheme = 51;
// A trace marker that starts a new trace.
static constexpr uint16_t kNewTraceMarker = 0xFFFF;
// Input policies (the shift state processor's): multi-letter, raw composition.
static constexpr int kPolicyStrategy = 4;
static constexpr int kPolicyRawA = 8;
static constexpr int kPolicyRawB = 16;
// Tri-status 0 value that still rebuilds the display during a trace.
static constexpr int kTriStatusRebuild = 6;
static constexpr uint16_t kSpace = 32;

ComposingDisplayProcessor::ComposingDisplayProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kComposingDisplayProcessor]) {
    environment_->inline_text = &inline_text_;
    environment_->explicit_text = &explicit_text_;
}

ComposingDisplayProcessor::~ComposingDisplayProcessor() {
    if (environment_->inline_text == &inline_text_) environment_->inline_text = nullptr;
    if (environment_->explicit_text == &explicit_text_) environment_->explicit_text = nullptr;
}

PendingInput& ComposingDisplayProcessor::pending() const {
    return *environment_->pending_input;
}

ICharTraits* ComposingDisplayProcessor::traits() const {
    return environment_->current_traits;
}

ICandidateItem* ComposingDisplayProcessor::default_item() const {
    CandidateList* list = environment_->main_candidates;
    return list != nullptr ? list->get_default_item() : nullptr;
}

void ComposingDisplayProcessor::notify(int source_type, void*) {
    if (source_type != kInputProcessor && source_type != kCandidateProcessor) return;
    const IEvent* event = environment_->get_current_event();
    // A trace still being drawn is shown once it ends.
    if (is_event(event, CurveEvent::type()) &&
        static_cast<const CurveEvent*>(event)->last_marker != kNewTraceMarker) {
        return;
    }
    set_pending(true);
}

bool ComposingDisplayProcessor::process() {
    const RangedText explicit_before = explicit_text_;
    const RangedText inline_before = inline_text_;
    build_inline();
    build_explicit();
    Environment& env = *environment_;
    const bool commit_changed = (env.get_changed() & kChangedCommit) != 0;
    bool changed = false;
    if (explicit_text_.differs(explicit_before) || (commit_changed && !explicit_work_.empty())) {
        env.set_changed(kChangedExplicit);
        changed = true;
    }
    if (inline_text_.differs(inline_before) || (commit_changed && !inline_work_.empty())) {
        env.set_changed(kChangedInline);
        changed = true;
    }
    return changed;
}

u16string ComposingDisplayProcessor::raw_composition(size_t skip) const {
    const PendingInput& input = pending();
    ICharTraits* t = traits();
    u16string text;
    const InputRecord* first = input.get_composing_first();
    const InputRecord* last = input.get_last_input_mark();
    if (first == nullptr || last == nullptr || last < first) return text;
    if (skip > static_cast<size_t>(last - first)) return text;
    for (const InputRecord* record = first + skip; record != last; ++record) {
        uint16_t unit = 0;
        if (record->is_key_id()) {
            if (environment_->key_registry == nullptr) continue;
            const u16string& label =
                environment_->key_registry->get_label(static_cast<int>(record->code));
            if (label.empty()) continue;
            unit = label[0];
        } else if (record->code > 0xFFFF) {
            continue;
        } else {
            unit = static_cast<uint16_t>(record->code);
            if (t != nullptr) unit = t->get_output_char(unit);
        }
        if (record->upper != 0 && t != nullptr && t->is_case_sensitive_character(unit)) {
            unit = t->to_upper_case(unit);
        }
        text.push_back(unit);
    }
    return text;
}

void ComposingDisplayProcessor::set_part_texts(Target target, const u16string& second,
                                               const u16string& candidate, int tag) {
    PendingInput& input = pending();
    if (input.get_parts().empty()) return;
    input.set_part_text(PendingInput::kSecondText, second);
    if (target.is_inline) input.set_part_text(PendingInput::kCandidateText, candidate);
    input.set_part_tag(tag);
}

int ComposingDisplayProcessor::append_signal_and_selected(Target target) {
    const PendingInput& input = pending();
    int pos = 0;
    if (input.get_signal_code() != 0) {
        target.work.push_back(static_cast<uint16_t>(input.get_signal_code() & 0xFFFF));
        target.text.add_range({0, 1, kStyleSignal});
        pos = 1;
    }
    const int selected = input.count_parts(PendingPart::kSelected);
    for (int n = 0; n < selected; ++n) {
        SharedText text =
            input.get_part_text(PendingPart::kSelected, PendingInput::kCandidateText, n);
        if (text == nullptr) continue;
        const int length = static_cast<int>(text->size());
        target.work += *text;
        target.text.add_range({pos, pos + length, kStyleSelected});
        pos += length;
    }
    return pos;
}

void ComposingDisplayProcessor::append_strokes(Target target, int pos) {
    const u16string& strokes = pending().get_stroke_filter();
    if (strokes.empty()) return;
    ICharTraits* t = traits();
    for (uint16_t unit : strokes)
        target.work.push_back(t != nullptr ? t->get_output_char(unit) : unit);
    target.text.add_range({pos, pos + static_cast<int>(strokes.size()), kStyleStrokes});
}

bool ComposingDisplayProcessor::build_clear(Target target) {
    target.work.clear();
    target.text.clear();
    return true;
}

bool ComposingDisplayProcessor::build_plain(Target target) {
    int pos = append_signal_and_selected(target);
    const u16string composition = raw_composition(0);
    if (!composition.empty()) {
        target.work += composition;
        const int c = static_cast<int>(composition.size());
        const int r = static_cast<int>(pending().display_text(traits()).size());
        // The resolved prefix can never style more than the composition holds.
        const int resolved = std::min(r, c);
        if (resolved > 0) {
            target.text.add_range({pos, pos + resolved, kStyleResolved});
            pos += resolved;
        }
        if (resolved < c) {
            target.text.add_range({pos, pos + (c - resolved), kStyleTyped});
            pos += c - resolved;
        }
        set_part_texts(target, composition, composition, kTagComposition);
    }
    append_strokes(target, pos);
    return !target.work.empty();
}

// No key id waits beyond the resolve cursor.
static bool key_ids_resolved(const PendingInput& input) {
    const std::vector<InputRecord>& typed = input.get_typed();
    for (size_t i = input.get_resolve_cursor(); i < typed.size(); ++i) {
        if (typed[i].is_key_id()) return false;
    }
    return true;
}

bool ComposingDisplayProcessor::build_candidate(Target target) {
    PendingInput& input = pending();
    if (!input.context_empty()) return build_plain(target);
    if (!input.has_part(PendingPart::kTrace | PendingPart::kComposing)) return false;
    ICandidateItem* d = default_item();
    if (d == nullptr) return false;
    const u16string& t = d->get_text();
    const u16string& a = d->get_aux_text1();
    const int length = static_cast<int>(t.size());
    const int m = static_cast<int>(std::min(t.size(), a.size()));
    // Ranges must stay inside the text the host is given.
    const int r = std::min(static_cast<int>(input.display_text(traits()).size()), length);
    const int tag = key_ids_resolved(input) ? d->get_source() : kTagComposition;
    set_part_texts(target, a, t.substr(0, static_cast<size_t>(m)), tag);
    int end = 0;
    if (r > 0) {
        target.text.add_range({0, r, kStyleResolved});
        end = r;
    }
    if (r < m) {
        target.text.add_range({r, m, kStyleTyped});
        end = m;
    }
    if (m < length) target.text.add_range({end, length, kStyleCompletion});
    target.work = t;
    return true;
}

bool ComposingDisplayProcessor::build_mixed(Target target) {
    PendingInput& input = pending();
    int pos = append_signal_and_selected(target);
    u16string second;
    size_t skip = 0;
    ICandidateItem* d = default_item();
    if (d == nullptr) {
        const u16string& filter = input.get_filter_text();
        if (!filter.empty()) {
            ICharTraits* t = traits();
            const u16string lower = t != nullptr ? t->to_lower_case_string(filter) : filter;
            target.work += lower;
            target.text.add_range({pos, pos + static_cast<int>(lower.size()), kStyleTyped});
            pos += static_cast<int>(lower.size());
            second += lower;
            skip = lower.size();
        }
    } else {
        const u16string& p = d->get_aux_text2();
        const int length = static_cast<int>(p.size());
        const int r = std::min(static_cast<int>(input.display_text(traits()).size()), length);
        target.work += p;
        if (r > 0) {
            target.text.add_range({pos, pos + r, kStyleResolved});
            pos += r;
        }
        if (r < length) {
            target.text.add_range({pos, pos + (length - r), kStyleTyped});
            pos += length - r;
        }
        second += d->get_aux_text1();
        skip = static_cast<size_t>(std::max(d->get_input_length(), 0));
    }
    const u16string rest = raw_composition(skip);
    if (!rest.empty()) {
        target.work += rest;
        target.text.add_range({pos, pos + static_cast<int>(rest.size()), kStyleTyped});
        pos += static_cast<int>(rest.size());
        second += rest;
    } else if (target.work.size() > 1 && target.work.back() == kSpace) {
        target.work.pop_back();
        const int count = target.text.get_range_count();
        if (count > 0) --target.text.range_at(count - 1).end;
        --pos;
    }
    append_strokes(target, pos);
    if (!second.empty()) set_part_texts(target, second, second, kTagComposition);
    return !target.work.empty();
}

void ComposingDisplayProcessor::run_strategy(const int* list, Target target) {
    if (list == nullptr) return;
    const PendingInput& input = pending();
    for (const int* value = counted_begin(list); value != counted_end(list); ++value) {
        bool done = false;
        switch (*value) {
            case 0:
                done = build_clear(target);
                break;
            case 1:
                done = build_candidate(target);
                break;
            case 2:
                done = build_mixed(target);
                break;
            case 3:
            case 4:
                done = build_plain(target);
                break;
            case 5:
                done = input.has_part(PendingPart::kTrace) && build_mixed(target);
                break;
            case 6: {
                keyvane::ISettings* settings = environment_->settings;
                const bool scheme =
                    settings != nullptr && settings->get_int_setting(kSettingPinyinScheme) == 1;
                done = !scheme && build_mixed(target);
                break;
            }
            default:
                break;
        }
        if (done) return;
    }
}

void ComposingDisplayProcessor::build_context() {
    const PendingInput& input = pending();
    inline_work_.clear();
    inline_text_.clear();
    const u16string& a = input.get_context_before();
    const u16string& b = input.get_context_after();
    int pos = 0;
    for (const u16string* part : {&a, &b}) {
        if (part->empty()) continue;
        inline_work_ += *part;
        inline_text_.add_range({pos, pos + static_cast<int>(part->size()), kStyleContext});
        pos += static_cast<int>(part->size());
    }
    inline_text_.set_text(inline_work_);
    const IEvent* event = environment_->get_current_event();
    const bool erases =
        is_event(event, TouchCorrectEvent::type()) || is_event(event, TriStatusEvent::type()) ||
        is_event(event, ChangeFocusEvent::type()) ||
        (is_event(event, CandidateEvent::type()) &&
         static_cast<const CandidateEvent*>(event)->action == CandidateEvent::kSetDefault);
    inline_text_.set_erase_before(erases ? static_cast<int>(a.size()) : 0);
    inline_text_.set_erase_after(erases ? static_cast<int>(b.size()) : 0);
}

void ComposingDisplayProcessor::build_inline() {
    Environment& env = *environment_;
    PendingInput& input = pending();
    if (!input.context_empty()) {
        if (input.get_context_case() == 0) build_context();
        return;
    }
    inline_text_.set_erase_before(0);
    inline_text_.set_erase_after(0);
    const Target target{inline_work_, inline_text_, true};
    if (!input.has_part(PendingPart::kTrace)) {
        inline_work_.clear();
        inline_text_.clear();
        const bool something = input.has_part(PendingPart::kComposing | PendingPart::kSelected) ||
                               input.get_signal_code() != 0;
        if (something) {
            if (env.input_policy == kPolicyRawA || env.input_policy == kPolicyRawB) {
                inline_work_ = raw_composition(0);
                if (!inline_work_.empty()) {
                    inline_text_.add_range({0, static_cast<int>(inline_work_.size()), kStyleTyped});
                }
                set_part_texts(target, inline_work_, inline_work_, kTagRawComposition);
            } else if (env.input_policy == kPolicyStrategy && env.keyboard_surface != nullptr) {
                run_strategy(env.keyboard_surface->get_inline_strategy(), target);
            }
        }
    } else {
        const IEvent* event = env.get_current_event();
        if (is_event(event, TriStatusEvent::type())) {
            const TriStatusEvent* status = static_cast<const TriStatusEvent*>(event);
            if (status->index == 0 && status->value != kTriStatusRebuild) return;
        }
        inline_work_.clear();
        inline_text_.clear();
        if (env.keyboard_surface != nullptr) {
            run_strategy(env.keyboard_surface->get_inline_strategy(), target);
        }
    }
    ICharTraits* t = traits();
    inline_text_.set_text(t != nullptr ? t->get_output_string(inline_work_) : inline_work_);
    if (env.current_surface != nullptr) apply_edit_records();
}

void ComposingDisplayProcessor::apply_edit_records() {
    Environment& env = *environment_;
    const int editor_length =
        env.editor_context != nullptr ? env.editor_context->get_text_length() : 0;
    const int selected = env.selection_tracker != nullptr
                             ? env.selection_tracker->get_current_selection().get_selected_length()
                             : 0;
    for (IEditRecord* record : env.edit_records) {
        record->apply(&inline_text_, nullptr, editor_length, selected);
    }
}

void ComposingDisplayProcessor::build_explicit() {
    Environment& env = *environment_;
    const PendingInput& input = pending();
    explicit_work_.clear();
    explicit_text_.clear();
    const Target target{explicit_work_, explicit_text_, false};
    if (!input.has_part(PendingPart::kTrace)) {
        if (!input.has_part(PendingPart::kComposing) && input.get_signal_code() == 0) {
            const int selected = input.count_parts(PendingPart::kSelected);
            for (int n = 0; n < selected; ++n) {
                SharedText text =
                    input.get_part_text(PendingPart::kSelected, PendingInput::kCandidateText, n);
                if (text != nullptr) explicit_work_ += *text;
            }
            if (!explicit_work_.empty()) {
                explicit_text_.add_range(
                    {0, static_cast<int>(explicit_work_.size()), kStyleSelected});
            }
        } else if (env.input_policy == kPolicyStrategy && env.keyboard_surface != nullptr) {
            run_strategy(env.keyboard_surface->get_explicit_strategy(), target);
        }
    } else if (env.keyboard_surface != nullptr) {
        run_strategy(env.keyboard_surface->get_explicit_strategy(), target);
    }
    ICharTraits* t = traits();
    explicit_text_.set_text(t != nullptr ? t->get_output_string(explicit_work_) : explicit_work_);
}
