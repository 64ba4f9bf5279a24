#include "script/lua_config_loader.h"

#include <memory>

#include "core/text_conversions.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/char_traits.h"
#include "script/handler_names.h"
#include "script/language_config.h"
#include "script/script_fields.h"
#include "script/script_sandbox.h"
#include "script/script_surface.h"

// Reads the named script and runs it; on success its one result is on the stack.
enum RunResult { kRunMissing, kRunFailed, kRunDone };

static RunResult run_script(lua_State* L, FileCache* cache, const std::string& name) {
    std::string bytes;
    if (script_read_file(cache, name, true, &bytes) != kScriptFileLoaded) return kRunMissing;
    if (luaL_loadbuffer(L, bytes.data(), bytes.size(), name.c_str()) != 0) {
        script_log_error(L);
        return kRunFailed;
    }
    return script_pcall(L, 0, 1) ? kRunDone : kRunFailed;
}

ScriptSurface* LuaConfigLoader::load_surface(const std::string& name, int parent_ref) {
    ScriptSurface* surface = nullptr;
    FileCache* cache = cache_;
    // A finalizer run by the collection may raise; that fails the collection, not the load.
    script_protect(state_, [](lua_State* L) { lua_gc(L, LUA_GCCOLLECT, 0); });
    script_protect(state_, [this, cache, &name, parent_ref, &surface](lua_State* L) {
        if (run_script(L, cache, name) == kRunDone && lua_istable(L, -1)) {
            surface = read_surface_table(name, parent_ref);
        }
    });
    return surface;
}

ScriptSurface* LuaConfigLoader::read_surface_table(const std::string& name, int parent_ref) {
    lua_State* L = state_;
    int top = lua_gettop(L) - 1;
    lua_pushvalue(L, -1);
    // Owned until returned: any read below may raise.
    std::unique_ptr<ScriptSurface> surface(new ScriptSurface(L, luaL_ref(L, LUA_REGISTRYINDEX)));
    surface->surface_id_ = name;

    // on_load may still change the table: it runs before any key is read.
    lua_getfield(L, -1, "on_load");
    if (lua_isfunction(L, -1) && parent_ref != 0) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, parent_ref);
        if (lua_istable(L, -1)) {
            script_pcall(L, 1, 0);
        } else {
            lua_pop(L, 2);
        }
    } else {
        lua_pop(L, 1);
    }

    script_read_string_list(L, "extra_elements", &surface->extra_elements_);
    surface->template_ = name;
    script_read_string(L, "template", &surface->template_);
    script_read_string(L, "match_surface", &surface->match_surface_);
    surface->display_name_ = utf8_to_u16string(name.c_str());
    script_read_u16string(L, "display_name", &surface->display_name_);
    surface->surface_type_ = script_read_int(L, "surface_type", 4);
    surface->surface_subtype_ = script_read_int(L, "surface_subtype", 4);
    surface->surface_layout_ = script_read_int(L, "surface_layout", 0);
    surface->support_mode_ = script_read_int(L, "support_mode", 0);
    surface->input_type_mask_ |= script_read_int(L, "multi_input_type", 0);
    surface->input_type_mask_ |= script_read_int(L, "precise_input_type", 0);
    int gesture_mask = 0;
    for (int i = 0; i < kGestureHandlerCount; ++i) {
        lua_getfield(L, -1, kGestureHandlerNames[i]);
        if (!lua_isnil(L, -1)) gesture_mask |= 1 << i;
        lua_pop(L, 1);
    }
    surface->gesture_handler_mask_ = gesture_mask;
    static const char* const kFlagKeys[ScriptSurface::kFlagCount] = {
        "default_nextword",  "resolve_mode",   "touch_correct",  "touch_to_save",
        "dialect_recommend", "shortcut_input", "handwrite_mask", "display_candidate_code"};
    for (int i = 0; i < ScriptSurface::kFlagCount; ++i) {
        surface->flags_[i] = script_read_bool(L, kFlagKeys[i], surface->flags_[i]);
    }
    surface->inline_strategy_ = script_read_int_list(L, "inline_strategy");
    surface->explicit_strategy_ = script_read_int_list(L, "explicit_strategy");
    surface->additional_candidate_ = script_read_additional_candidate(L, "additional_candidate");
    script_read_u16string_list(L, "const_symbols", &surface->const_symbols_);
    script_read_u16string_list(L, "const_candidates", &surface->const_candidates_);
    surface->read_softkeys();
    lua_settop(L, top);
    return surface.release();
}

