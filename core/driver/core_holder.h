// Creates and owns the core: the environment, the event pipeline over it and the driver over both.
#pragma once

class Driver;
class Environment;
class EventPipeline;
class IScriptHost;

class ICoreHolder {
public:
    virtual Driver* get_driver() = 0;
    virtual ~ICoreHolder() = default;
};

// Builds the script host of an environment; the core does not depend on the interpreter itself.
using ScriptHostFactory = IScriptHost* (*)(Environment* environment);

class CoreHolder : public ICoreHolder {
public:
    explicit CoreHolder(ScriptHostFactory create_script_host);
    ~CoreHolder() override;
    CoreHolder(const CoreHolder&) = delete;
    CoreHolder& operator=(const CoreHolder&) = delete;

    Driver* get_driver() override { return driver_; }
    Environment* get_environment() { return environment_; }
    EventPipeline* get_pipeline() { return pipeline_; }

private:
    Driver* driver_;
    Environment* environment_;
    EventPipeline* pipeline_;
};

// A null factory gives a core without scripts.
CoreHolder* create_core_holder(ScriptHostFactory create_script_host);
void delete_core_holder(CoreHolder* holder);
