// Languages without an interpreter: a loader that builds languages from plain descriptions, the
// traits they get, host settings that can disable languages and a host storage holding its files
// in memory.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "interfaces/storage.h"
#include "support/core_fakes/stub_storage.h"
#include "core/events/core_events.h"
#include "core/environment.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_language_loader.h"
#include "core/script_api/i_script_host.h"
#include "support/core_fakes/char_traits_fake.h"
#include "support/core_fakes/host_fakes.h"
#include "support/core_fakes/script_fakes.h"
#include "support/dictionary/ram_image_fixture.h"

// What a language script would describe.
struct LanguageSpec {
    std::string id;
    int support_keyboard = 3;
    int support_mode = 1;
    // A category index missing here reads back from get_category_name as an empty string, not as
    // an error.
    std::map<int, std::string> categories;
    std::vector<SurfaceEntry> surfaces;
    EngineFileSet dictionary;
    EngineFileSet curve;
    EngineFileSet handwrite;
    // Makes load_language answer 0 although the spec is known, the same answer an unknown id gets.
    bool script_fails = false;
    uint16_t separator = 0;
    int chinese_charset = 0;
    int commit_input_size = 100;
};

// Traits whose answers are plain public fields. The loader fills them from the spec, and a test
// may change them on a loaded language at any time.
class LanguageTraits : public FakeCharTraits {
public:
    int charset = 0;
    int commit_size = 100;
    int table_ref = 0;
    // The refs handed to push_value in call order, until clear_values empties the list.
    std::vector<int> pushed;
    // Units that are no contact characters (the letters are).
    bool contact_letters_only = false;

    bool is_contact_character(uint16_t c) override {
        // With the flag off every unit counts as contact. With it on, only letters and units from
        // 0x4E00 up do, so 0x4E00 passes while 0x4DFF passes only if the case checks accept it.
        return !contact_letters_only || is_upper_case(c) || is_lower_case(c) || c >= 0x4E00;
    }
    int chinese_charset() const override { return charset; }
    int commit_input_size() const override { return commit_size; }
    int push_value(int ref) override {
        pushed.push_back(ref);
        return 1;
    }
    void clear_values() override { pushed.clear(); }
    int get_table_ref() const override { return table_ref; }
};

// A language that knows only its id when built. Until load_language succeeds, plan holds the spec
// defaults and get_traits() answers null; release_traits() brings that null back while plan stays.
class FakeLanguage : public ILanguageConfig {
public:
    explicit FakeLanguage(const std::string& id) : id_(id) {}
    ~FakeLanguage() override { ++*deletions(); }

    // Counts deleted languages across a test.
    static int* deletions() {
        // One counter shared by the whole test program. The class does not reset it, so a test
        // compares with a value read beforehand or writes zero through the pointer.
        static int count = 0;
        return &count;
    }

    const std::string& get_id() const override { return id_; }
    const u16string& get_short_name() const override { return short_name_; }
    const u16string& get_full_name() const override { return short_name_; }
    int get_support_keyboard() const override { return plan.support_keyboard; }
    int get_support_mode() const override { return plan.support_mode; }
    const std::string& get_category_name(int i) const override {
        auto it = plan.categories.find(i);
        // Static because the function returns a reference; a plain local would be gone before the
        // caller reads it.
        static const std::string kNone;
        return it != plan.categories.end() ? it->second : kNone;
    }
    bool is_support_curve() const override { return !plan.curve.files.empty(); }
    int get_subtype_mask() const override { return 0; }
    int get_layout_mask() const override { return 0; }
    std::string get_statistic_alias() const override { return id_; }
    unsigned int get_load_level() const override { return level_; }
    void set_load_level(unsigned int level) override { level_ = level; }
    std::vector<SurfaceEntry>& surface_entries() override { return entries_; }
    const std::vector<SurfaceEntry>& surface_entries() const override { return entries_; }
    void set_type_range(int type, size_t begin, size_t end) override {
        // A second call for the same type replaces the earlier range.
        ranges[type] = {begin, end};
    }
    void get_surface_records(SurfaceRange* out_range, int) const override { *out_range = {}; }
    int set_surface_handle(int, SharedBlock*) override { return 0; }
    int set_previous_surface_handle(const ISurface*, SharedBlock*, int) override { return 0; }
    SharedBlock* get_surface_handle() const override { return nullptr; }
    SharedBlock* get_previous_surface_handle() const override { return nullptr; }
    const EngineFileSet& get_dictionary_files() const override { return plan.dictionary; }
    const EngineFileSet& get_curve_files() const override { return plan.curve; }
    const EngineFileSet& get_handwrite_files() const override { return plan.handwrite; }
    // The language keeps ownership. The pointer dies with release_traits(), with the next
    // successful load_language on this language, or with the language itself.
    ICharTraits* get_traits() const override { return traits.get(); }
    void release_traits() override { traits.reset(); }

