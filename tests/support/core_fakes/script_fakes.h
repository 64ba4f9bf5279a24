// The script side as the core and the bridge see it, without an interpreter: soft keys and a
// surface of plain fields, and a script host that logs its calls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/operations/operations.h"
#include "core/script_api/i_script_host.h"
#include "core/script_api/i_surface.h"

// Titles by kind; the flags are the kinds present, so an empty title still raises its flag.
class FakeSoftKey : public ISoftKeyScript {
public:
    // The kinds are used as bits and should not overlap: titles under 1 and 4 give the flags 5.
    std::map<int, u16string> titles;
    int supported_operation = 0;

    int get_title_flags() const override {
        int flags = 0;
        for (const auto& entry : titles) flags |= entry.first;
        return flags;
    }
    // Asks whether any entry exists, not whether its text is empty.
    bool has_no_title() const override { return titles.empty(); }
    // A kind without a title falls back to the main title, and to an empty string when that is
    // missing too. The reference points into titles, so it lasts only as long as the entry.
    const u16string& get_title(int kind) const override {
        auto it = titles.find(kind);
        if (it != titles.end()) return it->second;
        static const u16string kNone;
        return titles.count(kMainTitle) != 0 ? titles.at(kMainTitle) : kNone;
    }
    int get_supported_operation() const override { return supported_operation; }
    int get_key_id() const override { return key_id; }
    int key_id = 0;
};

// Keys are named "a", "b", ... by their ids. A deletion counter, when given, counts the
// surface's deletion.
class FakeSurface : public ISurface {
public:
    // The counter is not owned and must outlive the surface, whose destructor writes to it.
    explicit FakeSurface(int surface_type = 4, int* deletions = nullptr)
        : surface_type(surface_type), deletions_(deletions) {}
    ~FakeSurface() override {
        if (deletions_ != nullptr) ++*deletions_;
    }

    // Appends n keys the surface owns.
    void add_keys(int n) {
        // Each key is allocated on its own, so pointers taken from keys stay valid when more are
        // added. The new keys all keep key_id 0, whatever their position.
        for (int i = 0; i < n; ++i) {
            owned_keys_.push_back(std::make_unique<FakeSoftKey>());
            keys.push_back(owned_keys_.back().get());
        }
    }

    int surface_type;
    int surface_sub_type = 4;
    int supported_mode = 0;
    int supported_operation = 0;
    int default_key_id = -1;
    bool touch_correct = true;
    bool handwrite_mask = false;
    int input_type_mask = 0;
    bool resolve_mode = false;
    std::string surface_template = "qwerty";
    std::string surface_id = "fake";
    std::vector<std::string> extra_elements;
    // A key's id on the surface is its index here, which is independent of the key's own key_id
    // field. Keys a test adds itself must stay alive as long as the surface uses them.
    std::vector<FakeSoftKey*> keys;  // owned only when add_keys made them
    // Mutable because the counting happens in a const method.
    mutable int all_key_id_calls = 0;

