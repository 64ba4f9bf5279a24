// The module "candidates": the main candidate list. Script indexes of get_item, set_default_index
// and confirm_item count from 1 on the current page; add_page_info and has_multi_word take list
// indexes across pages.
#include <cstdint>

#include "core/candidate_list.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/script_api/i_char_traits.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/bindings/binding_modules.h"
#include "script/bindings/binding_support.h"

static CandidateList* candidates_of(lua_State* L) {
    Environment* env = binding_environment(L);
    return env != nullptr ? env->main_candidates : nullptr;
}

// The list index of script index on the current page; -1 when it falls outside an int.
static int page_to_list_index(const CandidateList& list, lua_Integer index) {
    const int64_t list_index = static_cast<int64_t>(list.get_first_index()) + index - 1;
    if (list_index < 0 || list_index > INT32_MAX) return -1;
    return static_cast<int>(list_index);
}

static int candidates_empty(lua_State* L) {
    binding_check_count(L, 0, "Argument error: candidates.empty() takes 0 arguments");
    CandidateList* list = candidates_of(L);
    lua_pushboolean(L, list == nullptr || list->get_item(0) == nullptr);
    return 1;
}

static int candidates_clear(lua_State* L) {
    binding_check_count(L, 0, "Argument error: candidates.clear() takes 0 arguments");
    CandidateEvent event(CandidateEvent::kClear, -1, nullptr);
    binding_post(L, event);
    return 0;
}

static int candidates_visible(lua_State* L) {
    binding_check_count(L, 0, "Argument error: candidates.visible() takes 0 arguments");
    CandidateList* list = candidates_of(L);
    lua_pushboolean(L, list != nullptr && list->is_visible());
    return 1;
}

static int candidates_get_item(lua_State* L) {
    binding_check_count(L, 1, "Argument error: candidates.get_item(index) takes 1 arguments");
    const lua_Integer index = luaL_checkinteger(L, 1);
    CandidateList* list = candidates_of(L);
    if (list == nullptr) return 0;
    CandidateItem* item = list->get_candidate(page_to_list_index(*list, index));
    if (item == nullptr) return 0;
    // get_item_source knows it again by this address.
    lua_pushlightuserdata(L, item);
    return 1;
}

static int candidates_get_default_index(lua_State* L) {
    binding_check_count(L, 0, "Argument error: candidates.get_default_index() takes 0 arguments");
    CandidateList* list = candidates_of(L);
    int index = 0;
    if (list != nullptr && list->get_default_index() >= 0) {
        index = list->get_default_index() + 1 - list->get_first_index();
    }
    lua_pushnumber(L, index);
    return 1;
}

static int candidates_set_default_index(lua_State* L) {
    binding_check_count(L, 1,
                        "Argument error: candidates.set_default_index(index) takes 1 arguments");
    const lua_Integer index = luaL_checkinteger(L, 1);
    CandidateList* list = candidates_of(L);
    if (list == nullptr) return 0;
    const int64_t list_index = static_cast<int64_t>(list->get_first_index()) + index - 1;
    if (list_index < INT32_MIN || list_index > INT32_MAX) return 0;
    CandidateEvent event(CandidateEvent::kSetDefault, static_cast<int>(list_index), nullptr);
    binding_post(L, event);
    return 0;
}

static int candidates_get_first_index(lua_State* L) {
    binding_check_count(L, 0, "Argument error: candidates.get_first_index() takes 0 arguments");
    CandidateList* list = candidates_of(L);
    lua_pushnumber(L, list != nullptr ? list->get_first_index() : 0);
    return 1;
}

static int candidates_get_last_index(lua_State* L) {
    binding_check_count(L, 0, "Argument error: candidates.get_last_index() takes 0 arguments");
    CandidateList* list = candidates_of(L);
    lua_pushnumber(L, list != nullptr ? list->get_last_index() : CandidateList::kNoIndex);
    return 1;
}

static int candidates_is_first_page(lua_State* L) {
    binding_check_count(L, 0, "Argument error: candidates.is_first_page() takes 0 arguments");
    CandidateList* list = candidates_of(L);
    lua_pushboolean(L, list == nullptr || list->is_first_page());
    return 1;
}

static int candidates_is_last_page(lua_State* L) {
    binding_check_count(L, 0, "Argument error: candidates.is_last_page() takes 0 arguments");
    CandidateList* list = candidates_of(L);
    lua_pushboolean(L, list == nullptr || list->is_last_page());
    return 1;
}

static int candidates_page_up(lua_State* L) {
    binding_check_count(L, 0, "Argument error: candidates.page_up() takes 0 arguments");
    CandidateList* list = candidates_of(L);
    if (list == nullptr || list->is_first_page()) return 0;
    CandidateEvent event(CandidateEvent::kPageUp, -1, nullptr);
    binding_post(L, event);
    return 0;
}

static int candidates_page_down(lua_State* L) {
    binding_check_count(L, 0, "Argument error: candidates.page_down() takes 0 arguments");
    CandidateList* list = candidates_of(L);
    if (list == nullptr || list->is_last_page()) return 0;
    CandidateEvent event(CandidateEvent::kPageDown, -1, nullptr);
    binding_post(L, event);
    return 0;
}

