#include "core/processors/case_filter.h"

#include "core/dictionary/dictionary_engine.h"
#include "core/environment.h"
#include "core/pending_input.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_language_config.h"
#include "core/tri_status.h"
#include "core/word_tags.h"

// Tri-status 0 values: lower case, capitalised, all capitals.
static constexpr int kCaseLower = 1;
static constexpr int kCaseCapital = 2;
static constexpr int kCaseAllCapitals = 3;

int CaseFilter::filter(u16string& text, const u16string&, const u16string&, int source, uint8_t,
                       uint8_t, uint8_t, const u16string&, int, int, intptr_t aux_int2) {
    Environment& env = *environment_;
    ICharTraits* traits = env.current_traits;
    DictionaryEngine* dictionary = env.find_dictionary_by_handle(aux_int2);
    if (dictionary != nullptr && dictionary->get_language() != nullptr &&
        dictionary->get_language()->get_traits() != nullptr) {
        traits = dictionary->get_language()->get_traits();
    }
    if (traits == nullptr || !traits->is_case_sensitive() || text.empty()) return 1;

    const PendingInput& input = *env.pending_input;
    size_t pos = 0;
    if (input.has_part(PendingPart::kTrace)) {
        const InputRecord* first =
            input.part_begin(PendingPart::kTrace, PendingInput::kResolved, 0);
        const InputRecord* end = input.part_end(PendingPart::kTrace, PendingInput::kResolved, 0);
        if (first != nullptr && first != end && first->upper != 0) {
            text[0] = traits->to_upper_case(text[0]);
        }
    } else if (input.has_part(PendingPart::kComposing)) {
        const InputRecord* record = input.get_composing_first();
        const InputRecord* last = input.get_last_input_mark();
        for (; record != nullptr && record != last && pos < text.size(); ++record, ++pos) {
            if (record->upper != 0) text[pos] = traits->to_upper_case(text[pos]);
        }
    }

    const int status = env.tri_status != nullptr ? env.tri_status->get_tri_status(0) : 0;
    const bool context_case = !input.context_empty() && input.get_context_case() != 0;
    switch (status) {
        case kCaseAllCapitals:
            for (size_t i = pos; i < text.size(); ++i) traits->to_upper_case_in_place(text[i]);
            break;
        case kCaseCapital:
            if (is_tag_low_5_or_9(source) || input.has_part(PendingPart::kTrace)) {
                text[0] = traits->to_upper_case(text[0]);
            } else if (context_case) {
                text[0] = traits->to_upper_case(text[0]);
                for (size_t i = 1; i < text.size(); ++i) text[i] = traits->to_lower_case(text[i]);
            }
            break;
        case kCaseLower:
            if (context_case) {
                for (size_t i = pos; i < text.size(); ++i) text[i] = traits->to_lower_case(text[i]);
            }
            break;
        default:
            break;
    }
    return 1;
}
