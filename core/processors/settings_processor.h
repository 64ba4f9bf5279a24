// Turns the host's settings changes into an output its listeners read: the changed setting's
// id, or -1 for all settings at initialisation.
#pragma once

#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/pipeline/processor.h"

class SettingsProcessor : public IProcessor {
public:
    static constexpr int kAllSettings = -1;

    explicit SettingsProcessor(Environment* environment)
        : IProcessor(environment, kProcessorInputMasks[kSettingsProcessor]) {}

    int get_type() const override { return kSettingsProcessor; }
    bool process() override { return true; }
    void notify(int, void*) override {
        const IEvent* event = environment_->get_current_event();
        if (is_event(event, SettingsChangedEvent::type())) {
            output_ = static_cast<const SettingsChangedEvent*>(event)->setting_id;
            set_pending(true);
        } else if (is_event(event, InitEvent::type())) {
            output_ = kAllSettings;
            set_pending(true);
        }
    }
    void* get_output() override { return &output_; }
    bool end_round() override {
        output_ = 0;
        return false;
    }

private:
    int output_ = 0;
};
