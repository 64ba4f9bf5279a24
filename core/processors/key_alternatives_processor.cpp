/*
 * Offers the user the separate letters of the pending input's current key. process() runs after
 * the input processor has notified it, and empties the list whenever keys are not being resolved
 * one by one under the composing policy. Otherwise it compares the current record with last_, and
 * only a new code or upper mark makes it rebuild the list and flag the filters as changed. The
 * list is owned here, but other code reaches it through the environment's pointer.
 */
#include "core/processors/key_alternatives_processor.h"

#include "core/change_flags.h"
#include "core/environment.h"
#include "core/filter_list.h"
#include "core/key_id_registry.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_surface.h"

// The composing policy, the only one under which keys are resolved one by one.
static constexpr int kPolicyCompose = 4;

KeyAlternativesProcessor::KeyAlternativesProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kKeyAlternativesProcessor]),
      list_(new FilterList(FilterList::kKeyAlternatives, environment)) {
    environment_->alternative_filters = list_;
}

KeyAlternativesProcessor::~KeyAlternativesProcessor() {
    // The shared pointer is dropped before the list is deleted, and only if it still points at
    // this list.
    if (environment_->alternative_filters == list_) environment_->alternative_filters = nullptr;
    delete list_;
}

bool KeyAlternativesProcessor::clear() {
    // Forgetting the record lets the same key fill the list again later; otherwise process() would
    // find it unchanged and leave the list empty.
    last_ = InputRecord{};
    if (list_->get_size() == 0) return false;
    list_->clear();
    environment_->set_changed(kChangedFilters);
    return true;
}

bool KeyAlternativesProcessor::process() {
    Environment& env = *environment_;
    ISurface* surface = env.current_surface;
    const PendingInput* pending = env.pending_input;
    if (surface == nullptr || !surface->is_resolve_mode() || env.input_policy != kPolicyCompose ||
        pending == nullptr || !pending->has_part(PendingPart::kComposing)) {
        return clear();
    }
    const InputRecord r = pending->get_current_record();
    if (r.code == last_.code && r.upper == last_.upper) return false;
    list_->clear();
    last_ = r;
    if (r.code > 0x10000 && r.code < 0x11000) {
        const u16string label =
            env.key_registry != nullptr ? env.key_registry->get_label(static_cast<int>(r.code)) : u16string();
        if (label.size() < 2) return false;
        ICharTraits* traits = env.current_traits;
        // With the upper mark set, a label "ab" is listed as "A" and "B". Characters that the
        // traits do not call lower case stay as they are, and so does the whole label when there
        // are no traits.
        for (uint16_t u : label) {
            uint16_t shown = u;
            if (r.upper != 0 && traits != nullptr && traits->is_output_character(u) &&
                traits->is_case_sensitive_character(u) && traits->is_lower_case(u)) {
                shown = traits->to_upper_case(u);
            }
            list_->add_unique(u16string(1, shown));
        }
    }
    env.set_changed(kChangedFilters);
    return true;
}
