// The module "pending_input": what is being composed.
#include "lauxlib.h"
#include "lua.h"
#include "script/bindings/binding_modules.h"

static const luaL_Reg pending_input_functions[] = {
    {nullptr, nullptr},
};

int open_pending_input_module(lua_State* L) {
    luaL_register(L, "pending_input", pending_input_functions);
    return 1;
}
