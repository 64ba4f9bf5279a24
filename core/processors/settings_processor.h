// Turns the host's settings changes into the setting id its listeners (surface, language,
// dictionary, shift-state and handwriting processors) are told; -1 at initialisation, for all.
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
        IEvent* event = environment_->get_current_event();
        if (event == nullptr) return;
        if (event->get_type() == SettingsChangedEvent::type()) {
            output_ = static_cast<SettingsChangedEvent*>(event)->setting_id;
        } else if (event->get_type() == InitEvent::type()) {
            output_ = kAllSettings;
        } else {
            return;
        }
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
