// A core of real state, pipeline and driver over fake host interfaces and a fake script host,
// with two watching processors in place of the event source and the candidate processor, and
// none in the input processor's place.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/driver/driver.h"
#include "core/environment.h"
#include "core/events/event.h"
#include "core/pending_input.h"
#include "core/pipeline/event_pipeline.h"
#include "support/core_fakes/host_fakes.h"
#include "support/core_fakes/inert_processor.h"
#include "support/core_fakes/script_fakes.h"

// Stands for the event source: records a copy of the current event at every round.
class RecordingSource : public IProcessor {
public:
    RecordingSource(Environment* environment, std::vector<std::unique_ptr<IEvent>>* log)
        : IProcessor(environment, 0), log_(log) {}

    int get_type() const override { return kEventSourceProcessor; }
    bool process() override {
        IEvent* event = environment_->get_current_event();
        if (event != nullptr) log_->emplace_back(event->clone());
        return true;
    }
    void notify(int, void*) override {}

private:
    std::vector<std::unique_ptr<IEvent>>* log_;
};

// Stands for the candidate processor: runs a hook on every round it hears of and may ask for
// further rounds or fail.
class HookProcessor : public IProcessor {
public:
    explicit HookProcessor(Environment* environment)
        : IProcessor(environment, kProcessorInputMasks[kCandidateProcessor]) {}

    int get_type() const override { return kCandidateProcessor; }
    bool process() override {
        current_events.push_back(environment_->get_current_event()->get_type());
        if (hook) hook(*environment_, environment_->get_current_event());
        if (fail) set_failed();
        return false;
    }
    void notify(int, void*) override { set_pending(true); }
    // Asking for another round, it keeps work of its own for it.
    bool end_round() override {
        ++end_rounds;
        if (extra_rounds <= 0) return false;
        --extra_rounds;
        set_pending(true);
        return true;
    }

    std::function<void(Environment&, IEvent*)> hook;
    std::vector<const char*> current_events;
    int extra_rounds = 0;
    int end_rounds = 0;
    bool fail = false;
};

// Appends one record of that code as a part of that kind.
inline void add_part(PendingInput& pending, uint32_t kind, uint32_t code = 'a') {
    InputRecord record;
    record.code = code;
    pending.append_record(record, kind);
}

struct CoreFixture {
    CoreFixture() {
        environment.script_host = script_host;
        pipeline = std::make_unique<EventPipeline>(&environment);
        source = new RecordingSource(&environment, &posted);
        pipeline->install_processor(source);
        hook = new HookProcessor(&environment);
        pipeline->install_processor(hook);
        pipeline->install_processor(new InertProcessor<kInputProcessor>(&environment));
        driver = std::make_unique<Driver>(pipeline.get(), &environment);
        environment.settings = &settings;
        environment.system_config = &system_config;
    }

    // The type names of the events that ran rounds, in order.
    std::vector<std::string> posted_types() const {
        std::vector<std::string> types;
        for (const auto& event : posted) types.push_back(event->get_type());
        return types;
    }
    template <class Event>
    const Event* posted_as(size_t index) const {
        if (index >= posted.size() || posted[index]->get_type() != Event::type()) return nullptr;
        return static_cast<const Event*>(posted[index].get());
    }
    // Makes a surface current; the fixture keeps it alive.
    FakeSurface* show_surface(int surface_type = 4) {
        surfaces.push_back(std::make_unique<FakeSurface>(surface_type));
        environment.current_surface = surfaces.back().get();
        return surfaces.back().get();
    }

    FakeSettings settings;
    FakeSystemConfig system_config;
    Environment environment;
    FakeScriptHost* script_host = new FakeScriptHost();  // the environment deletes it
    std::unique_ptr<EventPipeline> pipeline;
    std::unique_ptr<Driver> driver;
    RecordingSource* source;
    HookProcessor* hook;
    std::vector<std::unique_ptr<IEvent>> posted;
    std::vector<std::unique_ptr<FakeSurface>> surfaces;
};
