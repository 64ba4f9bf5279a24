// The product module "inkwarden": input, surfaces and languages, settings, the editor and the
// system, user words, handwriting, and text helpers.
#include <cstdint>
#include <string>
#include <vector>

#include "core/dictionary/dictionary_engine.h"
#include "core/language/language_manager.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/events/script_events.h"
#include "core/key_group_table.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_script_host.h"
#include "core/selection_tracker.h"
#include "core/text_conversions.h"
#include "core/tri_status.h"
#include "interfaces/os.h"
#include "interfaces/settings.h"
#include "interfaces/system_config.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/bindings/binding_modules.h"
#include "script/bindings/binding_support.h"
#include "script/bindings/setting_values.h"
#include "script/language_config.h"
#include "script/lua_config_loader.h"
#include "script/lua_script_host.h"
#include "script/script_surface.h"

// Modifier bits of a soft-key operation.
static constexpr int kModifierShift = 1;
static constexpr int kModifierCtrl = 2;
static constexpr int kModifierAlt = 4;
static constexpr int kModifierFunc = 8;
// Host key codes that go through the key path instead of being committed at once.
static constexpr int kKeyCodeEnter = 0x2008D;
static constexpr int kKeyCodeSpace = 0x20080;
static constexpr int kKeyCodeDelete = 0x20008;
// Surface types that back_to_previous and back_to_keyboard leave alone.
static constexpr int kKeyboardSurfaceType = 1;
static constexpr int kNoReturnSurfaceType = 5;
// Surface event kinds posted here.
static constexpr int kSurfaceBack = 1;
static constexpr int kSurfaceByType = 2;
static constexpr int kSurfaceById = 5;
// Setting and category that select a language's keyboard subtype.
static constexpr int kSettingSubtype = 3;
static constexpr int kSubtypeCategory = 1;
static constexpr int kSettingLanguage = 10;
// Tri-status 0 at this value shows lower-case titles.
static constexpr int kShiftOff = 1;
// The editor input type in which gesture typing is off.
static constexpr int kInputTypeNoCurve = 32;
// Longest text around the cursor a script may ask for, in UTF-16 units.
static constexpr int kMaxCursorText = 4096;

static Environment* env_of(lua_State* L) {
    return binding_environment(L);
}

// Every surface and language the core holds was built by this host's loader.
static ScriptSurface* current_surface(const Environment& env) {
    return static_cast<ScriptSurface*>(env.current_surface);
}

static bool titles_upper(const Environment& env) {
    return env.tri_status != nullptr && env.tri_status->get_tri_status(0) != kShiftOff;
}

static void post_surface_event(lua_State* L, int kind, int flag, int type, const std::string& id) {
    SurfaceEvent event(kind, flag, type, 0, 0, id);
    binding_post(L, event);
}

// Pushes the language's own script table, or nil.
static void push_language_table(lua_State* L, ILanguageConfig* described) {
    auto* language = static_cast<LanguageConfig*>(described);
    if (language == nullptr || language->get_state() != L) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, language->get_table_ref());
}

// The language manager's lists; without a manager no language is installed.
static std::vector<ILanguageConfig*> enabled_languages(const Environment& env) {
    return env.language_manager != nullptr ? env.language_manager->get_enabled_languages()
                                           : std::vector<ILanguageConfig*>();
}
static std::vector<ILanguageConfig*> mixed_languages(const Environment& env) {
    return env.language_manager != nullptr ? env.language_manager->get_mixed_languages()
                                           : std::vector<ILanguageConfig*>();
}
static ILanguageConfig* find_language(const Environment& env, const std::string& id) {
    for (ILanguageConfig* language : enabled_languages(env)) {
        if (language->get_id() == id) return language;
    }
    return nullptr;
}

static void push_language_ids(lua_State* L, const std::vector<ILanguageConfig*>& languages) {
    lua_createtable(L, static_cast<int>(languages.size()), 0);
    int index = 1;
    for (const ILanguageConfig* language : languages) {
        const std::string& id = language->get_id();
        lua_pushlstring(L, id.data(), id.size());
        lua_rawseti(L, -2, index++);
    }
}

// Input.

