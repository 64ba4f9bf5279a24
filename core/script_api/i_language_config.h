// One language as the core sees it: what its script describes (names, keyboards, settings
// categories, surfaces, the files of its engines, character traits) and the state the core keeps
// on it (load level, the surface handles). The script host implements it.
#pragma once

#include <string>
#include <vector>

#include "core/text_conversions.h"
#include "core/u16string.h"

class ICharTraits;
class ISurface;

// One file of an engine's file set.
struct FileSpec {
    std::string file_name;
    int file_type = 0;  // the file's role
    int file_tag = 0x3FFFF;
    int open_mode = 1;  // 0 in the backup and config lists
    int load_mode = 1;  // 1 stream, 2 read into memory, 3 loaded by the host, 4 mapped
};

// The data files of one kind of engine.
struct EngineFileSet {
    std::vector<FileSpec> files;
    std::vector<FileSpec> backup;
    std::vector<FileSpec> config;
    int engine_type = -1;  // -1 without the set's table, 0 without the key
    int dict_type = -1;
};

// One entry of a language's "surfaces" list.
struct SurfaceEntry {
    int surface_type = 0;
    int surface_subtype = 0;
    int surface_layout = 0;
    int support_mode = 0;    // matched against the editor's input type
    std::string surface_id;  // the name the surface is loaded by
    u16string surface_display_name;
};

// [begin, end) over a language's surface entries.
struct SurfaceRange {
    const SurfaceEntry* begin = nullptr;
    const SurfaceEntry* end = nullptr;
};

class ILanguageConfig {
public:
    static constexpr int kCategoryCount = 12;
    static constexpr int kSurfaceTypeCount = 7;

    virtual const std::string& get_id() const = 0;
    virtual const u16string& get_short_name() const = 0;
    virtual const u16string& get_full_name() const = 0;
    virtual int get_support_keyboard() const = 0;
    virtual int get_support_mode() const = 0;
    // Settings category i, 0 to 11; empty when unnamed or out of range.
    virtual const std::string& get_category_name(int i) const = 0;
    virtual bool is_support_curve() const = 0;
    // OR of 1 << (low 8 bits of each entry's subtype, or layout) below 32.
    virtual int get_subtype_mask() const = 0;
    virtual int get_layout_mask() const = 0;
    virtual std::string get_statistic_alias() const = 0;

    virtual unsigned int get_load_level() const = 0;
    virtual void set_load_level(unsigned int level) = 0;

    // The core sorts the entries by surface type and then records the range of each type.
    virtual std::vector<SurfaceEntry>& surface_entries() = 0;
    virtual const std::vector<SurfaceEntry>& surface_entries() const = 0;
    // type 1 to 7; [begin, end) are indexes into surface_entries().
    virtual void set_type_range(int type, size_t begin, size_t end) = 0;
    // k = 0 the whole list, 1 to 7 the range of that surface type, any other k an empty range.
    virtual void get_surface_records(SurfaceRange* out_range, int k) const = 0;

    // Handles are the reference-counted blocks of surfaces. Each stored handle holds one
    // reference of its own.
    virtual int set_surface_handle(int force, SharedBlock* handle) = 0;
    virtual int set_previous_surface_handle(const ISurface* surface, SharedBlock* handle,
                                            int force) = 0;
    virtual SharedBlock* get_surface_handle() const = 0;
    virtual SharedBlock* get_previous_surface_handle() const = 0;

    virtual const EngineFileSet& get_dictionary_files() const = 0;
    virtual const EngineFileSet& get_curve_files() const = 0;
    virtual const EngineFileSet& get_handwrite_files() const = 0;
    // Null when the language has no traits script.
    virtual ICharTraits* get_traits() const = 0;
    // Deletes the traits built with the script (unloading the script level).
    virtual void release_traits() = 0;

    virtual ~ILanguageConfig() = default;
};
