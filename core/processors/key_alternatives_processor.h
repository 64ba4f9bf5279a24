// Lists the letters of the next unresolved multi-letter key (the filter list of kind 1), from
// which the user picks the letter the key stands for.
#pragma once

#include "core/pending_input.h"
#include "core/pipeline/processor.h"

class FilterList;

class KeyAlternativesProcessor : public IProcessor {
public:
    explicit KeyAlternativesProcessor(Environment* environment);
    ~KeyAlternativesProcessor() override;

    int get_type() const override { return kKeyAlternativesProcessor; }
    bool process() override;
    void notify(int source_type, void*) override {
        if (source_type == kInputProcessor) set_pending(true);
    }

    const FilterList* get_list() const { return list_; }

private:
    bool clear();

    InputRecord last_;
    FilterList* list_;
};
