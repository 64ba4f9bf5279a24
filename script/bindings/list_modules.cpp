// The modules "candidates", "filter_list", "current_focus" and "tri_status".
#include "lauxlib.h"
#include "lua.h"
#include "script/bindings/binding_modules.h"

static const luaL_Reg candidates_functions[] = {
    {nullptr, nullptr},
};

static const luaL_Reg filter_list_functions[] = {
    {nullptr, nullptr},
};

static const luaL_Reg current_focus_functions[] = {
    {nullptr, nullptr},
};

static const luaL_Reg tri_status_functions[] = {
    {nullptr, nullptr},
};

int open_candidates_module(lua_State* L) {
    luaL_register(L, "candidates", candidates_functions);
    return 1;
}

int open_filter_list_module(lua_State* L) {
    luaL_register(L, "filter_list", filter_list_functions);
    return 1;
}

int open_current_focus_module(lua_State* L) {
    luaL_register(L, "current_focus", current_focus_functions);
    return 1;
}

int open_tri_status_module(lua_State* L) {
    luaL_register(L, "tri_status", tri_status_functions);
    return 1;
}
