/*
 * Rebuilds two filter lists, spellings and corrections, from the syllable choices of the main
 * dictionary. A notification arms the processor, begin_round copies both lists, and process
 * refills them and compares the result with the copies to decide which change flags to raise.
 * Other code reaches the lists through pointers in the environment, so they are registered on
 * construction and withdrawn on destruction.
 */
#include "core/processors/filter_processor.h"

#include <vector>

#include "core/change_flags.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/pending_input.h"

FilterProcessor::FilterProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kFilterProcessor]),
      spellings_(FilterList::kSpellings, environment),
      corrections_(FilterList::kCorrections, environment),
      spellings_before_(FilterList::kSpellings, environment),
      corrections_before_(FilterList::kCorrections, environment) {
    environment_->spelling_filters = &spellings_;
    environment_->correction_filters = &corrections_;
}

FilterProcessor::~FilterProcessor() {
    // Withdrawn only while the pointer is still ours; a list registered by someone else since then
    // stays in place.
    if (environment_->spelling_filters == &spellings_) environment_->spelling_filters = nullptr;
    if (environment_->correction_filters == &corrections_) {
        environment_->correction_filters = nullptr;
    }
}

void FilterProcessor::notify(int source_type, void*) {
    if (source_type == kDictionaryProcessor || source_type == kFocusProcessor) set_pending(true);
}

void FilterProcessor::begin_round() {
    spellings_before_ = spellings_;
    corrections_before_ = corrections_;
}

bool FilterProcessor::process() {
    Environment& env = *environment_;
    const IEvent* event = env.get_current_event();
    if (is_event(event, ChangeFocusEvent::type())) {
        // A focus change only resets the active spelling; it returns before any refill, so both
        // lists keep their items.
        spellings_.reset_active(static_cast<const ChangeFocusEvent*>(event)->focus);
        env.set_changed(kChangedFilterActive);
        return true;
    }
    if (env.dictionaries == nullptr || env.dictionary_count <= 0 ||
        env.dictionaries[0] == nullptr) {
        return false;
    }
    std::vector<SharedString> all, open;
    env.dictionaries[0]->get_syllable_choices(all, open);
    const PendingInput& input = *env.pending_input;
    const bool composing = input.has_part(PendingPart::kTrace | PendingPart::kComposing);
    if (spellings_.get_active_item() != nullptr || corrections_.get_active_item() != nullptr) {
        // A spelling the user picked stays while the input it narrows is still composed.
        if (spellings_before_.get_size() == 0 || composing) return false;
    }
    // Cleared even when nothing is composed, so the end of the input empties both lists. The
    // comparison below reports that in this round; in the next, empty equals empty and no flag is
    // raised.
    spellings_.clear();
    corrections_.clear();
    if (composing) {
        for (const SharedString& text : all) {
            if (text != nullptr) spellings_.add_unique(*text);
        }
        for (const SharedString& text : open) {
            if (text != nullptr) corrections_.add_unique(*text);
        }
        spellings_.sort();
        corrections_.sort();
    }
    if (spellings_.differs(spellings_before_)) env.set_changed(kChangedFilters);
    if (corrections_.differs(corrections_before_)) env.set_changed(kChangedCorrections);
    return true;
}
