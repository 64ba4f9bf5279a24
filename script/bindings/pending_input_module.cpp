// The module "pending_input": what is being composed. Queries read the pending input; actions
// post events and leave the work to the core's processors.
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/events/script_events.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/bindings/binding_modules.h"
#include "script/bindings/binding_support.h"

// Part kinds asked about here.
static constexpr uint32_t kConfirmedKind = PendingPart::kSelected;
static constexpr uint32_t kCommittableKinds =
    PendingPart::kTrace | PendingPart::kComposing | PendingPart::kSelected;

static PendingInput* pending_of(lua_State* L) {
    Environment* env = binding_environment(L);
    return env != nullptr ? env->pending_input : nullptr;
}

static int pending_input_range_exist(lua_State* L) {
    binding_check_count(L, 1, "Argument error: pending_input.range_exist(range) takes 1 arguments");
    const uint32_t mask = static_cast<uint32_t>(luaL_checkinteger(L, 1));
    PendingInput* pending = pending_of(L);
    lua_pushboolean(L, pending != nullptr && pending->has_part(mask));
    return 1;
}

static int pending_input_stroke_filter_empty(lua_State* L) {
    binding_check_count(L, 0,
                        "Argument error: pending_input.stroke_filter_empty() takes 0 arguments");
    PendingInput* pending = pending_of(L);
    lua_pushboolean(L, pending == nullptr || pending->get_stroke_filter().empty());
    return 1;
}

static int pending_input_get_stroke_filter(lua_State* L) {
    binding_check_count(L, 0,
                        "Argument error: pending_input.get_stroke_filter() takes 0 arguments");
    PendingInput* pending = pending_of(L);
    binding_push_u16(L, pending != nullptr ? pending->get_stroke_filter() : u16string());
    return 1;
}

static int pending_input_delete_stroke(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.delete_stroke() takes 0 arguments");
    return binding_post_new<DeleteStrokeEvent>(L);
}

static int pending_input_delete_character(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.delete_character() takes 0 arguments");
    binding_post_new<DeleteCharacterEvent>(L);
    recheck_tri_status(L);
    return 0;
}

static int pending_input_delete_range(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.delete_range() takes 0 arguments");
    binding_post_new<DeleteRangeEvent>(L);
    recheck_tri_status(L);
    return 0;
}

static int pending_input_cancel_confirm(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.cancel_confirm() takes 0 arguments");
    PendingInput* pending = pending_of(L);
    if (pending == nullptr || !pending->has_part(kConfirmedKind)) return 0;
    return binding_post_new<CancelConfirmEvent>(L);
}

static int pending_input_commit_input(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.commit_input() takes 0 arguments");
    PendingInput* pending = pending_of(L);
    if (pending == nullptr || !pending->has_part(kCommittableKinds)) return 0;
    binding_post_new<CommitInputEvent>(L);
    recheck_tri_status(L);
    return 0;
}

static int pending_input_get_word_filter(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.get_word_filter() takes 0 arguments");
    PendingInput* pending = pending_of(L);
    lua_pushnumber(L, pending != nullptr ? pending->get_word_filter() : 0);
    return 1;
}

static int pending_input_set_word_filter(lua_State* L) {
    binding_check_count(L, 1,
                        "Argument error: pending_input.set_word_filter(filter) takes 1 arguments");
    WordFilterEvent event(static_cast<int>(luaL_checkinteger(L, 1)));
    binding_post(L, event);
    return 0;
}

static int pending_input_context_empty(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.context_empty() takes 0 arguments");
    PendingInput* pending = pending_of(L);
    lua_pushboolean(L, pending == nullptr || pending->context_empty());
    return 1;
}

static int pending_input_finish_composing(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.finish_composing() takes 0 arguments");
    return binding_post_new<FinishComposingEvent>(L);
}

static int pending_input_cancel_resolve(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.cancel_resolve() takes 0 arguments");
    PendingInput* pending = pending_of(L);
    if (pending == nullptr || !pending->has_key_id_input()) return 0;
    return binding_post_new<CancelResolveEvent>(L);
}

static int pending_input_get_signal_code(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.get_signal_code() takes 0 arguments");
    PendingInput* pending = pending_of(L);
    lua_pushnumber(L, pending != nullptr ? pending->get_signal_code() : 0);
    return 1;
}

// The text of the last key of the composing part; empty when there is no composing part or its
// last record is already consumed.
static u16string last_input_text(const Environment& env) {
    const PendingInput& pending = *env.pending_input;
    if (!pending.has_part(PendingPart::kComposing)) return u16string();
    const InputRecord* record =
        pending.find_last_part(PendingPart::kComposing, PendingInput::kResolved);
    if (record == nullptr || record == pending.sequence_end(PendingInput::kResolved) ||
        record == pending.get_last_input_mark()) {
        return u16string();
    }
    const uint32_t code = record->get_code();
    if (record->is_key_id() && env.key_registry != nullptr) {
        const int id = static_cast<int>(code);
        return env.key_registry->get_text(id) + env.key_registry->get_alt_text(id);
    }
    return u16string(1, static_cast<uint16_t>(code & 0xFFFF));
}

static int pending_input_get_last_input(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.get_last_input() takes 0 arguments");
    Environment* env = binding_environment(L);
    if (env == nullptr || env->pending_input == nullptr) {
        lua_pushstring(L, "");
        return 1;
    }
    binding_push_u16(L, last_input_text(*env));
    return 1;
}

static int pending_input_get_input_size(lua_State* L) {
    binding_check_count(L, 0, "Argument error: pending_input.get_input_size() takes 0 arguments");
    PendingInput* pending = pending_of(L);
    lua_pushnumber(L, pending != nullptr ? pending->get_input_size() : 0);
    return 1;
}

static const luaL_Reg pending_input_functions[] = {
    {"range_exist", pending_input_range_exist},
    {"stroke_filter_empty", pending_input_stroke_filter_empty},
    {"get_stroke_filter", pending_input_get_stroke_filter},
    {"delete_stroke", pending_input_delete_stroke},
    {"delete_character", pending_input_delete_character},
    {"delete_range", pending_input_delete_range},
    {"cancel_confirm", pending_input_cancel_confirm},
    {"commit_input", pending_input_commit_input},
    {"get_word_filter", pending_input_get_word_filter},
    {"set_word_filter", pending_input_set_word_filter},
    {"context_empty", pending_input_context_empty},
    {"finish_composing", pending_input_finish_composing},
    {"cancel_resolve", pending_input_cancel_resolve},
    {"get_signal_code", pending_input_get_signal_code},
    {"get_last_input", pending_input_get_last_input},
    {"get_input_size", pending_input_get_input_size},
    {nullptr, nullptr},
};

int open_pending_input_module(lua_State* L) {
    luaL_register(L, "pending_input", pending_input_functions);
    return 1;
}
