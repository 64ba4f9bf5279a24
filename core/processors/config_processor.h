// Turns the host's configuration changes into an output for the surface processor.
#pragma once

#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/pipeline/processor.h"

class ConfigProcessor : public IProcessor {
public:
    explicit ConfigProcessor(Environment* environment)
        : IProcessor(environment, kProcessorInputMasks[kConfigProcessor]) {}

    int get_type() const override { return kConfigProcessor; }
    bool process() override { return true; }
    void notify(int, void*) override {
        const IEvent* event = environment_->get_current_event();
        if (!is_event(event, ConfigChangedEvent::type())) return;
        output_ = static_cast<const ConfigChangedEvent*>(event)->value;
        set_pending(true);
    }
    void* get_output() override { return &output_; }
    bool end_round() override {
        output_ = 0;
        return false;
    }

private:
    int output_ = 0;
};
