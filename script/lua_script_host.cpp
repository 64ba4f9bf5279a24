#include "script/lua_script_host.h"

#include "core/operations/operations.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/environment.h"
#include "core/error_record.h"
#include "core/text_conversions.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/bindings/binding_modules.h"
#include "script/handler_names.h"
#include "script/language_config.h"
#include "script/lua_config_loader.h"
#include "script/script_fields.h"
#include "script/script_sandbox.h"
#include "script/script_surface.h"
#include "script/soft_key_script.h"

// Registry keys: the addresses of these tokens, never their texts.
static char kEngineToken[] = "engine";
static char kEnvironmentToken[] = "environment";

static void* registry_pointer(lua_State* L, void* token) {
    lua_pushlightuserdata(L, token);
    lua_rawget(L, LUA_REGISTRYINDEX);
    void* value = lua_touserdata(L, -1);
    lua_pop(L, 1);
    return value;
}

static FileCache* upvalue_cache(lua_State* L) {
    return static_cast<FileCache*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// The only package loader: name.lua through the file cache; no value when it cannot be read or
// compiled, which makes require report the module as not found.
static int script_module_loader(lua_State* L) {
    size_t length = 0;
    const char* name = luaL_checklstring(L, 1, &length);
    std::string file_name = std::string(name, length) + ".lua";
    std::string bytes;
    if (script_read_file(upvalue_cache(L), file_name, true, &bytes) != kScriptFileLoaded) return 0;
    if (luaL_loadbuffer(L, bytes.data(), bytes.size(), file_name.c_str()) != 0) return 0;
    return 1;
}

// dofile(name) through the file cache: no value for a missing file; every result of the chunk.
static int script_dofile(lua_State* L) {
    size_t length = 0;
    const char* name = luaL_checklstring(L, 1, &length);
    std::string file_name(name, length);
    std::string bytes;
    ScriptFileResult read = script_read_file(upvalue_cache(L), file_name, false, &bytes);
    if (read == kScriptFileMissing) return 0;
    if (read == kScriptFileShortRead) return luaL_error(L, "read file failed");
    if (luaL_loadbuffer(L, bytes.data(), bytes.size(), file_name.c_str()) != 0) {
        return lua_error(L);
    }
    int base = lua_gettop(L) - 1;  // below the chunk
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

// luaL_register raises when a startup script left a non-table global of a module's name.
static void open_binding_modules(lua_State* L) {
    const BindingModule* product = &kBindingModules[0];
    product->open(L);
    int product_table = lua_gettop(L);
    for (const BindingModule* module = product + 1; module->name != nullptr; ++module) {
        module->open(L);
        int module_table = lua_gettop(L);
        lua_getfield(L, product_table, module->name);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushvalue(L, module_table);
            lua_setfield(L, product_table, module->name);
        } else {
            int target = lua_gettop(L);
            lua_pushnil(L);
            while (lua_next(L, module_table) != 0) {
                lua_pushvalue(L, -2);  // key, value, key
                lua_insert(L, -2);     // key, key, value
                lua_settable(L, target);
            }
            lua_pop(L, 1);
        }
        lua_pushnil(L);
        lua_setglobal(L, module->name);
        lua_settop(L, product_table);
    }
}

LuaScriptHost::~LuaScriptHost() {
    delete loader_;
    script_close_state(state_);
}

ILanguageLoader* LuaScriptHost::get_language_loader() {
    return loader_;
}

int LuaScriptHost::init(EventPipeline* engine, FileCache* cache) {
    if (cache == nullptr || file_cache_ != nullptr) return 0;
    lua_State* L = script_open_state();
    if (L == nullptr) return 0;
    file_cache_ = cache;
    state_ = L;

    Environment* environment = environment_;
    script_protect(L, [engine, environment, cache](lua_State* L) {
        lua_pushlightuserdata(L, kEngineToken);
        lua_pushlightuserdata(L, engine);
        lua_rawset(L, LUA_REGISTRYINDEX);
        lua_pushlightuserdata(L, kEnvironmentToken);
        lua_pushlightuserdata(L, environment);
        lua_rawset(L, LUA_REGISTRYINDEX);

        lua_getglobal(L, "package");
        lua_createtable(L, 1, 0);
        lua_pushlightuserdata(L, cache);
        lua_pushcclosure(L, script_module_loader, 1);
        lua_rawseti(L, -2, 1);
        lua_setfield(L, -2, "loaders");
        lua_pop(L, 1);
        lua_pushlightuserdata(L, cache);
        lua_pushcclosure(L, script_dofile, 1);
        lua_setglobal(L, "dofile");
    });

    // The configuration script is optional: its outcome is not looked at.
    script_protect(L, [](lua_State* L) {
        if (luaL_loadstring(L, "require \"config\"") == 0) lua_pcall(L, 0, 1, 0);
    });
    script_protect(L, [](lua_State* L) {
        if (luaL_loadstring(L, "require \"inkwarden\"") != 0) lua_error(L);
        lua_call(L, 0, 1);
    });
    if (!script_protect(L, [](lua_State* L) { open_binding_modules(L); }) &&
        environment_ != nullptr) {
        environment_->set_changed(kChangedWarning);
        environment_->set_error(kErrorScript, 0, error_text::kLuaCallWarn, "");
    }

    loader_ = new LuaConfigLoader(cache, L);
    return 1;
}

ISurface* LuaScriptHost::load_surface(const std::string& name) {
    if (loader_ == nullptr) return nullptr;
    // Every surface is a ScriptSurface.
    auto* current = static_cast<ScriptSurface*>(environment_->current_surface);
    return loader_->load_surface(name, current != nullptr ? current->get_table_ref() : 0);
}

bool LuaScriptHost::push_current_surface_table(lua_State* L) {
    if (environment_ == nullptr) return false;
    auto* surface = static_cast<ScriptSurface*>(environment_->current_surface);
    if (surface == nullptr) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, surface->get_table_ref());
    return lua_istable(L, -1);
}

