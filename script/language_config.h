// A language read from its script by the loader.
#pragma once

#include <string>
#include <vector>

#include "core/script_api/i_language_config.h"

struct lua_State;
class CharTraits;
class LuaConfigLoader;

class LanguageConfig : public ILanguageConfig {
public:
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

    int get_support_mode() const override { return support_mode_; }
    unsigned int get_load_level() const override { return load_level_; }
    void set_load_level(unsigned int level) override { load_level_ = level; }

    // The core sorts the entries by surface type and then records the range of each type.
    std::vector<SurfaceEntry>& surface_entries() override { return surface_entries_; }
    const std::vector<SurfaceEntry>& surface_entries() const override {
        return surface_entries_;
    }
    // type 1 to 7; [begin, end) are indexes into surface_entries().
    void set_type_range(int type, size_t begin, size_t end) override;
    // k = 0 the whole list, 1 to 7 the range of that surface type, any other k an empty range.
    void get_surface_records(SurfaceRange* out_range, int k) const override;

    // Handles are the reference-counted blocks of surfaces. Each stored handle holds one
    // reference of its own.
    int set_surface_handle(int force, SharedBlock* handle) override;
    int set_previous_surface_handle(const ISurface* surface, SharedBlock* handle,
                                    int force) override;
    SharedBlock* get_surface_handle() const override { return surface_handle_; }
    SharedBlock* get_previous_surface_handle() const override {
        return previous_surface_handle_;
    }

    std::string get_statistic_alias() const override;

    const EngineFileSet& get_dictionary_files() const override { return dictionary_files_; }
    const EngineFileSet& get_curve_files() const override { return curve_files_; }
    const EngineFileSet& get_handwrite_files() const override { return handwrite_files_; }
    ICharTraits* get_traits() const override;
    void release_traits() override { set_char_traits(nullptr); }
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
