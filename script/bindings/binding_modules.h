// The binding modules that scripts call, in the order the script host opens them. Each open
// function registers its module with luaL_register and leaves the module table on the stack.
#pragma once

struct lua_State;

typedef int (*BindingOpenFunction)(lua_State* L);

struct BindingModule {
    const char* name;
    BindingOpenFunction open;
};

// The product module "inkwarden" first; ended by an empty entry.
extern const BindingModule kBindingModules[];

int open_product_module(lua_State* L);
int open_pending_input_module(lua_State* L);
int open_candidates_module(lua_State* L);
int open_filter_list_module(lua_State* L);
int open_current_focus_module(lua_State* L);
int open_tri_status_module(lua_State* L);
