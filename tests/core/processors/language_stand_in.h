// One installed language of plain traits and no files, made current through the real language
// manager, for processors that need a current language.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/language/language_manager.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_language_loader.h"
#include "support/core_fakes/char_traits_fake.h"
#include "support/core_fakes/stub_storage.h"

class StandInLanguage : public ILanguageConfig {
public:
    StandInLanguage(const std::string& id, ICharTraits* traits) : id_(id), traits_(traits) {}

    const std::string& get_id() const override { return id_; }
    const u16string& get_short_name() const override { return name_; }
    const u16string& get_full_name() const override { return name_; }
    int get_support_keyboard() const override { return -1; }
    int get_support_mode() const override { return -1; }
    const std::string& get_category_name(int) const override { return id_; }
    bool is_support_curve() const override { return false; }
    int get_subtype_mask() const override { return 0; }
    int get_layout_mask() const override { return 0; }
    std::string get_statistic_alias() const override { return std::string(); }
    unsigned int get_load_level() const override { return level_; }
    void set_load_level(unsigned int level) override { level_ = level; }
    std::vector<SurfaceEntry>& surface_entries() override { return entries_; }
    const std::vector<SurfaceEntry>& surface_entries() const override { return entries_; }
    void set_type_range(int, size_t, size_t) override {}
    void get_surface_records(SurfaceRange* out_range, int) const override { *out_range = {}; }
    int set_surface_handle(int, SharedBlock*) override { return 0; }
    int set_previous_surface_handle(const ISurface*, SharedBlock*, int) override { return 0; }
    SharedBlock* get_surface_handle() const override { return nullptr; }
    SharedBlock* get_previous_surface_handle() const override { return nullptr; }
    const EngineFileSet& get_dictionary_files() const override { return files_; }
    const EngineFileSet& get_curve_files() const override { return files_; }
    const EngineFileSet& get_handwrite_files() const override { return files_; }
    ICharTraits* get_traits() const override { return traits_; }
    void release_traits() override {}

private:
    std::string id_;
    u16string name_;
    ICharTraits* traits_;
    unsigned int level_ = 0;
    std::vector<SurfaceEntry> entries_;
    EngineFileSet files_;
};

class StandInLoader : public ILanguageLoader {
public:
    explicit StandInLoader(ICharTraits* traits) : ILanguageLoader(nullptr), traits_(traits) {}
    ScriptSurface* load_surface(const std::string&, int) override { return nullptr; }
    ILanguageConfig* create_language(const std::string& id) override {
        return new StandInLanguage(id, traits_);
    }
    int load_language(FileCache*, ILanguageConfig*) override { return 1; }

private:
    ICharTraits* traits_;
};

class OneLanguageStorage : public StubStorage {
public:
    int get_installed_language_ids(std::string* out_ids, unsigned int capacity) override {
        if (out_ids != nullptr && capacity >= 1) out_ids[0] = "en";
        return 1;
    }
    keyvane::IFileBase* open_file(const std::string&, int) override { return nullptr; }
    void close_file(keyvane::IFileBase*) override {}
};

// The manager with "en" installed and current.
struct StandInLanguages {
    StandInLanguages(keyvane::ISettings* settings, ICharTraits* traits)
        : loader(traits), manager(&storage, settings, &loader) {
        manager.install();
        manager.set_keyboard_mask(-1);
        manager.activate(manager.find_language("en"));
    }

    OneLanguageStorage storage;
    StandInLoader loader;
    LanguageManager manager;
};
