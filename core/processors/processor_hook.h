// An empty result range: both cursors of a pair that has no results.
#pragma once

#include "core/word_holder.h"

class ProcessorHook : public IWordHolder {
public:
    IWordHolder* next() override { return nullptr; }
    ICandidateItem* get_word() override { return nullptr; }
    ICandidateItem* get_item() override { return nullptr; }
    bool equals(const IWordHolder*) const override { return true; }
};
