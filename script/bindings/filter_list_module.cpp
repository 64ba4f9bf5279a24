// The module "filter_list": the primary (spelling) filter list and the handwriting list. Active
// indexes count from 1; get_filter takes the list index as given.
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/filter_list.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/bindings/binding_modules.h"
#include "script/bindings/binding_support.h"

// The handwriting list when it has items, which then stand in front of the primary list.
static FilterList* handwriting_of(lua_State* L) {
    Environment* env = binding_environment(L);
    FilterList* list = env != nullptr ? env->handwriting_filters : nullptr;
    return list != nullptr && list->get_size() > 0 ? list : nullptr;
}

static FilterList* primary_of(lua_State* L) {
    Environment* env = binding_environment(L);
    return env != nullptr ? env->spelling_filters : nullptr;
}

static int filter_list_size(lua_State* L) {
    binding_check_count(L, 0, "Argument error: filter_list.size() takes 0 arguments");
    FilterList* list = handwriting_of(L);
    if (list == nullptr) list = primary_of(L);
    lua_pushnumber(L, list != nullptr ? list->get_size() : 0);
    return 1;
}

static int filter_list_clear(lua_State* L) {
    binding_check_count(L, 0, "Argument error: filter_list.clear() takes 0 arguments");
    int kind = 0;
    if (handwriting_of(L) != nullptr) {
        kind = FilterList::kHandwriting;
    } else if (primary_of(L) != nullptr && primary_of(L)->get_size() > 0) {
        kind = FilterList::kSpellings;
    }
    if (kind == 0) return 0;
    FilterEvent event(kind, 3, nullptr);
    binding_post(L, event);
    return 0;
}

static int filter_list_get_filter(lua_State* L) {
    binding_check_count(L, 1, "Argument error: filter_list.get_filter(index) takes 1 arguments");
    const lua_Integer index = luaL_checkinteger(L, 1);
    FilterList* list = primary_of(L);
    const FilterItem* item = list != nullptr && index >= 0 && index < list->get_size()
                                 ? list->get_item(static_cast<int>(index))
                                 : nullptr;
    binding_push_u16(L, item != nullptr ? item->get_text() : u16string());
    return 1;
}

static int filter_list_get_active_index(lua_State* L) {
    binding_check_count(L, 0, "Argument error: filter_list.get_active_index() takes 0 arguments");
    FilterList* list = primary_of(L);
    const int active = list != nullptr ? list->get_active_index() : -1;
    lua_pushnumber(L, active >= 0 ? active + 1 : 0);
    return 1;
}

static int filter_list_set_active_index(lua_State* L) {
    binding_check_count(L, 1,
                        "Argument error: filter_list.set_active_index(index) takes 1 arguments");
    const lua_Integer index = luaL_checkinteger(L, 1);
    FilterList* list = primary_of(L);
    FilterItem* item = list != nullptr && index >= 1 && index <= list->get_size()
                           ? list->get_item(static_cast<int>(index - 1))
                           : nullptr;
    FilterEvent event(FilterList::kSpellings, 1, item);
    binding_post(L, event);
    return 0;
}

static int filter_list_cancel_correct(lua_State* L) {
    binding_check_count(L, 0, "Argument error: cancel_correct() takes 0 arguments");
    FilterEvent event(FilterList::kCorrections, 1, nullptr);
    binding_post(L, event);
    return 0;
}

static const luaL_Reg filter_list_functions[] = {
    {"size", filter_list_size},
    {"clear", filter_list_clear},
    {"get_filter", filter_list_get_filter},
    {"get_active_index", filter_list_get_active_index},
    {"set_active_index", filter_list_set_active_index},
    {"cancel_correct", filter_list_cancel_correct},
    {nullptr, nullptr},
};

int open_filter_list_module(lua_State* L) {
    luaL_register(L, "filter_list", filter_list_functions);
    return 1;
}
