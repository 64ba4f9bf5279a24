// The embedded interpreter's host: starts Lua with the startup scripts and the binding modules,
// owns the loader of language and surface scripts, and runs the current surface's handlers.
#pragma once

#include <string>

#include "core/script_api/i_script_host.h"

struct lua_State;
class Environment;
class LuaConfigLoader;

class LuaScriptHost : public IScriptHost {
public:
    explicit LuaScriptHost(Environment* environment) : environment_(environment) {}
    // Deletes the loader, then closes the interpreter: every surface, language and traits object
    // built from a script must be gone by then.
    ~LuaScriptHost() override;
    LuaScriptHost(const LuaScriptHost&) = delete;
    LuaScriptHost& operator=(const LuaScriptHost&) = delete;

    ILanguageLoader* get_language_loader() override;
    int init(EventPipeline* engine, FileCache* cache) override;
    ISurface* load_surface(const std::string& name) override;
    void fire_softkey(const SoftKeyOperation& operation) override;
    void fire_hardkey(const HardKeyOperation& operation) override;
    void fire_gesture(const SurfaceOperation& operation) override;
    void fire_load(ScriptSurface* surface) override;
    void fire_load(ILanguageConfig* language) override;
    void call_function(const char* name) override;

    lua_State* get_state() const { return state_; }

    // For the binding modules: the pointers stored in the registry at start, or null. The stack
    // is left as it was.
    static Environment* get_environment(lua_State* L);
    static EventPipeline* get_engine(lua_State* L);

private:
    // Pushes the current surface's table; false when there is none or it is not a table.
    bool push_current_surface_table(lua_State* L);
    // Checks the one result of a key handler at the top of the stack.
    void check_result(lua_State* L);
    const std::string& current_language_id() const;

    FileCache* file_cache_ = nullptr;
    LuaConfigLoader* loader_ = nullptr;
    lua_State* state_ = nullptr;
    Environment* environment_;
};