// n is the count of items of the page that ends with list index n - 1.
static int candidates_add_page_info(lua_State* L) {
    binding_check_count(L, 1, "Argument error: candidates.add_page_info() takes 1 arguments");
    const lua_Integer n = luaL_checkinteger(L, 1);
    CandidateList* list = candidates_of(L);
    if (list == nullptr || n < 1 || n - 1 > INT32_MAX) return 0;
    const int index = static_cast<int>(n - 1);
    CandidateItem* item = list->get_candidate(index);
    if (item == nullptr) return 0;
    CandidateEvent event(CandidateEvent::kEndsPage, index, item);
    binding_post(L, event);
    return 0;
}

static int candidates_confirm_item(lua_State* L) {
    binding_check_count(L, 1, "Argument error: candidates.confirm_item(index) takes 1 arguments");
    const lua_Integer index = luaL_checkinteger(L, 1);
    CandidateList* list = candidates_of(L);
    if (list == nullptr) return 0;
    const int list_index = page_to_list_index(*list, index);
    CandidateItem* item = list->get_candidate(list_index);
    if (item == nullptr) return 0;
    CandidateEvent event(CandidateEvent::kConfirm, list_index, item);
    binding_post(L, event);
    recheck_tri_status(L);
    return 0;
}

// The string and number values of the table at index 1 join the environment's added strings;
// the handling of AddCandidateEvent takes them, and the list is emptied afterwards.
static void add_items(lua_State* L) {
    Environment* env = binding_environment(L);
    if (env == nullptr || !lua_istable(L, 1)) return;
    lua_pushnil(L);
    while (lua_next(L, 1) != 0) {
        // Only the value is converted; the key that lua_next needs stays as it is.
        if (lua_isstring(L, -1)) env->added_candidates.push_back(binding_optional_u16(L, -1));
        lua_pop(L, 1);
    }
    AddCandidateEvent event;
    binding_post(L, event);
    env->added_candidates.clear();
}

static int candidates_add_items_to_front(lua_State* L) {
    binding_check_count(L, 1, "Argument error: candidates.add_items_to_front() takes 1 arguments");
    add_items(L);
    return 0;
}

static int candidates_add_items_to_end(lua_State* L) {
    binding_check_count(L, 1, "Argument error: candidates.add_items_to_end() takes 1 arguments");
    add_items(L);
    return 0;
}

// Only a light userdata that is the address of an item the list holds names an item: anything
// else (a full userdata, an item of a list since cleared) gets no value and is never touched.
static int candidates_get_item_source(lua_State* L) {
    binding_check_count(L, 1, "Argument error: candidates.get_item_source() takes 1 arguments");
    if (lua_type(L, 1) != LUA_TLIGHTUSERDATA) return 0;
    const void* address = lua_touserdata(L, 1);
    CandidateList* list = candidates_of(L);
    if (list == nullptr) return 0;
    for (const CandidateItem* item : list->get_items()) {
        if (static_cast<const void*>(item) != address) continue;
        lua_pushnumber(L, item->get_source());
        return 1;
    }
    return 0;
}

// True when one of the first n items is a word of two units or more that starts with an output
// character of the current language.
static int candidates_has_multi_word(lua_State* L) {
    binding_check_count(L, 1, "Argument error: candidates.has_multi_word() takes 1 arguments");
    const lua_Integer n = luaL_checkinteger(L, 1);
    Environment* env = binding_environment(L);
    ICharTraits* traits = env != nullptr ? env->current_traits : nullptr;
    CandidateList* list = candidates_of(L);
    bool found = false;
    for (lua_Integer i = 0; traits != nullptr && list != nullptr && !found && i < n; ++i) {
        ICandidateItem* item = list->get_item(static_cast<int>(i));
        if (item == nullptr) break;
        const u16string& text = item->get_text();
        found = text.size() >= 2 && traits->is_output_character(text[0]);
    }
    lua_pushboolean(L, found);
    return 1;
}

static const luaL_Reg candidates_functions[] = {
    {"empty", candidates_empty},
    {"clear", candidates_clear},
    {"visible", candidates_visible},
    {"get_item", candidates_get_item},
    {"get_default_index", candidates_get_default_index},
    {"set_default_index", candidates_set_default_index},
    {"get_first_index", candidates_get_first_index},
    {"get_last_index", candidates_get_last_index},
    {"is_first_page", candidates_is_first_page},
    {"is_last_page", candidates_is_last_page},
    {"page_up", candidates_page_up},
    {"page_down", candidates_page_down},
    {"add_page_info", candidates_add_page_info},
    {"confirm_item", candidates_confirm_item},
    {"add_items_to_front", candidates_add_items_to_front},
    {"add_items_to_end", candidates_add_items_to_end},
    {"get_item_source", candidates_get_item_source},
    {"has_multi_word", candidates_has_multi_word},
    {nullptr, nullptr},
};

int open_candidates_module(lua_State* L) {
    luaL_register(L, "candidates", candidates_functions);
    return 1;
}
