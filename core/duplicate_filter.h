// Merges an offered candidate into an existing item with the same text instead of adding it
// twice; the item of the lower tag group keeps the source.
#pragma once

#include <vector>

#include "core/candidate_item.h"

class DuplicateFilter : public ICandidateFilter {
public:
    explicit DuplicateFilter(const std::vector<CandidateItem*>* items) : items_(items) {}

    int filter(u16string& text, const u16string& prediction, const u16string& aux_text4, int source,
               uint8_t flag1, uint8_t flag2, uint8_t flag4, const u16string& aux_text1,
               int aux_int1, int priority, intptr_t aux_int2) override;

private:
    const std::vector<CandidateItem*>* items_;
};