// With the key's table at the top: pushes its handler of action and the table as its argument.
static bool push_key_handler(lua_State* L, int action) {
    if (action < 0 || action >= kKeyHandlerCount) return false;
    lua_getfield(L, -1, kKeyHandlerNames[action]);
    if (!lua_isfunction(L, -1)) return false;
    lua_pushvalue(L, -2);
    return true;
}

void LuaScriptHost::check_result(lua_State* L) {
    if (!lua_isnumber(L, -1)) return;
    int value = static_cast<int>(lua_tonumber(L, -1));
    if (value == 0) return;
    environment_->set_changed(kChangedWarning);
    environment_->set_error(kErrorScript, value, error_text::kLuaCallWarn, current_language_id());
}

const std::string& LuaScriptHost::current_language_id() const {
    static const std::string kNone;
    ILanguageConfig* language = environment_->get_current_language();
    return language != nullptr ? language->get_id() : kNone;
}

void LuaScriptHost::fire_softkey(const SoftKeyOperation& operation) {
    if (environment_ == nullptr) return;
    environment_->key_extra_value = operation.extra;
    // The keys of the current surface are SoftKeyScripts.
    auto* key = static_cast<const SoftKeyScript*>(operation.key);
    if (key == nullptr || state_ == nullptr) return;
    script_protect(state_, [this, key, &operation](lua_State* L) {
        if (!push_current_surface_table(L)) return;
        lua_getfield(L, -1, "softkeys");
        if (!lua_istable(L, -1)) return;
        lua_getfield(L, -1, key->get_name().c_str());
        if (!lua_istable(L, -1) || !push_key_handler(L, operation.action)) return;
        lua_call(L, 1, 1);
        check_result(L);
    });
}

void LuaScriptHost::fire_hardkey(const HardKeyOperation& operation) {
    if (environment_ == nullptr) return;
    bool handled = false;
    script_protect(state_, [this, &operation, &handled](lua_State* L) {
        if (!push_current_surface_table(L)) return;
        lua_getfield(L, -1, "hardkeys");
        if (!lua_istable(L, -1)) return;
        lua_pushnumber(L, operation.get_key_code());
        lua_gettable(L, -2);
        if (!lua_istable(L, -1) || !push_key_handler(L, operation.get_action())) return;
        handled = true;  // a handler that fails has still taken the key
        lua_call(L, 1, 1);
        check_result(L);
    });
    if (handled) return;
    if (environment_->commit_list != nullptr)
        environment_->commit_list->add_key(operation.get_key_code());
    environment_->set_changed(kChangedCommit | kChangedWarning);
    environment_->set_error(kErrorScript, 0, error_text::kHardkeyWarn, current_language_id());
}

void LuaScriptHost::fire_gesture(const SurfaceOperation& operation) {
    if (operation.direction < 0 || operation.direction >= kGestureHandlerCount) return;
    call_function(kGestureHandlerNames[operation.direction]);
}

// Calls table.on_load without arguments when the registry reference yields a table with one.
static void call_on_load(lua_State* state, int table_ref) {
    script_protect(state, [table_ref](lua_State* L) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, table_ref);
        if (!lua_istable(L, -1)) return;
        lua_getfield(L, -1, "on_load");
        if (lua_isfunction(L, -1)) lua_call(L, 0, 0);
    });
}

void LuaScriptHost::fire_load(ScriptSurface* surface) {
    if (surface == nullptr || state_ == nullptr) return;
    call_on_load(state_, surface->get_table_ref());
}

void LuaScriptHost::fire_load(ILanguageConfig* described) {
    // Every language the core holds was made by the loader.
    auto* language = static_cast<LanguageConfig*>(described);
    if (language == nullptr || state_ == nullptr || language->get_state() != state_) return;
    call_on_load(state_, language->get_table_ref());
}

void LuaScriptHost::call_function(const char* name) {
    if (name == nullptr || state_ == nullptr) return;
    script_protect(state_, [this, name](lua_State* L) {
        if (!push_current_surface_table(L)) return;
        lua_getfield(L, -1, name);
        if (lua_isfunction(L, -1)) lua_call(L, 0, 0);
    });
}

Environment* LuaScriptHost::get_environment(lua_State* L) {
    return static_cast<Environment*>(registry_pointer(L, kEnvironmentToken));
}

EventPipeline* LuaScriptHost::get_engine(lua_State* L) {
    return static_cast<EventPipeline*>(registry_pointer(L, kEngineToken));
}
