// Adapts each new candidate of a refreshed list to the case the user typed: capitals typed on
// the composing records, the shift state, and a context word's case.
#pragma once

#include "core/candidate_item.h"

class Environment;

class CaseFilter : public ICandidateFilter {
public:
    explicit CaseFilter(Environment* environment) : environment_(environment) {}

    int filter(u16string& text, const u16string& prediction, const u16string& aux_text4, int source,
               uint8_t flag1, uint8_t flag2, uint8_t flag4, const u16string& aux_text1,
               int aux_int1, int priority, intptr_t aux_int2) override;

private:
    Environment* environment_;
};
