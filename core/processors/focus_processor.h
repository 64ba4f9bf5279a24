// Keeps the focus stack: whether the composing input (0, the bottom), the spelling filter list
// (1) or the main candidate list (2) has the focus.
#pragma once

#include <vector>

#include "core/pipeline/processor.h"

class FocusProcessor : public IProcessor {
public:
    enum Focus { kComposing = 0, kFilters = 1, kCandidates = 2, kBack = 3 };

    explicit FocusProcessor(Environment* environment);
    ~FocusProcessor() override;

    int get_type() const override { return kFocusProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;

    // True when the stack changed.
    bool change_focus(int value);
    const std::vector<int>& get_stack() const { return stack_; }

private:
    std::vector<int> stack_{kComposing};
};
