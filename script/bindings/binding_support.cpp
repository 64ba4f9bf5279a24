#include "script/bindings/binding_support.h"

#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/pending_input.h"
#include "core/pipeline/event_pipeline.h"
#include "core/text_conversions.h"
#include "core/tri_status.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/lua_script_host.h"

// Tri-status value and entries of the re-check.
static constexpr int kStatusHeld = 2;
static constexpr int kStatusReleased = 6;
static constexpr int kShiftEntry = 0;
static constexpr int kThirdEntry = 2;

Environment* binding_environment(lua_State* L) {
    return LuaScriptHost::get_environment(L);
}

void binding_check_count(lua_State* L, int count, const char* message) {
    if (lua_gettop(L) != count) luaL_error(L, "%s", message);
}

u16string binding_check_u16(lua_State* L, int index) {
    return utf8_to_u16string(luaL_checklstring(L, index, nullptr));
}

u16string binding_optional_u16(lua_State* L, int index) {
    // lua_isstring is true for numbers too; lua_tostring then converts the slot, which is safe
    // here because no traversal is running over it.
    if (!lua_isstring(L, index)) return u16string();
    return utf8_to_u16string(lua_tostring(L, index));
}

void binding_push_u16(lua_State* L, const u16string& text) {
    const std::string utf8 = u16string_to_utf8(text);
    lua_pushlstring(L, utf8.data(), utf8.size());
}

void binding_post(lua_State* L, IEvent& event) {
    EventPipeline* pipeline = LuaScriptHost::get_engine(L);
    if (pipeline != nullptr) pipeline->post_event(event);
}

void recheck_tri_status(lua_State* L) {
    Environment* env = binding_environment(L);
    if (env == nullptr || env->tri_status == nullptr) return;
    // Each step asks again: the event of the one before may have changed the statuses.
    if (env->tri_status->get_explicit_status() == kStatusHeld) {
        TriStatusEvent event(kShiftEntry, kStatusReleased);
        binding_post(L, event);
    }
    if (env->tri_status != nullptr && env->tri_status->get_tri_status(kShiftEntry) == kStatusHeld &&
        env->pending_input != nullptr && env->pending_input->get_cache_input() != 0) {
        TriStatusEvent event(kShiftEntry, kStatusReleased);
        binding_post(L, event);
    }
    if (env->tri_status != nullptr && env->tri_status->get_tri_status(kThirdEntry) == kStatusHeld) {
        TriStatusEvent event(kThirdEntry, kStatusReleased);
        binding_post(L, event);
    }
}
