// The product module "inkwarden": input, surface, language, settings, editor, system, user-word,
// handwriting and text functions.
#include "lauxlib.h"
#include "lua.h"
#include "script/bindings/binding_modules.h"

static const luaL_Reg product_functions[] = {
    {nullptr, nullptr},
};

int open_product_module(lua_State* L) {
    luaL_register(L, "inkwarden", product_functions);
    return 1;
}
