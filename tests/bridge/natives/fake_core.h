// A scripted core for the bridge tests: a Driver whose answers the test sets, over the real lists
// and texts of the core, and a surface with plain keys.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/interfaces/external_engine.h"
#include "bridge/interfaces/operation.h"
#include "core/candidate_list.h"
#include "core/cloud_feedback.h"
#include "core/cloud_parameters.h"
#include "core/commit_list.h"
#include "core/driver/core_holder.h"
#include "core/driver/driver.h"
#include "core/error_record.h"
#include "core/filter_list.h"
#include "core/ranged_text.h"
#include "script/i_surface.h"
#include "script/language_config.h"

class FakeKey : public ISoftKeyScript {
public:
    int title_flags = 0;
    u16string titles[5];
    int supported_operation = 0;

    int get_title_flags() const override { return title_flags; }
    bool has_no_title() const override { return title_flags == 0; }
    const u16string& get_title(int kind) const override {
        for (int i = 0; i < 5; ++i) {
            if (kind == 1 << i) return titles[i];
        }
        return titles[0];
    }
    int get_supported_operation() const override { return supported_operation; }
};

class FakeSurface : public ISurface {
public:
    std::vector<std::unique_ptr<FakeKey>> keys;
    std::vector<std::string> extra_elements;
    std::string surface_template = "qwerty";
    int default_key_id = -1;
    int supported_operation = 0;
    int surface_type = 0;
    int surface_sub_type = 0;
    int supported_mode = 0;
    mutable int all_key_id_calls = 0;

    explicit FakeSurface(int key_count) {
        for (int i = 0; i < key_count; ++i) keys.push_back(std::make_unique<FakeKey>());
    }

    ISoftKeyScript* get_key(int id) const override {
        if (id < 0 || id >= static_cast<int>(keys.size())) return nullptr;
        return keys[static_cast<size_t>(id)].get();
    }
    int get_default_key_id() const override { return default_key_id; }
    int get_key_id(const std::string& name) const override {
        return name.size() == 1 && name[0] >= 'a' && name[0] - 'a' < static_cast<int>(keys.size())
                   ? name[0] - 'a'
                   : -1;
    }
    const std::string& get_surface_template() const override { return surface_template; }
    const u16string& get_display_name() const override { return empty_; }
    int get_all_key_id(int* buffer, int capacity) const override {
        ++all_key_id_calls;
        const int n = static_cast<int>(keys.size());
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
        return extra_elements.at(static_cast<size_t>(i));
    }
    int get_surface_type() const override { return surface_type; }
    int get_surface_sub_type() const override { return surface_sub_type; }
    int get_surface_layout() const override { return 0; }
    int get_supported_mode() const override { return supported_mode; }
    const std::string& get_surface_id() const override { return surface_template; }
    const std::string& get_match_surface() const override { return surface_template; }
    const int* get_inline_strategy() const override { return kEmptyCounted; }
    const int* get_explicit_strategy() const override { return kEmptyCounted; }
    const int* get_additional_candidate() const override { return kEmptyCounted; }
    int get_input_type_mask() const override { return 0; }
    void load_softkey_titles(ICharTraits*, bool) override {}
    bool update_supported_operation(Environment*) override { return false; }
    bool is_default_nextword() const override { return false; }
    bool is_resolve_mode() const override { return false; }
    bool is_touch_correct() const override { return false; }
    bool is_touch_to_save() const override { return false; }
    bool is_dialect_recommend() const override { return false; }
    bool is_shortcut_input() const override { return false; }
    bool is_handwrite_mask() const override { return false; }
    bool is_display_candidate_code() const override { return false; }
    const std::vector<u16string>& get_const_symbols() const override { return no_texts_; }
    const std::vector<u16string>& get_const_candidates() const override { return no_texts_; }
    void load_const_candidates() override {}
    std::string get_statistic_alias() const override { return std::string(); }

private:
    static constexpr int kEmptyCounted[2] = {1, 0};
    u16string empty_;
    std::vector<u16string> no_texts_;
};

class FakeDriver : public IDriver {
public:
    // The flags each processed operation leaves, in turn; 0 once they run out.
    std::deque<uint32_t> flags_script;
    uint32_t flags = 0;
    // Runs inside process_operation, after the flags are taken.
    std::function<void(keyvane::IOperation*)> on_process;
    // Runs when the recogniser is registered (1) or removed (2).
    std::function<void(int action)> on_setup;
    std::vector<std::string> processed;  // type names, in order
    std::vector<int> external_engine_actions;
    keyvane::IExternalEngine* registered_engine = nullptr;