static int inkwarden_input_multi(lua_State* L) {
    binding_check_count(L, 3, "Argument error: input_multi(str, sym, shift) takes 3 arguments");
    const u16string letters = binding_check_u16(L, 1);
    const u16string symbol = binding_optional_u16(L, 2);
    const uint8_t shift = lua_toboolean(L, 3) ? 1 : 0;
    Environment* env = env_of(L);
    if (env == nullptr || env->key_registry == nullptr || env->key_groups == nullptr) return 0;
    const int key_id = env->key_registry->register_multi(letters, symbol);
    const int group = env->key_groups->lookup(letters, env->get_key_group_mode());
    KeyEvent event(key_id, key_id, shift, group);
    binding_post(L, event);
    recheck_tri_status(L);
    return 0;
}

// An empty character text names no key: nothing is posted.
static int inkwarden_input_precise(lua_State* L) {
    binding_check_count(
        L, 4, "Argument error: input_precise(char, mistyping, sym, shift) takes 4 arguments");
    const u16string character = binding_check_u16(L, 1);
    const u16string mistyping = binding_optional_u16(L, 2);
    const u16string symbol = binding_optional_u16(L, 3);
    const uint8_t shift = lua_toboolean(L, 4) ? 1 : 0;
    Environment* env = env_of(L);
    if (character.empty() || env == nullptr || env->key_registry == nullptr ||
        env->key_groups == nullptr) {
        return 0;
    }
    const uint16_t code = character[0];
    const int key_id = env->key_registry->register_precise(code, mistyping, symbol);
    const int group = env->key_groups->lookup(character, env->get_key_group_mode());
    KeyEvent event(key_id, code, shift, group);
    binding_post(L, event);
    recheck_tri_status(L);
    return 0;
}

static int inkwarden_input_keycode(lua_State* L) {
    binding_check_count(L, 1, "Argument error: input_keycode(code) takes 1 arguments");
    const int code = static_cast<int>(luaL_checkinteger(L, 1));
    Environment* env = env_of(L);
    if (env == nullptr) return 0;
    if (code == kKeyCodeEnter || code == kKeyCodeSpace || code == kKeyCodeDelete) {
        KeyEvent event(code, code, 0, 0);
        binding_post(L, event);
        return 0;
    }
    if (env->commit_list == nullptr) return 0;
    env->commit_list->add_key(code);
    env->set_changed(kChangedCommit);
    env->push_commits_to_history();
    return 0;
}

static int inkwarden_input_smart_symbol(lua_State* L) {
    binding_check_count(L, 1, "Argument error: input_smart_symbol(str) takes 1 arguments");
    const u16string text = binding_check_u16(L, 1);
    Environment* env = env_of(L);
    if (env == nullptr || env->key_registry == nullptr) return 0;
    SmartSymbolEvent event(env->key_registry->set_smart_symbol(text, u16string()));
    binding_post(L, event);
    recheck_tri_status(L);
    return 0;
}

static int inkwarden_input_string(lua_State* L) {
    binding_check_count(L, 1, "Argument error: input_string(code) takes 1 arguments");
    InputStringEvent event(binding_check_u16(L, 1));
    binding_post(L, event);
    recheck_tri_status(L);
    return 0;
}

static int inkwarden_delete_commit(lua_State* L) {
    binding_check_count(L, 0, "Argument error: delete_commit() takes 0 arguments");
    return binding_post_new<DeleteCommitEvent>(L);
}

static int push_modifier(lua_State* L, int bit) {
    Environment* env = env_of(L);
    lua_pushboolean(L, env != nullptr && (env->key_extra_value & bit) != 0);
    return 1;
}

static int inkwarden_is_shift_pressed(lua_State* L) {
    binding_check_count(L, 0, "Argument error: is_shift_pressed() takes 0 arguments");
    return push_modifier(L, kModifierShift);
}

static int inkwarden_is_ctrl_pressed(lua_State* L) {
    binding_check_count(L, 0, "Argument error: is_ctrl_pressed() takes 0 arguments");
    return push_modifier(L, kModifierCtrl);
}

static int inkwarden_is_alt_pressed(lua_State* L) {
    binding_check_count(L, 0, "Argument error: is_alt_pressed() takes 0 arguments");
    return push_modifier(L, kModifierAlt);
}

static int inkwarden_is_func_pressed(lua_State* L) {
    binding_check_count(L, 0, "Argument error: is_func_pressed() takes 0 arguments");
    return push_modifier(L, kModifierFunc);
}

static int inkwarden_get_cache_input(lua_State* L) {
    binding_check_count(L, 0, "Argument error: get_cache_input() takes 0 arguments");
    Environment* env = env_of(L);
    const PendingInput* pending = env != nullptr ? env->pending_input : nullptr;
    lua_pushnumber(L, pending != nullptr ? pending->get_cache_input() : 0);
    return 1;
}