bool LuaConfigLoader::read_file_lists(lua_State* L, const char* key, EngineFileSet* out_set) {
    out_set->engine_type = -1;
    out_set->dict_type = -1;
    lua_getfield(L, -1, key);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    out_set->engine_type = script_read_int(L, "engine_type", 0);
    out_set->dict_type = script_read_int(L, "dict_type", 0);
    struct ListKey {
        const char* name;
        std::vector<FileSpec>* list;
        int default_open_mode;
        bool always_emptied;
    };
    const ListKey lists[] = {
        {"files", &out_set->files, 1, true},
        {"backup", &out_set->backup, 0, false},
        {"config", &out_set->config, 0, false},
    };
    for (const ListKey& list : lists) {
        lua_getfield(L, -1, list.name);
        bool present = lua_istable(L, -1);
        if (present || list.always_emptied) list.list->clear();
        if (present) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                if (lua_istable(L, -1)) {
                    FileSpec file_spec;
                    file_spec.file_type = script_read_int(L, "file_type", 0);
                    file_spec.file_tag = script_read_int(L, "file_tag", 0x3FFFF);
                    file_spec.open_mode = script_read_int(L, "open_mode", list.default_open_mode);
                    file_spec.load_mode = script_read_int(L, "load_mode", 1);
                    script_read_string(L, "file_name", &file_spec.file_name);
                    list.list->push_back(file_spec);
                }
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return true;
}

ILanguageConfig* LuaConfigLoader::create_language(const std::string& id) {
    return new LanguageConfig(id);
}

int LuaConfigLoader::load_language(FileCache* cache, ILanguageConfig* described) {
    if (described == nullptr) return 0;
    // Every language the core holds was made by create_language.
    auto* language = static_cast<LanguageConfig*>(described);
    bool found = false;
    std::string traits_name;
    // A key read that raises keeps the keys read before it; the others keep their defaults.
    script_protect(state_, [cache, language, &found, &traits_name](lua_State* L) {
        RunResult run = run_script(L, cache, language->get_id());
        if (run == kRunMissing) return;
        found = true;
        if (run == kRunFailed) lua_pushnil(L);
        lua_pushvalue(L, -1);
        language->set_table(L, luaL_ref(L, LUA_REGISTRYINDEX));
        if (!lua_istable(L, -1)) return;

        script_read_u16string(L, "short_name", &language->short_name_);
        script_read_u16string(L, "full_name", &language->full_name_);
        int keyboards = 0;
        lua_getfield(L, -1, "support_keyboard");
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                if (lua_type(L, -1) == LUA_TNUMBER)
                    keyboards |= static_cast<int>(lua_tonumber(L, -1));
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);
        language->support_keyboard_ = keyboards;
        language->support_mode_ = script_read_int(L, "support_mode", 0);

        lua_getfield(L, -1, "categories");
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                if (lua_type(L, -2) == LUA_TNUMBER && lua_isstring(L, -1)) {
                    int index = static_cast<int>(lua_tonumber(L, -2));
                    if (index >= 0 && index < LanguageConfig::kCategoryCount) {
                        language->category_names_[index] = script_to_string(L, -1);
                    }
                }
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);

        lua_getfield(L, -1, "surfaces");
        if (lua_istable(L, -1)) {
            size_t length = lua_objlen(L, -1);
            int count = length < static_cast<size_t>(kScriptListLimit) ? static_cast<int>(length)
                                                                       : kScriptListLimit;
            std::vector<SurfaceEntry>& entries = language->surface_entries_;
            entries.assign(count, SurfaceEntry());
            for (int i = 1; i <= count; ++i) {
                lua_rawgeti(L, -1, i);
                if (lua_istable(L, -1)) {
                    SurfaceEntry& entry = entries[i - 1];
                    script_read_string(L, "surface_id", &entry.surface_id);
                    entry.surface_type = script_read_int(L, "surface_type", 0);
                    entry.surface_subtype = script_read_int(L, "surface_subtype", 0);
                    entry.surface_layout = script_read_int(L, "surface_layout", 0);
                    entry.support_mode = script_read_int(L, "support_mode", 0);
                    script_read_u16string(L, "surface_display_name", &entry.surface_display_name);
                }
                lua_pop(L, 1);
            }
        }
        lua_pop(L, 1);

        script_read_string(L, "traits", &traits_name);
        read_file_lists(L, "dictionary", &language->dictionary_files_);
        read_file_lists(L, "handwrite", &language->handwrite_files_);
        language->has_curve_ = read_file_lists(L, "curve", &language->curve_files_);
    });
    if (!found) return 0;
    language->set_char_traits(new CharTraits(state_, cache, traits_name));
    return 1;
}
