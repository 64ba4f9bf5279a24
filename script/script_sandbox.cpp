#include "script/script_sandbox.h"

#include <cstdlib>

#include "core/text_conversions.h"
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
#include "script/script_fields.h"

// Instructions between two looks at the budget.
static constexpr int kHookInterval = 1000;

namespace {

// Kept as the allocator's user data, so every thread of the state finds it.
struct ScriptLimits {
    size_t used = 0;
    long instructions_left = kScriptInstructionBudget;
    int depth = 0;                   // calls from the engine now running
    int trampoline_ref = LUA_NOREF;  // run_body, so that a call allocates no closure
};

struct ProtectedBody {
    void (*run)(lua_State*, void*);
    void* context;
};

}  // namespace

// The memory ceiling: a growth past it is refused, which Lua raises as "not enough memory".
static void* limited_alloc(void* ud, void* ptr, size_t old_size, size_t new_size) {
    auto* limits = static_cast<ScriptLimits*>(ud);
    if (new_size == 0) {
        std::free(ptr);
        limits->used -= old_size;
        return nullptr;
    }
    if (new_size > old_size && new_size - old_size > kScriptMemoryLimit - limits->used) {
        return nullptr;
    }
    void* block = std::realloc(ptr, new_size);
    if (block != nullptr) limits->used += new_size - old_size;  // wraps right for a shrink
    return block;
}

static ScriptLimits* limits_of(lua_State* L) {
    void* ud = nullptr;
    lua_Alloc alloc = lua_getallocf(L, &ud);
    return alloc == limited_alloc ? static_cast<ScriptLimits*>(ud) : nullptr;
}

static void budget_hook(lua_State* L, lua_Debug*) {
    ScriptLimits* limits = limits_of(L);
    if (limits == nullptr) return;
    int interval = lua_gethookcount(L);
    limits->instructions_left -= interval;
    if (limits->instructions_left > 0) {
        // A coroutine left at every instruction by an earlier call goes back to the interval.
        if (interval != kHookInterval) lua_sethook(L, budget_hook, LUA_MASKCOUNT, kHookInterval);
        return;
    }
    // From now on every instruction raises, so a pcall in the script cannot carry on.
    lua_sethook(L, budget_hook, LUA_MASKCOUNT, 1);
    luaL_error(L, "instruction budget exceeded");
}

static int panic(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    log_debug("unprotected script error: %s", message ? message : "?");
    return 0;
}

static int run_body(lua_State* L) {
    // The C boundary: the body's address travels as light userdata.
    auto* body = static_cast<ProtectedBody*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    body->run(L, body->context);
    return 0;
}

static int open_libraries(lua_State* L) {
    luaL_openlibs(L);
    static const struct {
        const char* library;
        const char* name;
    } kRemoved[] = {
        {"os", "exit"},          // ends the process
        {"os", "execute"},       // runs programs
        {"io", "popen"},         // runs programs
        {"package", "loadlib"},  // loads native code
        {"debug", "debug"},      // waits for commands on standard input
        {"debug", "sethook"},    // would lift the instruction budget
        // These write where a script must not: the registry with the engine's pointers, the
        // upvalues and stack slots of C functions, the environments and metatables that the
        // libraries trust to hold their own userdata.
        {"debug", "getregistry"},
        {"debug", "setupvalue"},
        {"debug", "setlocal"},
        {"debug", "setfenv"},
        {"debug", "setmetatable"},
    };
    for (const auto& entry : kRemoved) {
        lua_getglobal(L, entry.library);
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            lua_setfield(L, -2, entry.name);
        }
        lua_pop(L, 1);
    }
    lua_pushcfunction(L, run_body);
    limits_of(L)->trampoline_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return 0;
}

lua_State* script_open_state() {
    auto* limits = new ScriptLimits;
    lua_State* L = lua_newstate(limited_alloc, limits);
    if (L == nullptr) {
        delete limits;
        return nullptr;
    }
    lua_atpanic(L, panic);
    lua_sethook(L, budget_hook, LUA_MASKCOUNT, kHookInterval);
    if (lua_cpcall(L, open_libraries, nullptr) != 0) {
        script_log_error(L);
        script_close_state(L);
        return nullptr;
    }
    return L;
}

void script_close_state(lua_State* L) {
    if (L == nullptr) return;
    ScriptLimits* limits = limits_of(L);
    if (limits != nullptr) {
        limits->instructions_left = kScriptInstructionBudget;
        lua_sethook(L, budget_hook, LUA_MASKCOUNT, kHookInterval);
    }
    lua_close(L);
    delete limits;
}

// The status of one protected run; an error's message is left on the stack.
static int run_once(lua_State* L, ScriptLimits* limits, ProtectedBody* body) {
    if (limits == nullptr) return lua_cpcall(L, run_body, body);
    ++limits->depth;
    lua_rawgeti(L, LUA_REGISTRYINDEX, limits->trampoline_ref);
    lua_pushlightuserdata(L, body);
    int status = lua_pcall(L, 1, 0, 0);
    --limits->depth;
    return status;
}

bool script_run_protected(lua_State* L, void (*run)(lua_State*, void*), void* context) {
    if (L == nullptr) return false;
    ScriptLimits* limits = limits_of(L);
    if (limits != nullptr && limits->depth == 0) {
        limits->instructions_left = kScriptInstructionBudget;
        lua_sethook(L, budget_hook, LUA_MASKCOUNT, kHookInterval);
    }
    int top = lua_gettop(L);
    ProtectedBody body{run, context};
    int status = run_once(L, limits, &body);
    if (status == 0) return true;
    script_log_error(L);
    if (status == LUA_ERRMEM) {
        // Lua 5.1 does not collect before it reports memory exhausted; without a collection
        // here the garbage of the failed call would make the next one fail too.
        ProtectedBody collect{[](lua_State* state, void*) { lua_gc(state, LUA_GCCOLLECT, 0); },
                              nullptr};
        if (run_once(L, limits, &collect) != 0) script_log_error(L);
    }
    lua_settop(L, top);
    return false;
}
