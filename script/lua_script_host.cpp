#include "script/lua_script_host.h"

#include "core/operations/operations.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/environment.h"
#include "core/error_record.h"
#include "core/text_conversions.h"
#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"
#include "script/bindings/binding_modules.h"
#include "script/handler_names.h"
#include "script/language_config.h"
#include "script/lua_config_loader.h"
#include "script/script_fields.h"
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

// Runs inside a protected call: luaL_register raises when a startup script left a non-table
// global of a module's name.
static int open_binding_modules(lua_State* L) {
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
    return 0;
}

// Runs a startup chunk in protected mode; answers success, leaving an error's message on top.
static bool run_startup(lua_State* L, const char* chunk) {
    if (luaL_loadstring(L, chunk) != 0) return false;
    return lua_pcall(L, 0, 1, 0) == 0;
}

LuaScriptHost::~LuaScriptHost() {
    delete loader_;
    if (state_ != nullptr) lua_close(state_);
}

ILanguageLoader* LuaScriptHost::get_language_loader() {
    return loader_;
}

int LuaScriptHost::init(EventPipeline* engine, FileCache* cache) {
    if (cache == nullptr || file_cache_ != nullptr) return 0;
    lua_State* L = luaL_newstate();
    if (L == nullptr) return 0;
    file_cache_ = cache;
    state_ = L;
    luaL_openlibs(L);

    lua_pushlightuserdata(L, kEngineToken);
    lua_pushlightuserdata(L, engine);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, kEnvironmentToken);
    lua_pushlightuserdata(L, environment_);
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

    // The configuration script is optional: its outcome is not looked at.
    run_startup(L, "require \"config\"");
    lua_settop(L, 0);
    if (!run_startup(L, "require \"inkwarden\"")) script_log_error(L);
    lua_settop(L, 0);

    lua_pushcfunction(L, open_binding_modules);
    if (lua_pcall(L, 0, 0, 0) != 0) {
        script_log_error(L);
        if (environment_ != nullptr) {
            environment_->set_changed(kChangedWarning);
            environment_->set_error(kErrorScript, 0, error_text::kLuaCallWarn, "");
        }
    }
    lua_settop(L, 0);

    loader_ = new LuaConfigLoader(cache, L);
    return 1;
}

ISurface* LuaScriptHost::load_surface(const std::string& name) {
    if (loader_ == nullptr) return nullptr;
    // Every surface is a ScriptSurface.
    auto* current = static_cast<ScriptSurface*>(environment_->current_surface);
    return loader_->load_surface(name, current != nullptr ? current->get_table_ref() : 0);
}

bool LuaScriptHost::push_current_surface_table() {
    if (state_ == nullptr || environment_ == nullptr) return false;
    auto* surface = static_cast<ScriptSurface*>(environment_->current_surface);
    if (surface == nullptr) return false;
    lua_rawgeti(state_, LUA_REGISTRYINDEX, surface->get_table_ref());
    if (lua_istable(state_, -1)) return true;
    lua_pop(state_, 1);
    return false;
}

bool LuaScriptHost::call_key_handler(int action) {
    lua_State* L = state_;
    if (action < 0 || action >= kKeyHandlerCount) return false;
    lua_getfield(L, -1, kKeyHandlerNames[action]);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    lua_pushvalue(L, -2);  // the key's table
    if (script_pcall(L, 1, 1)) check_result();
    return true;
}

void LuaScriptHost::check_result() {
    lua_State* L = state_;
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
    if (key == nullptr) return;
    lua_State* L = state_;
    int top = L != nullptr ? lua_gettop(L) : 0;
    if (!push_current_surface_table()) return;
    lua_getfield(L, -1, "softkeys");
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, key->get_name().c_str());
        if (lua_istable(L, -1)) call_key_handler(operation.action);
    }
    lua_settop(L, top);
}

void LuaScriptHost::fire_hardkey(const HardKeyOperation& operation) {
    if (environment_ == nullptr) return;
    lua_State* L = state_;
    bool handled = false;
    if (push_current_surface_table()) {
        int top = lua_gettop(L) - 1;
        lua_getfield(L, -1, "hardkeys");
        if (lua_istable(L, -1)) {
            lua_pushnumber(L, operation.get_key_code());
            lua_gettable(L, -2);
            if (lua_istable(L, -1)) handled = call_key_handler(operation.get_action());
        }
        lua_settop(L, top);
    }
    if (handled) return;
    if (environment_->commit_list != nullptr)
        environment_->commit_list->add_key(operation.get_key_code());
    environment_->set_changed(kChangedCommit | kChangedWarning);
    environment_->set_error(kErrorScript, 0, error_text::kHardkeyWarn, current_language_id());
}

void LuaScriptHost::fire_gesture(const SurfaceOperation& operation) {
    if (operation.direction < 0 || operation.direction >= kGestureHandlerCount) return;
    lua_State* L = state_;
    if (!push_current_surface_table()) return;
    int top = lua_gettop(L) - 1;
    lua_getfield(L, -1, kGestureHandlerNames[operation.direction]);
    if (lua_isfunction(L, -1)) script_pcall(L, 0, 0);
    lua_settop(L, top);
}

// Calls table.on_load without arguments when the registry reference yields a table with one.
static void call_on_load(lua_State* L, int table_ref) {
    int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, table_ref);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "on_load");
        if (lua_isfunction(L, -1)) script_pcall(L, 0, 0);
    }
    lua_settop(L, top);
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
    if (name == nullptr) return;
    lua_State* L = state_;
    if (!push_current_surface_table()) return;
    int top = lua_gettop(L) - 1;
    lua_getfield(L, -1, name);
    if (lua_isfunction(L, -1)) script_pcall(L, 0, 0);
    lua_settop(L, top);
}

Environment* LuaScriptHost::get_environment(lua_State* L) {
    return static_cast<Environment*>(registry_pointer(L, kEnvironmentToken));
}

EventPipeline* LuaScriptHost::get_engine(lua_State* L) {
    return static_cast<EventPipeline*>(registry_pointer(L, kEngineToken));
}