    LanguageSpec plan;
    std::unique_ptr<LanguageTraits> traits;
    std::map<int, std::pair<size_t, size_t>> ranges;

private:
    std::string id_;
    u16string short_name_;
    unsigned int level_ = 0;
    // Separate from plan.surfaces: changes made through surface_entries() leave the spec as the
    // test described it.
    std::vector<SurfaceEntry> entries_;
};

// Works in two steps: create_language makes a bare language for any id, and load_language then
// fills it from the spec added under that id. An unknown id therefore fails only in the second
// step.
class FakeLanguageLoader : public ILanguageLoader {
public:
    explicit FakeLanguageLoader(FileCache* cache) : ILanguageLoader(cache) {}

    // A later spec with the same id replaces the earlier one. Languages already loaded keep their
    // own copy and see the change only when loaded again.
    void add(const LanguageSpec& plan) { specs[plan.id] = plan; }

    ScriptSurface* load_surface(const std::string&, int) override { return nullptr; }
    ILanguageConfig* create_language(const std::string& id) override {
        // The loader keeps no pointer to the language, so deleting it falls to whoever receives
        // it.
        return new FakeLanguage(id);
    }
    int load_language(FileCache*, ILanguageConfig* described) override {
        // Counted before the lookup, so failed loads are included.
        ++loads;
        // An unchecked cast: the language must be a FakeLanguage, as create_language makes them.
        auto* language = static_cast<FakeLanguage*>(described);
        auto it = specs.find(language->get_id());
        // Returns before anything is written, so a language that had loaded earlier keeps its old
        // plan, entries and traits.
        if (it == specs.end() || it->second.script_fails) return 0;
        language->plan = it->second;
        language->surface_entries() = it->second.surfaces;
        // Replaces and destroys the traits of an earlier load.
        language->traits = std::make_unique<LanguageTraits>();
        language->traits->separator = it->second.separator;
        language->traits->charset = it->second.chinese_charset;
        language->traits->commit_size = it->second.commit_input_size;
        // The length of the id gives a predictable value: an id of five characters gets 5, and ids
        // of equal length share the same ref.
        language->traits->table_ref = static_cast<int>(language->get_id().size());
        return 1;
    }

    std::map<std::string, LanguageSpec> specs;
    int loads = 0;
};

// The fake script host with a language loader over the core's file cache.
class LanguageScriptHost : public FakeScriptHost {
public:
    // Null until init has run, unless a test has put a loader in place itself.
    ILanguageLoader* get_language_loader() override { return loader.get(); }
    int init(EventPipeline* pipeline, FileCache* file_cache) override {
        FakeScriptHost::init(pipeline, file_cache);
        // A loader already present is kept along with its specs, so a second init does not switch
        // it to the new file cache.
        if (!loader) loader = std::make_unique<FakeLanguageLoader>(file_cache);
        return 1;
    }
    std::unique_ptr<FakeLanguageLoader> loader;
};

class LanguageSettings : public FakeSettings {
public:
    std::set<std::string> disabled;
    // Per-language values of the category forms: (id, category name) -> value.
    std::map<std::pair<int, std::string>, std::string> language_strings;
    std::map<std::pair<int, std::string>, bool> language_bools;

    bool language_enabled(const std::string& id) override { return disabled.count(id) == 0; }
    // Declared again because the three-argument overload below would otherwise hide the base's
    // form for calls made on this class.
    std::string get_string_setting(int id) override { return FakeSettings::get_string_setting(id); }
    // The lookup uses the id and the last argument and ignores the middle one. Without a matching
    // entry the plain setting of that id answers.
    std::string get_string_setting(int id, int, const std::string& language) override {
        auto it = language_strings.find({id, language});
        return it != language_strings.end() ? it->second : FakeSettings::get_string_setting(id);
    }
    bool get_bool_setting(int id) override { return FakeSettings::get_bool_setting(id); }
    bool get_bool_setting(int id, int, const std::string& language) override {
        auto it = language_bools.find({id, language});
        return it != language_bools.end() ? it->second : FakeSettings::get_bool_setting(id);
    }
};

