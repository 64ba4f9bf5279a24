// What the core's language manager and the script host use to build languages and surfaces from
// their scripts.
#pragma once

#include <string>

class FileCache;
class ILanguageConfig;
class ScriptSurface;

class ILanguageLoader {
public:
    explicit ILanguageLoader(FileCache* cache) : cache_(cache) {}
    virtual ~ILanguageLoader() = default;

    // A new surface read from the script of that name, or null. parent_ref is the registry
    // reference of the current surface's table (0 for none), handed to the new one's on_load.
    virtual ScriptSurface* load_surface(const std::string& name, int parent_ref) = 0;
    // A new, empty language of that id, owned by the caller; fill it with load_language.
    virtual ILanguageConfig* create_language(const std::string& id) = 0;
    // Fills language (made by create_language) from the script named by its id; 1 when the
    // script was found and read.
    virtual int load_language(FileCache* cache, ILanguageConfig* language) = 0;

    FileCache* get_file_cache() const { return cache_; }

protected:
    FileCache* cache_;
};
