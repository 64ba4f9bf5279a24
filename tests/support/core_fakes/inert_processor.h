// Holds a processor's place in the pipeline without acting, for tests that leave that processor
// out of what they watch.
#pragma once

#include "core/pipeline/processor.h"

template <int kType>
class InertProcessor : public IProcessor {
public:
    explicit InertProcessor(Environment* environment) : IProcessor(environment, 0) {}
    int get_type() const override { return kType; }
    bool process() override { return false; }
    void notify(int, void*) override {}
};
