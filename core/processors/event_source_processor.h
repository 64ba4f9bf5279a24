// The entry point of every round-based event: marked pending at each event, it always reports a
// change, so every listener looks at the current event and decides whether it has work.
#pragma once

#include "core/pipeline/processor.h"

class EventSourceProcessor : public IProcessor {
public:
    explicit EventSourceProcessor(Environment* environment)
        : IProcessor(environment, kProcessorInputMasks[kEventSourceProcessor]) {}

    int get_type() const override { return kEventSourceProcessor; }
    bool process() override { return true; }
    void notify(int, void*) override {}
};
