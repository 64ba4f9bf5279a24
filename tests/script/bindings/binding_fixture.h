// A real script host over a real pipeline: surface scripts run their key handlers, the bindings
// post into the pipeline, and a recording processor in the event source's place writes down
// every event that reaches the processors, with its payload, as text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/environment.h"
#include "core/pipeline/event_pipeline.h"
#include "interfaces/os.h"
#include "platform/log_capture.h"
#include "script/lua_script_host.h"
#include "script/script_storage.h"
#include "script/script_surface.h"
#include "support/core_fakes/host_fakes.h"
#include "support/core_fakes/tri_status_fake.h"

// Settings that also log which form each category read or write took.
class LoggingSettings : public FakeSettings {
public:
    std::vector<std::string> category_calls;

    bool get_bool_setting(int id) override { return FakeSettings::get_bool_setting(id); }
    bool get_bool_setting(int id, int category, const std::string& language) override;
    int get_int_setting(int id) override { return FakeSettings::get_int_setting(id); }
    int get_int_setting(int id, int category, const std::string& language) override;
    std::string get_string_setting(int id) override { return FakeSettings::get_string_setting(id); }
    std::string get_string_setting(int id, int category, const std::string& language) override;
    void set_bool_setting(int id, bool value) override {
        FakeSettings::set_bool_setting(id, value);
    }
    void set_bool_setting(int id, int category, const std::string& language, bool value) override;
    void set_int_setting(int id, int value) override { FakeSettings::set_int_setting(id, value); }
    void set_int_setting(int id, int category, const std::string& language, int value) override;
    void set_string_setting(int id, const std::string& value) override {
        FakeSettings::set_string_setting(id, value);
    }
    void set_string_setting(int id, int category, const std::string& language,
                            const std::string& value) override;
};

class TestSystemConfig : public FakeSystemConfig {
public:
    int orientation = 0;
    int engine_type = 0;

    int get_orientation() override { return orientation; }
    int handwrite_engine_type() override { return engine_type; }
};

class TestOS : public keyvane::IOS {
public:
    unsigned long ticks = 0;

    int start_timer(void*, unsigned int, int) override { return 1; }
    void kill_timer(int) override {}
    unsigned long get_tick_count() override { return ticks; }
    int get_resource_usage(ResouceUsage&) override { return 0; }
};

class TestTriStatus : public FixedTriStatus {
public:
    int explicit_status = 0;

    int get_explicit_status() override { return explicit_status; }
};

// The event as text: its type name and payload. Key ids above 0xFFFF are written in hex; a code
// equal to its key id as "=id"; the added-candidate strings travel with AddCandidateEvent.
std::string describe_event(const Environment& env, const IEvent& event);

struct BindingFixture {
    BindingFixture();
    ~BindingFixture();

    // Makes a new surface current whose key "k" runs body as its on_click handler, with the
    // key's table as `key`; extra_fields go into the surface table. Answers the surface.
    ScriptSurface* show(const std::string& body, const std::string& extra_fields = "");
    // Clicks key "k" of the current surface with the modifier bits; the events logged before are
    // forgotten. Answers the debug-log text the click wrote (handler errors show up there).
    std::string click(int modifiers = 0);
    // show(body) and click() in one.
    std::string run(const std::string& body, int modifiers = 0);
    // Evaluates the expression inside a click of a new surface's key and answers its values as
    // text joined by "|", "none" for no value.
    std::string value(const std::string& expression);
    // Runs chunk at the top level; answers its one result as text, or "error: " and the message.
    std::string eval(const std::string& chunk);

    ScriptStorage storage;
    LoggingSettings settings;
    TestSystemConfig system_config;
    TestOS os;
    TestTriStatus tri_status;
    FakeEditor editor;
    platform::LogCapture log;
    Environment env;
    LuaScriptHost* host;  // the environment deletes it
    std::unique_ptr<EventPipeline> pipeline;
    std::vector<std::string> posted;
    std::vector<std::unique_ptr<ScriptSurface>> surfaces;  // go before the interpreter does
    int surface_count = 0;
};
