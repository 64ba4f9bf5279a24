// Stands in the place of a processor type and runs a test's hook on every round it is pending;
// it hears of every change, so it runs in every round after a change.
#pragma once

#include <functional>

#include "core/environment.h"
#include "core/pipeline/processor.h"

class RoundHook : public IProcessor {
public:
    RoundHook(Environment* environment, int type)
        : IProcessor(environment, kProcessorInputMasks[type]), type_(type) {}

    int get_type() const override { return type_; }
    bool process() override {
        ++runs;
        if (hook) hook(*environment_);
        return false;
    }
    void notify(int, void*) override { set_pending(true); }

    std::function<void(Environment&)> hook;
    int runs = 0;

private:
    int type_;
};
