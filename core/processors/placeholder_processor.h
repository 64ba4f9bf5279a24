// Holds its place in the processor order and the listener tables; never becomes pending.
#pragma once

#include "core/pipeline/processor.h"
#include "core/processors/processor_hook.h"

class PlaceholderProcessor : public IProcessor {
public:
    explicit PlaceholderProcessor(Environment* environment)
        : IProcessor(environment, kProcessorInputMasks[kPlaceholderProcessor]) {}

    int get_type() const override { return kPlaceholderProcessor; }
    bool process() override { return false; }
    void notify(int, void*) override {}

private:
    ProcessorHook hook_;
};