// Files in memory by name. An open file is a copy that goes back into the map when it closes
// (or when the storage is asked for a name's bytes), so a test sees what reached the "disk".
class MemoryStorage : public keyvane::IStorage {
public:
    static constexpr const char* kCheckerName = "language.ckr";

    ~MemoryStorage() override {
        // Files still open are freed without going back into the map, so their writes are lost.
        for (auto& open : open_) delete open.first;
    }

    keyvane::IFileBase* open_file(const std::string& name, int mode) override {
        // Counts attempts, including those that end in null.
        ++opens[name];
        auto it = files.find(name);
        if (it == files.end()) {
            // Bit 4 of the mode creates a missing file. For example, mode 7 adds an empty entry
            // and mode 1 returns null. A refused name leaves here before the map gains an entry.
            if ((mode & 4) == 0 || refused.count(name) != 0) return nullptr;
            it = files.emplace(name, std::vector<uint8_t>()).first;
        }
        if (refused.count(name) != 0) return nullptr;
        auto* file = new kvtest::FaultyHostFile(it->second, (mode & 2) != 0 ? 3 : 1);
        auto failing = fail_write_after.find(name);
        if (failing != fail_write_after.end()) {
            file->fail_write_call(failing->second.first, failing->second.second);
        }
        // The storage owns the file until close_file or its own destructor deletes it.
        open_[file] = name;
        return file;
    }
    void close_file(keyvane::IFileBase* file) override {
        auto it = open_.find(file);
        // A null pointer or one that open_file did not hand out is ignored and not deleted.
        if (it == open_.end()) return;
        // Replaces all bytes of the name, so with two open copies the last one closed wins. It
        // also recreates an entry erased in the meantime.
        files[it->second] = static_cast<kvtest::FaultyHostFile*>(file)->contents();
        open_.erase(it);
        delete file;
    }
    int load_file(const std::string& name, char** data) override {
        auto it = files.find(name);
        // An empty file answers -1 just like a missing one. Only closed contents are read here,
        // not the bytes of a copy still open.
        if (it == files.end() || it->second.empty()) return -1;
        // The caller gets a pointer into this separate copy, so later changes to files do not
        // disturb it. It holds until release_file or another load of the same name.
        loaded[name] = it->second;
        *data = reinterpret_cast<char*>(loaded[name].data());
        return static_cast<int>(it->second.size());
    }
    void release_file(const std::string& name) override {
        loaded.erase(name);
        // Counts every call, even for a name that was not loaded.
        ++releases;
    }
    int get_installed_language_ids(std::string* ids, unsigned int max) override {
        return answer_installed_ids(installed, ids, max);
    }
    keyvane::IFileBase* get_recorder_file() override { return nullptr; }
    keyvane::IFileBase* get_shortcut_file() override { return nullptr; }
    keyvane::IFileBase* get_checker_file() override { return open_file(kCheckerName, 7); }
    // Only the map entry goes. A checker file still open comes back when it is closed.
    void remove_checker_file() override { files.erase(kCheckerName); }

    // The bytes of a name as they stand, open copies included.
    std::vector<uint8_t> bytes(const std::string& name) const {
        // Open copies come first because the map has not seen their writes yet.
        for (const auto& open : open_) {
            if (open.second == name) {
                return static_cast<kvtest::FaultyHostFile*>(open.first)->contents();
            }
        }
        auto it = files.find(name);
        // A missing name and an empty file look alike here; has() tells them apart.
        return it != files.end() ? it->second : std::vector<uint8_t>();
    }
    bool has(const std::string& name) const { return files.count(name) != 0; }

    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> installed;
    std::set<std::string> refused;
    // name -> (write call that fails, bytes it still writes), for every open of the name.
    std::map<std::string, std::pair<int, unsigned int>> fail_write_after;
    std::map<std::string, int> opens;
    std::map<std::string, std::vector<uint8_t>> loaded;
    int releases = 0;

private:
    std::map<keyvane::IFileBase*, std::string> open_;
};

// One file of the dictionary set.
inline FileSpec file_spec(const std::string& name, int type, int tag = 0x18, int load_mode = 2,
                          int open_mode = 3) {
    // The parameters take load_mode before open_mode, so a fifth argument sets the open mode.
    FileSpec plan;
    plan.file_name = name;
    plan.file_type = type;
    plan.file_tag = tag;
    plan.open_mode = open_mode;
    plan.load_mode = load_mode;
    return plan;
}
