// One language as its script describes it: names, keyboards, settings categories, surfaces, the
// files of its dictionary, gesture and handwriting engines, and its character traits.
#pragma once

#include <string>
#include <vector>

#include "core/text_conversions.h"
#include "core/u16string.h"

struct lua_State;
class CharTraits;
class ISurface;
class LuaConfigLoader;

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
    virtual const std::string& get_id() const = 0;
    virtual const u16string& get_short_name() const = 0;
    virtual const u16string& get_full_name() const = 0;
    virtual int get_support_keyboard() const = 0;
    // Settings category i, 0 to 11; empty when unnamed or out of range.
    virtual const std::string& get_category_name(int i) const = 0;
    virtual bool is_support_curve() const = 0;
    // OR of 1 << (low 8 bits of each entry's subtype, or layout) below 32.
    virtual int get_subtype_mask() const = 0;
    virtual int get_layout_mask() const = 0;
    virtual ~ILanguageConfig() = default;
};

class LanguageConfig : public ILanguageConfig {
public:
    static constexpr int kCategoryCount = 12;
    static constexpr int kSurfaceTypeCount = 7;

    explicit LanguageConfig(const std::string& id);
    ~LanguageConfig() override;
    LanguageConfig(const LanguageConfig&) = delete;
    LanguageConfig& operator=(const LanguageConfig&) = delete;

    const std::string& get_id() const override { return id_; }
    const u16string& get_short_name() const override { return short_name_; }
    const u16string& get_full_name() const override { return full_name_; }
    int get_support_keyboard() const override { return support_keyboard_; }
    const std::string& get_category_name(int i) const override;
    bool is_support_curve() const override { return has_curve_; }
    int get_subtype_mask() const override;
    int get_layout_mask() const override;

    int get_support_mode() const { return support_mode_; }
    unsigned int get_load_level() const { return load_level_; }
    void set_load_level(unsigned int level) { load_level_ = level; }

    // The core sorts the entries by surface type and then records the range of each type.
    std::vector<SurfaceEntry>& surface_entries() { return surface_entries_; }
    const std::vector<SurfaceEntry>& surface_entries() const { return surface_entries_; }
    // type 1 to 7; [begin, end) are indexes into surface_entries().
    void set_type_range(int type, size_t begin, size_t end);
    // k = 0 the whole list, 1 to 7 the range of that surface type, any other k an empty range.
    void get_surface_records(SurfaceRange* out_range, int k) const;

    // Handles are the reference-counted blocks of surfaces. Each stored handle holds one
    // reference of its own.
    int set_surface_handle(int force, SharedBlock* handle);
    int set_previous_surface_handle(const ISurface* surface, SharedBlock* handle, int force);
    SharedBlock* get_surface_handle() const { return surface_handle_; }
    SharedBlock* get_previous_surface_handle() const { return previous_surface_handle_; }

    std::string get_statistic_alias() const;

    const EngineFileSet& get_dictionary_files() const { return dictionary_files_; }
    const EngineFileSet& get_curve_files() const { return curve_files_; }
    const EngineFileSet& get_handwrite_files() const { return handwrite_files_; }
    CharTraits* get_char_traits() const { return char_traits_; }
    int get_table_ref() const { return table_ref_; }
    lua_State* get_state() const { return state_; }

private:
    friend class LuaConfigLoader;

    struct IndexRange {
        size_t begin = 0;
        size_t end = 0;
    };

    // Takes over ref (a registry reference in state), releasing the table held before.
    void set_table(lua_State* state, int ref);
    // Takes over traits, deleting the ones held before.
    void set_char_traits(CharTraits* traits);

    lua_State* state_ = nullptr;
    int table_ref_ = -1;
    std::string id_;
    u16string short_name_;
    u16string full_name_;
    int support_keyboard_ = 0;
    int support_mode_ = 0;
    unsigned int load_level_ = 0;
    std::string category_names_[kCategoryCount];
    std::vector<SurfaceEntry> surface_entries_;
    IndexRange type_ranges_[kSurfaceTypeCount];
    SharedBlock* surface_handle_ = nullptr;
    SharedBlock* previous_surface_handle_ = nullptr;
    EngineFileSet dictionary_files_;
    EngineFileSet curve_files_;
    EngineFileSet handwrite_files_;
    CharTraits* char_traits_ = nullptr;
    bool has_curve_ = false;
};