// Surfaces and languages. Switches are posted; the core's processors carry them out.

static int inkwarden_get_current_surface(lua_State* L) {
    binding_check_count(L, 0, "Argument error: get_current_surface() takes 0 arguments");
    Environment* env = env_of(L);
    ScriptSurface* surface = env != nullptr ? current_surface(*env) : nullptr;
    if (surface == nullptr || surface->get_state() != L) {
        lua_pushnil(L);
        return 1;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, surface->get_table_ref());
    return 1;
}

static int inkwarden_change_surface_by_type(lua_State* L) {
    binding_check_count(L, 1, "Argument error: change_surface_by_type(type) takes 1 arguments");
    const int type = static_cast<int>(luaL_checkinteger(L, 1));
    post_surface_event(L, kSurfaceByType, 0, type, std::string());
    return 0;
}

// Without a current language there is no category to write the subtype under: nothing happens.
static int inkwarden_change_surface_by_subtype(lua_State* L) {
    binding_check_count(L, 1,
                        "Argument error: change_surface_by_subtype(subtype) takes 1 arguments");
    const int subtype = static_cast<int>(luaL_checkinteger(L, 1));
    Environment* env = env_of(L);
    ILanguageConfig* language = env != nullptr ? env->get_current_language() : nullptr;
    if (language == nullptr || env->settings == nullptr) return 0;
    env->settings->set_int_setting(kSettingSubtype, kSubtypeCategory,
                                   language->get_category_name(kSubtypeCategory), subtype);
    SettingsChangedEvent event(kSettingSubtype);
    binding_post(L, event);
    return 0;
}

static int inkwarden_change_surface_by_id(lua_State* L) {
    binding_check_count(L, 1, "Argument error: change_surface_by_id(id) takes 1 arguments");
    size_t length = 0;
    const char* id = luaL_checklstring(L, 1, &length);
    post_surface_event(L, kSurfaceById, 0, 0, std::string(id, length));
    return 0;
}

static bool leaves_surface(const ISurface* surface) {
    if (surface == nullptr) return false;
    const int type = surface->get_surface_type();
    return type != kKeyboardSurfaceType && type != kNoReturnSurfaceType;
}

static int inkwarden_back_to_previous(lua_State* L) {
    binding_check_count(L, 0, "Argument error: back_to_previous() takes 0 arguments");
    Environment* env = env_of(L);
    if (env == nullptr || !leaves_surface(env->current_surface)) return 0;
    post_surface_event(L, kSurfaceBack, 1, 0, std::string());
    return 0;
}

static int inkwarden_back_to_keyboard(lua_State* L) {
    binding_check_count(L, 0, "Argument error: back_to_keyboard() takes 0 arguments");
    Environment* env = env_of(L);
    if (env == nullptr || env->keyboard_surface == nullptr ||
        !leaves_surface(env->current_surface)) {
        return 0;
    }
    post_surface_event(L, kSurfaceById, 0, 0, env->keyboard_surface->get_surface_id());
    return 0;
}

// The table becomes a surface named "expand" whose on_load sees the current surface's table; the
// pop-up event hands it to the core, which owns it from then on.
static int inkwarden_popup_surface(lua_State* L) {
    binding_check_count(L, 1, "Argument error: popup_surface(sur) takes 1 arguments");
    Environment* env = env_of(L);
    if (!lua_istable(L, 1) || env == nullptr || env->script_host == nullptr) return 0;
    auto* loader = static_cast<LuaConfigLoader*>(env->script_host->get_language_loader());
    if (loader == nullptr) return 0;
    ScriptSurface* parent = current_surface(*env);
    lua_pushvalue(L, 1);  // consumed by the loader
    ScriptSurface* popup =
        loader->read_surface_table("expand", parent != nullptr ? parent->get_table_ref() : 0);
    if (popup == nullptr) return 0;
    popup->load_softkey_titles(env->current_traits, titles_upper(*env));
    if (LuaScriptHost::get_engine(L) == nullptr) {
        delete popup;
        return 0;
    }
    PopupSurfaceEvent event(popup);
    binding_post(L, event);
    return 0;
}

