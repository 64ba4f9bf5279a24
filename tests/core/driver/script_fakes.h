// The script host and a surface as the core sees them, without an interpreter: calls are logged,
// surface answers are plain fields.
#pragma once

#include <string>
#include <vector>

#include "bridge/operations/operations.h"
#include "script/i_script_host.h"
#include "script/i_surface.h"

class FakeSurface : public ISurface {
public:
    explicit FakeSurface(int surface_type = 4, int* deletions = nullptr)
        : surface_type(surface_type), deletions_(deletions) {}
    ~FakeSurface() override {
        if (deletions_ != nullptr) ++*deletions_;
    }

    int surface_type;
    int supported_operation = 0;
    bool touch_correct = true;
    bool handwrite_mask = false;
    std::string id = "fake";
    std::vector<ISoftKeyScript*> keys;  // not owned

    ISoftKeyScript* get_key(int id) const override {
        return id >= 0 && id < static_cast<int>(keys.size()) ? keys[id] : nullptr;
    }
    int get_default_key_id() const override { return -1; }
    int get_key_id(const std::string&) const override { return -1; }
    const std::string& get_surface_template() const override { return id; }
    const u16string& get_display_name() const override { return display_name_; }
    int get_all_key_id(int*, int) const override { return 0; }
    int get_supported_operation() const override { return supported_operation; }
    int get_extra_elements_count() const override { return 0; }
    const std::string& get_extra_element(int) const override { return empty_; }
    int get_surface_type() const override { return surface_type; }
    int get_surface_sub_type() const override { return 4; }
    int get_surface_layout() const override { return 0; }
    int get_supported_mode() const override { return 0; }
    const std::string& get_surface_id() const override { return id; }
    const std::string& get_match_surface() const override { return empty_; }
    const int* get_inline_strategy() const override { return kNoStrategy; }
    const int* get_explicit_strategy() const override { return kNoStrategy; }
    const int* get_additional_candidate() const override { return kNoAdditional; }
    int get_input_type_mask() const override { return 0; }
    void load_softkey_titles(ICharTraits*, bool) override {}
    bool update_supported_operation(Environment*) override { return false; }
    bool is_default_nextword() const override { return false; }
    bool is_resolve_mode() const override { return false; }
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
    static constexpr int kNoStrategy[2] = {1, 0};
    static constexpr int kNoAdditional[4] = {1, 2, 0, 0};
    int* deletions_;
    std::string empty_;
    u16string display_name_;
    std::vector<u16string> no_texts_;
};

class FakeScriptHost : public IScriptHost {
public:
    std::vector<std::string> calls;
    int soft_keys = 0;
    int hard_keys = 0;
    int gestures = 0;
    EventPipeline* engine = nullptr;
    FileCache* cache = nullptr;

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
    void fire_load(LanguageConfig*) override { calls.push_back("fire_load language"); }
    void call_function(const char* name) override { calls.push_back(name); }
};