    ISoftKeyScript* get_key(int id) const override {
        // An id outside the list, such as the default key id of -1, gives null.
        return id >= 0 && id < key_count() ? keys[static_cast<size_t>(id)] : nullptr;
    }
    int get_default_key_id() const override { return default_key_id; }
    int get_key_id(const std::string& name) const override {
        // With three keys "c" gives 2, while "d", "A", "ab" and an empty name give -1.
        return name.size() == 1 && name[0] >= 'a' && name[0] - 'a' < key_count() ? name[0] - 'a'
                                                                                 : -1;
    }
    const std::string& get_surface_template() const override { return surface_template; }
    const u16string& get_display_name() const override { return display_name_; }
    int get_all_key_id(int* buffer, int capacity) const override {
        ++all_key_id_calls;
        const int n = key_count();
        // Nothing is written unless all ids fit, yet the full count is returned either way. A
        // caller can thus ask with capacity 0 first and come back with a buffer of that size.
        if (capacity >= n) {
            for (int i = 0; i < n; ++i) buffer[i] = i;
        }
        return n;
    }
    int get_supported_operation() const override { return supported_operation; }
    int get_extra_elements_count() const override {
        return static_cast<int>(extra_elements.size());
    }
    const std::string& get_extra_element(int i) const override {
        return i >= 0 && i < get_extra_elements_count() ? extra_elements[static_cast<size_t>(i)]
                                                        : empty_;
    }
    int get_surface_type() const override { return surface_type; }
    int get_surface_sub_type() const override { return surface_sub_type; }
    int get_surface_layout() const override { return 0; }
    int get_supported_mode() const override { return supported_mode; }
    const std::string& get_surface_id() const override { return surface_id; }
    const std::string& get_match_surface() const override { return empty_; }
    const int* get_inline_strategy() const override { return kNoStrategy; }
    const int* get_explicit_strategy() const override { return kNoStrategy; }
    const int* get_additional_candidate() const override { return kNoAdditional; }
    int get_input_type_mask() const override { return input_type_mask; }
    // Does nothing, so the titles stay as the test set them.
    void load_softkey_titles(ICharTraits*, bool) override {}
    bool update_supported_operation(Environment*) override { return false; }
    bool is_default_nextword() const override { return false; }
    bool is_resolve_mode() const override { return resolve_mode; }
    bool is_touch_correct() const override { return touch_correct; }
    bool is_touch_to_save() const override { return false; }
    bool is_dialect_recommend() const override { return false; }
    bool is_shortcut_input() const override { return false; }
    bool is_handwrite_mask() const override { return handwrite_mask; }
    bool is_display_candidate_code() const override { return false; }
    const std::vector<u16string>& get_const_symbols() const override { return no_texts_; }
    const std::vector<u16string>& get_const_candidates() const override { return no_texts_; }
    void load_const_candidates() override {}
    std::string get_statistic_alias() const override { return std::string(); }

private:
    int key_count() const { return static_cast<int>(keys.size()); }

    // Static arrays, so the pointers handed out stay valid after the surface is gone.
    static constexpr int kNoStrategy[2] = {1, 0};
    static constexpr int kNoAdditional[4] = {1, 2, 0, 0};
    int* deletions_;
    std::vector<std::unique_ptr<FakeSoftKey>> owned_keys_;
    // Backs several getters that return a reference, which is valid only while the surface lives.
    std::string empty_;
    u16string display_name_;
    std::vector<u16string> no_texts_;
};

// A host that runs no script: loads and function calls go into one log, while key and gesture
// events only raise counters. The log therefore shows the order among its own entries but not
// where a key event fell between them.
class FakeScriptHost : public IScriptHost {
public:
    std::vector<std::string> calls;
    int soft_keys = 0;
    int hard_keys = 0;
    int gestures = 0;
    // Both pointers are null until init, are replaced by each further init and are not owned.
    EventPipeline* engine = nullptr;
    FileCache* cache = nullptr;

    // Null here; a host that needs languages overrides it.
    ILanguageLoader* get_language_loader() override { return nullptr; }
    int init(EventPipeline* pipeline, FileCache* file_cache) override {
        calls.push_back("init");
        engine = pipeline;
        cache = file_cache;
        return 1;
    }
    ISurface* load_surface(const std::string&) override { return nullptr; }
    void fire_softkey(const SoftKeyOperation&) override { ++soft_keys; }
    void fire_hardkey(const HardKeyOperation&) override { ++hard_keys; }
    void fire_gesture(const SurfaceOperation&) override { ++gestures; }
    void fire_load(ScriptSurface*) override { calls.push_back("fire_load surface"); }
    void fire_load(ILanguageConfig*) override { calls.push_back("fire_load language"); }
    // The bare name is logged, so it must not be null, and a function called "init" would look
    // like the init entry.
    void call_function(const char* name) override { calls.push_back(name); }
};