static int inkwarden_set_default_key(lua_State* L) {
    binding_check_count(L, 1, "Argument error: set_default_key(index) takes 1 arguments");
    const lua_Integer index = luaL_checkinteger(L, 1);
    Environment* env = env_of(L);
    ScriptSurface* surface = env != nullptr ? current_surface(*env) : nullptr;
    // Below the first key there is no default key.
    if (surface != nullptr)
        surface->set_default_key_id(index > INT32_MIN ? static_cast<int>(index - 1) : -1);
    return 0;
}

static int inkwarden_sync_display(lua_State* L) {
    binding_check_count(L, 0, "Argument error: sync_display() takes 0 arguments");
    Environment* env = env_of(L);
    ScriptSurface* surface = env != nullptr ? current_surface(*env) : nullptr;
    if (surface == nullptr) return 0;
    surface->load_softkey_titles(env->current_traits, titles_upper(*env));
    env->set_changed(kChangedKeyTitles);
    return 0;
}

static int inkwarden_sync_const_candidates(lua_State* L) {
    binding_check_count(L, 0, "Argument error: sync_const_candidates() takes 0 arguments");
    Environment* env = env_of(L);
    ScriptSurface* surface = env != nullptr ? current_surface(*env) : nullptr;
    if (surface != nullptr) surface->load_const_candidates();
    return 0;
}

static int inkwarden_get_enabled_languages(lua_State* L) {
    binding_check_count(L, 0, "Argument error: get_enabled_languages() takes 0 arguments");
    Environment* env = env_of(L);
    push_language_ids(L,
                      env != nullptr ? enabled_languages(*env) : std::vector<ILanguageConfig*>());
    return 1;
}

static int inkwarden_get_mixed_languages(lua_State* L) {
    binding_check_count(L, 0, "Argument error: get_mixed_languages() takes 0 arguments");
    Environment* env = env_of(L);
    push_language_ids(L, env != nullptr ? mixed_languages(*env) : std::vector<ILanguageConfig*>());
    return 1;
}

static int inkwarden_get_language(lua_State* L) {
    binding_check_count(L, 1, "Argument error: get_language(id) takes 1 arguments");
    size_t length = 0;
    const char* id = luaL_checklstring(L, 1, &length);
    Environment* env = env_of(L);
    push_language_table(L, env != nullptr ? find_language(*env, std::string(id, length)) : nullptr);
    return 1;
}

static int inkwarden_get_current_language(lua_State* L) {
    binding_check_count(L, 0, "Argument error: get_current_language() takes 0 arguments");
    Environment* env = env_of(L);
    push_language_table(L, env != nullptr ? env->get_current_language() : nullptr);
    return 1;
}

// Without a current language the switch goes ahead as usual.
static int inkwarden_set_current_language(lua_State* L) {
    binding_check_count(L, 1, "Argument error: set_current_language(id) takes 1 arguments");
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const std::string id(text, length);
    Environment* env = env_of(L);
    if (env == nullptr || env->settings == nullptr) return 0;
    const ILanguageConfig* current = env->get_current_language();
    if (current != nullptr && current->get_id() == id) return 0;
    if (find_language(*env, id) == nullptr) return 0;
    env->settings->set_string_setting(kSettingLanguage, id);
    SettingsChangedEvent event(kSettingLanguage);
    binding_post(L, event);
    return 0;
}

// Settings, the editor and the system.

static const char* const kReadTypeErrors[5] = {
    nullptr,
    nullptr,
    "Argument error: argument 2 of get_setting_value should be a 1, 2 or 3",
    nullptr,
    "Argument error: argument 4 of get_setting_value should be a 1, 2 or 3",
};
static const char* const kWriteTypeErrors[6] = {
    nullptr, nullptr,
    nullptr, "Argument error: argument 3 of set_setting_value should be a 1, 2 or 3",
    nullptr, "Argument error: argument 5 of set_setting_value should be a 1, 2 or 3",
};

