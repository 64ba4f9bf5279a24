#include "core/duplicate_filter.h"

#include "core/word_tags.h"

int DuplicateFilter::filter(u16string& text, const u16string& prediction,
                            const u16string& aux_text4, int source, uint8_t flag1, uint8_t flag2,
                            uint8_t flag4, const u16string& aux_text1, int aux_int1, int priority,
                            intptr_t aux_int2) {
    CandidateItem* existing = nullptr;
    for (CandidateItem* item : *items_) {
        // u16string's == compares the units before the lengths: most held words differ in length.
        const u16string& held = item->get_text();
        if (held.size() == text.size() && held == text) {
            existing = item;
            break;
        }
    }
    if (existing == nullptr) return 1;

    // The offered word is the dictionary's own form where the held one is not: it wins.
    const bool replace = existing->get_prediction() != text && prediction == text &&
                         existing->get_aux_text4() != text && aux_text4 == text;
    if (flag1 != 0) existing->set_flag1(1);
    if (flag2 != 0) existing->set_flag2(1);
    if (flag4 == 0 || replace) existing->set_flag4(flag4);
    if (tag_group(existing->get_source()) > tag_group(source) || replace) {
        existing->set_source(source);
        existing->set_aux_int1(aux_int1);
        existing->set_priority(priority);
        existing->set_aux_int2(aux_int2);
        if (replace) existing->set_prediction(prediction);
    }
    return 0;
}
