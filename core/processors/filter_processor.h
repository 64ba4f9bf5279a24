// Owns the spelling list (kind 2) and the correction list (kind 3) and refills them from the main
// dictionary's syllable choices after each search, telling the host only when they changed.
#pragma once

#include "core/filter_list.h"
#include "core/pipeline/processor.h"

class FilterProcessor : public IProcessor {
public:
    explicit FilterProcessor(Environment* environment);
    ~FilterProcessor() override;

    int get_type() const override { return kFilterProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;
    void begin_round() override;

    FilterList& get_spellings() { return spellings_; }
    FilterList& get_corrections() { return corrections_; }

private:
    FilterList spellings_;
    FilterList corrections_;
    FilterList spellings_before_;
    FilterList corrections_before_;
};