static int inkwarden_get_setting_value(lua_State* L) {
    const int n = lua_gettop(L);
    if (n < 1 || n > 4) {
        return luaL_error(L,
                          "Argument error: get_setting_value(id [, category_type, "
                          "category_value][, setting_type]) takes 1 ~ 4 arguments");
    }
    const int id = static_cast<int>(luaL_checkinteger(L, 1));
    const SettingArguments arguments = setting_read_arguments(L, 2, n - 1);
    const SettingType type = setting_type_for_read(id);
    if (type == kSettingUntyped && !setting_type_valid(arguments.setting_type)) {
        if (kReadTypeErrors[n] != nullptr) return luaL_error(L, "%s", kReadTypeErrors[n]);
        lua_pushnil(L);
        return 1;
    }
    Environment* env = env_of(L);
    if (env == nullptr || env->settings == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    if (type != kSettingUntyped) {
        return setting_push_value(L, *env->settings, id, type, arguments, arguments.has_category());
    }
    return setting_push_value(L, *env->settings, id,
                              static_cast<SettingType>(arguments.setting_type), arguments, false);
}

static int inkwarden_set_setting_value(lua_State* L) {
    const int n = lua_gettop(L);
    if (n < 2 || n > 5) {
        return luaL_error(L,
                          "Argument error: set_setting_value(id, value[, category_type, "
                          "category_value][, setting_type]) takes 2 ~ 5 arguments");
    }
    const int id = static_cast<int>(luaL_checkinteger(L, 1));
    const SettingArguments arguments = setting_read_arguments(L, 3, n - 2);
    const SettingType type = setting_type_for_write(id);
    if (type == kSettingUntyped && !setting_type_valid(arguments.setting_type)) {
        if (kWriteTypeErrors[n] != nullptr) return luaL_error(L, "%s", kWriteTypeErrors[n]);
        return 0;
    }
    Environment* env = env_of(L);
    if (env == nullptr || env->settings == nullptr) return 0;
    if (type == kSettingUntyped) {
        setting_write_value(L, *env->settings, id, static_cast<SettingType>(arguments.setting_type),
                            arguments, false);
        return 0;
    }
    setting_write_value(L, *env->settings, id, type, arguments, arguments.has_category());
    SettingsChangedEvent event(id);
    binding_post(L, event);
    return 0;
}

// The input policy (4, 8 or 16); under 4 stroke slides count.
static int inkwarden_get_input_policy(lua_State* L) {
    binding_check_count(L, 0, "Argument error: get_input_policy() takes 0 arguments");
    Environment* env = env_of(L);
    lua_pushnumber(L, env != nullptr ? env->input_policy : 0);
    return 1;
}

static int inkwarden_get_locale(lua_State* L) {
    binding_check_count(L, 0, "Argument error: get_local() takes 0 arguments");
    Environment* env = env_of(L);
    if (env == nullptr || env->system_config == nullptr) {
        lua_pushstring(L, "");
        return 1;
    }
    binding_push_u16(L, env->system_config->get_locale());
    return 1;
}

static int inkwarden_get_orientation(lua_State* L) {
    binding_check_count(L, 0, "Argument error: get_orientation() takes 0 arguments");
    Environment* env = env_of(L);
    const bool known = env != nullptr && env->system_config != nullptr;
    lua_pushnumber(L, known ? env->system_config->get_orientation() : 0);
    return 1;
}

static int inkwarden_handwrite_engine_type(lua_State* L) {
    binding_check_count(L, 0, "Argument error: handwrite_engine_type() takes 0 arguments");
    Environment* env = env_of(L);
    const bool known = env != nullptr && env->system_config != nullptr;
    lua_pushnumber(L, known ? env->system_config->handwrite_engine_type() : 0);
    return 1;
}

static int inkwarden_input_type(lua_State* L) {
    binding_check_count(L, 0, "Argument error: input_type() takes 0 arguments");
    Environment* env = env_of(L);
    const bool known = env != nullptr && env->editor_context != nullptr;
    lua_pushnumber(L, known ? env->editor_context->get_input_type() : 0);
    return 1;
}

// Pushes the editor's answer and the text it wrote. A negative n asks nothing; n is capped, and
// the buffer always has room for the editor's terminator and the unit after it.
static int push_cursor_text(lua_State* L, bool before) {
    const lua_Integer wanted = luaL_checkinteger(L, 1);
    Environment* env = env_of(L);
    if (wanted < 0 || env == nullptr || env->editor_context == nullptr) {
        lua_pushnumber(L, 0);
        lua_pushstring(L, "");
        return 2;
    }
    const int n = wanted > kMaxCursorText ? kMaxCursorText : static_cast<int>(wanted);
    std::vector<unsigned short> buffer(static_cast<size_t>(n) + 2, 0);
    const int answer = before ? env->editor_context->get_text_before_cursor(n, buffer.data())
                              : env->editor_context->get_text_after_cursor(n, buffer.data());
    buffer[static_cast<size_t>(n) + 1] = 0;
    u16string text;
    for (size_t i = 0; buffer[i] != 0; ++i) text.push_back(buffer[i]);
    lua_pushnumber(L, answer);
    binding_push_u16(L, text);
    return 2;
}

static int inkwarden_get_text_before_cursor(lua_State* L) {
    binding_check_count(L, 1, "Argument error: get_text_before_cursor(n) takes 1 arguments");
    return push_cursor_text(L, true);
}

static int inkwarden_get_text_after_cursor(lua_State* L) {
    binding_check_count(L, 1, "Argument error: get_text_after_cursor(n) takes 1 arguments");
    return push_cursor_text(L, false);
}

static int inkwarden_get_selected_length(lua_State* L) {
    binding_check_count(L, 0, "Argument error: get_selected_length() takes 0 arguments");
    Environment* env = env_of(L);
    const bool known = env != nullptr && env->selection_tracker != nullptr;
    lua_pushnumber(
        L, known ? env->selection_tracker->get_current_selection().get_selected_length() : -1);
    return 1;
}

static int inkwarden_get_tick_count(lua_State* L) {
    binding_check_count(L, 0, "Argument error: get_tick_count() takes 0 arguments");
    Environment* env = env_of(L);
    const bool known = env != nullptr && env->os != nullptr;
    lua_pushnumber(L, known ? static_cast<int>(env->os->get_tick_count()) : 0);
    return 1;
}

// User words, lists, handwriting and text.

static int inkwarden_userword_begin(lua_State* L) {
    binding_check_count(L, 0, "Argument error: userword_begin() takes 0 arguments");
    UserwordEvent event(UserwordEvent::kBegin);
    binding_post(L, event);
    return 0;
}

static int inkwarden_userword_end(lua_State* L) {
    binding_check_count(L, 0, "Argument error: userword_end() takes 0 arguments");
    UserwordEvent event(UserwordEvent::kEnd);
    binding_post(L, event);
    return 0;
}

static int inkwarden_is_userword_mode(lua_State* L) {
    binding_check_count(L, 0, "Argument error: is_userword_mode() takes 0 arguments");
    Environment* env = env_of(L);
    lua_pushboolean(L, env != nullptr && env->userword_mode != 0);
    return 1;
}

static int push_list_empty(lua_State* L, CandidateList* Environment::*list) {
    Environment* env = env_of(L);
    CandidateList* candidates = env != nullptr ? env->*list : nullptr;
    lua_pushboolean(L, candidates == nullptr || candidates->get_item(0) == nullptr);
    return 1;
}

static int push_list_visible(lua_State* L, CandidateList* Environment::*list) {
    Environment* env = env_of(L);
    CandidateList* candidates = env != nullptr ? env->*list : nullptr;
    lua_pushboolean(L, candidates != nullptr && candidates->is_visible());
    return 1;
}

static int inkwarden_userword_list_empty(lua_State* L) {
    binding_check_count(L, 0, "Argument error: userword_list_empty() takes 0 arguments");
    return push_list_empty(L, &Environment::userword_candidates);
}

static int inkwarden_userword_list_visible(lua_State* L) {
    binding_check_count(L, 0, "Argument error: userword_list_visible() takes 0 arguments");
    return push_list_visible(L, &Environment::userword_candidates);
}

static int inkwarden_dialect_list_empty(lua_State* L) {
    binding_check_count(L, 0, "Argument error: dialect_list_empty() takes 0 arguments");
    return push_list_empty(L, &Environment::dialect_candidates);
}

static int inkwarden_dialect_list_visible(lua_State* L) {
    binding_check_count(L, 0, "Argument error: dialect_list_visible() takes 0 arguments");
    return push_list_visible(L, &Environment::dialect_candidates);
}

// Gesture typing needs a ready main dictionary and an editor that allows it.
static bool curve_ready(Environment& env) {
    if (env.dictionary_count <= 0 || env.dictionaries == nullptr) return false;
    if (env.editor_context == nullptr || env.dictionaries[0] == nullptr) return false;
    return env.dictionaries[0]->is_curve_ready() &&
           env.editor_context->get_input_type() != kInputTypeNoCurve;
}

static int inkwarden_is_curve_ready(lua_State* L) {
    binding_check_count(L, 0, "Argument error: is_curve_ready() takes 0 arguments");
    Environment* env = env_of(L);
    lua_pushboolean(L, env != nullptr && curve_ready(*env));
    return 1;
}

static int inkwarden_bopomofo_tone(lua_State* L) {
    binding_check_count(L, 1, "Argument error: bopomofo_tone(tone) takes 1 arguments");
    const lua_Integer tone = luaL_checkinteger(L, 1);
    Environment* env = env_of(L);
    const bool in_range = tone >= 1 && tone <= Environment::kToneCount;
    lua_pushboolean(
        L, env != nullptr && in_range && env->is_bopomofo_tone(static_cast<int>(tone) - 1));
    return 1;
}

static int inkwarden_set_transaction(lua_State* L) {
    binding_check_count(L, 1, "Argument error: set_transaction(cmd) takes 1 arguments");
    const lua_Integer command = luaL_checkinteger(L, 1);
    if (command != TransactionEvent::kOpen && command != TransactionEvent::kClose) return 0;
    TransactionEvent event(static_cast<int>(command));
    binding_post(L, event);
    return 0;
}

static int inkwarden_handwrite_mask_visible(lua_State* L) {
    binding_check_count(L, 0, "Argument error: handwrite_mask_visible() takes 0 arguments");
    Environment* env = env_of(L);
    lua_pushboolean(L, env != nullptr && env->current_surface != nullptr &&
                           env->current_surface->is_handwrite_mask() && env->handwrite_mask != 0);
    return 1;
}

static int inkwarden_set_handwrite_mask(lua_State* L) {
    binding_check_count(L, 1, "Argument error: set_handwrite_mask(act) takes 1 arguments");
    const lua_Integer act = luaL_checkinteger(L, 1);
    if (act != 1 && act != 2) return 0;
    HandwriteMaskEvent event(static_cast<int>(act));
    binding_post(L, event);
    return 0;
}

static int inkwarden_set_accessibility_string(lua_State* L) {
    binding_check_count(L, 1, "Argument error: set_accessibility_string(str) takes 1 arguments");
    AccessibilityStringEvent event(binding_check_u16(L, 1));
    binding_post(L, event);
    return 0;
}

// The current language's traits; null when no language is current.
static ICharTraits* traits_of(lua_State* L) {
    Environment* env = env_of(L);
    return env != nullptr ? env->current_traits : nullptr;
}

static int inkwarden_get_accent_letters(lua_State* L) {
    binding_check_count(L, 1, "Argument error: get_accent_letters(c) takes 1 arguments");
    const uint16_t unit = static_cast<uint16_t>(luaL_checkinteger(L, 1) & 0xFFFF);
    ICharTraits* traits = traits_of(L);
    if (traits == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    const u16string* letters = traits->get_accent_letters(unit);
    binding_push_u16(L, letters != nullptr ? *letters : u16string());
    return 1;
}

static int inkwarden_to_upper_case(lua_State* L) {
    binding_check_count(L, 1, "Argument error: to_upper_case(str) takes 1 arguments");
    const u16string text = binding_check_u16(L, 1);
    ICharTraits* traits = traits_of(L);
    if (traits == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    binding_push_u16(L, traits->to_upper_case_string(text));
    return 1;
}

static int inkwarden_to_lower_case(lua_State* L) {
    binding_check_count(L, 1, "Argument error: to_lower_case(str) takes 1 arguments");
    const u16string text = binding_check_u16(L, 1);
    ICharTraits* traits = traits_of(L);
    if (traits == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    binding_push_u16(L, traits->to_lower_case_string(text));
    return 1;
}

static int inkwarden_utf8_to_utf16(lua_State* L) {
    binding_check_count(L, 1, "Argument error: utf8_to_utf16(instr) takes 1 arguments");
    const u16string text = binding_check_u16(L, 1);
    lua_createtable(L, static_cast<int>(text.size()), 0);
    for (size_t i = 0; i < text.size(); ++i) {
        lua_pushnumber(L, text[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

static int inkwarden_u16code(lua_State* L) {
    binding_check_count(L, 2, "Argument error: u16code(u16str, index) takes 2 arguments");
    const u16string text = binding_check_u16(L, 1);
    const lua_Integer index = luaL_checkinteger(L, 2);
    if (index < 1 || static_cast<size_t>(index) > text.size()) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushnumber(L, text[static_cast<size_t>(index) - 1]);
    return 1;
}

static int inkwarden_u16char(lua_State* L) {
    binding_check_count(L, 1, "Argument error: u16char(code) takes 1 arguments");
    const uint16_t unit = static_cast<uint16_t>(luaL_checkinteger(L, 1) & 0xFFFF);
    binding_push_u16(L, u16string(1, unit));
    return 1;
}

// One debug line: every argument after a tab.
static int inkwarden_print(lua_State* L) {
    const int n = lua_gettop(L);
    std::string line;
    for (int i = 1; i <= n; ++i) {
        line += '\t';
        switch (lua_type(L, i)) {
            case LUA_TNUMBER:
                line += std::to_string(lua_tonumber(L, i));
                break;
            case LUA_TSTRING: {
                size_t length = 0;
                const char* text = lua_tolstring(L, i, &length);
                line.append(text, length);
                break;
            }
            case LUA_TBOOLEAN:
                line += lua_toboolean(L, i) ? "true" : "false";
                break;
            default:
                line += "other lua type: ";
                line += lua_typename(L, lua_type(L, i));
                break;
        }
    }
    log_debug("%s", line.c_str());
    return 0;
}

static const luaL_Reg product_functions[] = {
    {"input_multi", inkwarden_input_multi},
    {"input_precise", inkwarden_input_precise},
    {"input_keycode", inkwarden_input_keycode},
    {"input_smart_symbol", inkwarden_input_smart_symbol},
    {"input_string", inkwarden_input_string},
    {"delete_commit", inkwarden_delete_commit},
    {"is_shift_pressed", inkwarden_is_shift_pressed},
    {"is_ctrl_pressed", inkwarden_is_ctrl_pressed},
    {"is_alt_pressed", inkwarden_is_alt_pressed},
    {"is_func_pressed", inkwarden_is_func_pressed},
    {"get_cache_input", inkwarden_get_cache_input},
    {"get_current_surface", inkwarden_get_current_surface},
    {"change_surface_by_type", inkwarden_change_surface_by_type},
    {"change_surface_by_subtype", inkwarden_change_surface_by_subtype},
    {"change_surface_by_id", inkwarden_change_surface_by_id},
    {"back_to_previous", inkwarden_back_to_previous},
    {"back_to_keyboard", inkwarden_back_to_keyboard},
    {"popup_surface", inkwarden_popup_surface},
    {"set_default_key", inkwarden_set_default_key},
    {"sync_display", inkwarden_sync_display},
    {"sync_const_candidates", inkwarden_sync_const_candidates},
    {"get_enabled_languages", inkwarden_get_enabled_languages},
    {"get_mixed_languages", inkwarden_get_mixed_languages},
    {"get_language", inkwarden_get_language},
    {"get_current_language", inkwarden_get_current_language},
    {"set_current_language", inkwarden_set_current_language},
    {"get_setting_value", inkwarden_get_setting_value},
    {"set_setting_value", inkwarden_set_setting_value},
    {"get_input_policy", inkwarden_get_input_policy},
    {"get_locale", inkwarden_get_locale},
    {"get_orientation", inkwarden_get_orientation},
    {"handwrite_engine_type", inkwarden_handwrite_engine_type},
    {"input_type", inkwarden_input_type},
    {"get_text_before_cursor", inkwarden_get_text_before_cursor},
    {"get_text_after_cursor", inkwarden_get_text_after_cursor},
    {"get_selected_length", inkwarden_get_selected_length},
    {"get_tick_count", inkwarden_get_tick_count},
    {"userword_begin", inkwarden_userword_begin},
    {"userword_end", inkwarden_userword_end},
    {"is_userword_mode", inkwarden_is_userword_mode},
    {"userword_list_empty", inkwarden_userword_list_empty},
    {"userword_list_visible", inkwarden_userword_list_visible},
    {"dialect_list_empty", inkwarden_dialect_list_empty},
    {"dialect_list_visible", inkwarden_dialect_list_visible},
    {"is_curve_ready", inkwarden_is_curve_ready},
    {"bopomofo_tone", inkwarden_bopomofo_tone},
    {"set_transaction", inkwarden_set_transaction},
    {"handwrite_mask_visible", inkwarden_handwrite_mask_visible},
    {"set_handwrite_mask", inkwarden_set_handwrite_mask},
    {"set_accessibility_string", inkwarden_set_accessibility_string},
    {"get_accent_letters", inkwarden_get_accent_letters},
    {"to_upper_case", inkwarden_to_upper_case},
    {"to_lower_case", inkwarden_to_lower_case},
    {"utf8_to_utf16", inkwarden_utf8_to_utf16},
    {"u16code", inkwarden_u16code},
    {"u16char", inkwarden_u16char},
    {"print", inkwarden_print},
    {nullptr, nullptr},
};

int open_product_module(lua_State* L) {
    luaL_register(L, "inkwarden", product_functions);
    return 1;
}
