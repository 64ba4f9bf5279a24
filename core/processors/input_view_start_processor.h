// Holds the place of the input-view start in the processor order; it never has work of its own.
#pragma once

#include "core/pipeline/processor.h"

class InputViewStartProcessor : public IProcessor {
public:
    explicit InputViewStartProcessor(Environment* environment)
        : IProcessor(environment, kProcessorInputMasks[kInputViewStartProcessor]) {}

    int get_type() const override { return kInputViewStartProcessor; }
    bool process() override { return false; }
    void notify(int, void*) override {}
};
