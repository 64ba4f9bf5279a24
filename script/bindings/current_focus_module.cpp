// The module "current_focus": the top of the focus stack, and asking to move it.
#include "core/environment.h"
#include "core/events/core_events.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/bindings/binding_modules.h"
#include "script/bindings/binding_support.h"

static int current_focus_get_current_focus(lua_State* L) {
    binding_check_count(L, 0,
                        "Argument error: current_status.get_current_focus() takes 0 arguments");
    Environment* env = binding_environment(L);
    lua_pushnumber(L, env != nullptr ? env->get_current_focus() : 0);
    return 1;
}

static int current_focus_set_current_focus(lua_State* L) {
    binding_check_count(L, 1,
                        "Argument error: current_focus.set_current_focus() takes 1 arguments");
    ChangeFocusEvent event(static_cast<int>(luaL_checkinteger(L, 1)));
    binding_post(L, event);
    return 0;
}

static const luaL_Reg current_focus_functions[] = {
    {"get_current_focus", current_focus_get_current_focus},
    {"set_current_focus", current_focus_set_current_focus},
    {nullptr, nullptr},
};

int open_current_focus_module(lua_State* L) {
    luaL_register(L, "current_focus", current_focus_functions);
    return 1;
}
