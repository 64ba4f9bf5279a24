// The module "tri_status": the three tri-state switches (shift and its neighbours).
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/tri_status.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/bindings/binding_modules.h"
#include "script/bindings/binding_support.h"

// Entries of the tri-status interface.
static constexpr int kStatusCount = 3;

// An index outside the three entries has no status: nil.
static int tri_status_get_tri_status(lua_State* L) {
    binding_check_count(L, 1, "Argument error: get_current_surface() takes 1 arguments");
    const lua_Integer index = luaL_checkinteger(L, 1);
    Environment* env = binding_environment(L);
    if (env == nullptr || env->tri_status == nullptr || index < 0 || index >= kStatusCount) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushnumber(L, env->tri_status->get_tri_status(static_cast<int>(index)));
    return 1;
}

static int tri_status_set_tri_status(lua_State* L) {
    binding_check_count(L, 2, "Argument error: set_current_surface() takes 2 arguments");
    const int index = static_cast<int>(luaL_checkinteger(L, 1));
    const int value = static_cast<int>(luaL_checkinteger(L, 2));
    TriStatusEvent event(index, value);
    binding_post(L, event);
    return 0;
}

static const luaL_Reg tri_status_functions[] = {
    {"get_tri_status", tri_status_get_tri_status},
    {"set_tri_status", tri_status_set_tri_status},
    {nullptr, nullptr},
};

int open_tri_status_module(lua_State* L) {
    luaL_register(L, "tri_status", tri_status_functions);
    return 1;
}
