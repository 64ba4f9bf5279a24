// Turns language and surface scripts into engine objects. Each script is a chunk that returns one
// table, which the object built from it keeps in the interpreter's registry.
#pragma once

#include <string>

#include "core/script_api/i_language_loader.h"

struct lua_State;
struct EngineFileSet;

class LuaConfigLoader : public ILanguageLoader {
public:
    LuaConfigLoader(FileCache* cache, lua_State* state) : ILanguageLoader(cache), state_(state) {}
    ~LuaConfigLoader() override = default;

    ScriptSurface* load_surface(const std::string& name, int parent_ref) override;
    ILanguageConfig* create_language(const std::string& id) override;
    int load_language(FileCache* cache, ILanguageConfig* language) override;

    // Builds a surface named name from the table at the top of the stack, which it consumes.
    ScriptSurface* read_surface_table(const std::string& name, int parent_ref);

private:
    static bool read_file_lists(lua_State* L, const char* key, EngineFileSet* out_set);

    lua_State* state_;
};