    RangedText inline_text;
    RangedText explicit_text;
    int input_view_state = 0;
    CommitList commits;
    CandidateList candidates{nullptr, CandidateList::kMain};
    CandidateList userwords{nullptr, CandidateList::kUserword};
    CandidateList dialects{nullptr, CandidateList::kDialect};
    CandidateList shortcuts{nullptr, CandidateList::kShortcut};
    CandidateList cloud_candidates{nullptr, CandidateList::kCloud};
    FilterList filters{FilterList::kKeyAlternatives, nullptr};
    FilterList corrections{FilterList::kCorrections, nullptr};
    CloudParameters cloud_parameters;
    CloudFeedback cloud_feedback;
    ErrorRecord error;
    LanguageConfig* current_language = nullptr;
    std::vector<LanguageConfig*> languages;
    ISurface* surface = nullptr;
    PreviewInfo preview;
    u16string accessibility;
    int candidate_probe_index = -1;  // the last index asked of the main list through the Engine

    void process_operation(keyvane::IOperation* op) override;

    uint32_t get_changed_flags() override { return flags; }
    int get_reserved() override { return 0; }
    ISurface* get_current_surface() override { return surface; }
    keyvane::IInlineString* get_inline_text() override { return &inline_text; }
    keyvane::IInlineString* get_explicit_text() override { return &explicit_text; }
    CommitList* get_commit_list() override { return &commits; }
    CandidateList* get_candidate_list() override { return &candidates; }
    FilterList* get_filter_list() override { return &filters; }
    FilterList* get_mistype_correct_list() override { return &corrections; }
    SurfaceList* get_surface_list() override { return nullptr; }
    CandidateList* get_userword_list() override { return &userwords; }
    CandidateList* get_dialect_list() override { return &dialects; }
    CandidateList* get_shortcut_list() override { return &shortcuts; }
    CloudParameters* get_cloud_parameters() override { return &cloud_parameters; }
    CandidateList* get_cloud_candidate_list() override { return &cloud_candidates; }
    CloudFeedback* get_cloud_feedback() override { return &cloud_feedback; }
    int get_tri_status(int i) override { return i * 10; }
    uint32_t get_filtered_languages(LanguageConfig**, uint32_t) override { return 0; }
    LanguageConfig* get_current_language() override { return current_language; }
    LanguageConfig* get_pre_used_language() override { return nullptr; }
    PreviewInfo get_preview_info(ISoftKeyScript*, int) override { return preview; }
    uint32_t get_language_count() override { return static_cast<uint32_t>(languages.size()); }
    LanguageConfig* get_language(uint32_t i) override {
        return i < languages.size() ? languages[i] : nullptr;
    }
    uint32_t get_enabled_language_count() override { return get_language_count(); }
    LanguageConfig* get_enabled_language(uint32_t i) override { return get_language(i); }
    ::ErrorRecord* get_error() override { return &error; }
    int get_word_filter() override { return 0; }
    bool is_userword_mode() override { return false; }
    int is_bopomofo_tone(int) override { return 0; }
    StatisticTable* get_statistic_data() override { return nullptr; }
    const u16string* get_accessibility_string() override { return &accessibility; }
    int check_language_images(LanguageConfig*) override { return 1; }
    int get_input_type() override { return 0; }
    int get_input_view_state() override { return input_view_state; }
    bool is_word_contact(const u16string& first, const u16string& second) override {
        return first.size() == second.size();
    }
    int query_chinese_pronunciation(const u16string&, int, u16string*) override { return 0; }
    int is_handwrite_mask_visible() override { return 0; }
    uint64_t get_marovia_ticks() override { return 0; }
    uint64_t get_nerith_ticks() override { return 0; }
    uint64_t get_callback_ticks() override { return 0; }
};

// A core holder that only owns the fake driver.
class FakeCoreHolder : public ICoreHolder {
public:
    explicit FakeCoreHolder(FakeDriver* driver) : driver_(driver) {}
    ~FakeCoreHolder() override { delete driver_; }
    Driver* get_driver() override { return nullptr; }

private:
    FakeDriver* driver_;
};

// u"..." literals as the core's text type.
u16string u16(const char16_t* text);
