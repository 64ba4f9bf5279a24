/*
 * Applies focus events to a stack whose last element is the focused area. notify lets through only
 * rounds whose current event is a focus change, and change_focus does the work and reports whether
 * the stack changed. The bottom element is never removed, so reading the top needs no check for
 * emptiness.
 */
#include "core/processors/focus_processor.h"

#include "core/candidate_list.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/filter_list.h"

FocusProcessor::FocusProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kFocusProcessor]) {
    environment_->focus_stack = &stack_;
}

FocusProcessor::~FocusProcessor() {
    if (environment_->focus_stack == &stack_) environment_->focus_stack = nullptr;
}

void FocusProcessor::notify(int source_type, void*) {
    if (source_type != kEventSourceProcessor) return;
    if (is_event(environment_->get_current_event(), ChangeFocusEvent::type())) set_pending(true);
}

bool FocusProcessor::process() {
    const IEvent* event = environment_->get_current_event();
    if (!is_event(event, ChangeFocusEvent::type())) return false;
    return change_focus(static_cast<const ChangeFocusEvent*>(event)->focus);
}

bool FocusProcessor::change_focus(int value) {
    Environment& env = *environment_;
    switch (value) {
    case kComposing: {
        // The size is read before the cut: {0, 1, 2} becomes {0} and gives true, while {0} stays
        // and gives false.
        const bool changed = stack_.size() > 1;
        stack_.resize(1);
        return changed;
    }
    case kFilters:
        if (stack_.back() == kFilters || env.spelling_filters == nullptr ||
            env.spelling_filters->get_size() == 0) {
            return false;
        }
        // Filters replace whatever lay above the bottom: {0, 2} becomes {0, 1}.
        stack_.resize(1);
        stack_.push_back(kFilters);
        return true;
    case kCandidates:
        if (stack_.back() == kCandidates || env.main_candidates == nullptr ||
            env.main_candidates->get_candidate(0) == nullptr) {
            return false;
        }
        // Candidates are stacked on top instead: {0, 1} becomes {0, 1, 2}, so kBack returns to the
        // filters.
        stack_.push_back(kCandidates);
        return true;
    case kBack:
        if (stack_.size() <= 1) return false;
        stack_.pop_back();
        return true;
    default:
        return false;
    }
}
