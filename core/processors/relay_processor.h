// Holds its place in the processor order and the listener tables; never becomes pending.
#pragma once

#include "core/pipeline/processor.h"

class RelayProcessor : public IProcessor {
public:
    explicit RelayProcessor(Environment* environment)
        : IProcessor(environment, kProcessorInputMasks[kRelayProcessor]) {}

    int get_type() const override { return kRelayProcessor; }
    bool process() override { return true; }
    void notify(int, void*) override {}
};
