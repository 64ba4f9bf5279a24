// A scripted core for the bridge tests: a Driver whose answers the test sets, over the real lists
// and texts of the core.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/external_engine.h"
#include "interfaces/operation.h"
#include "core/user_data/statistic_table.h"
#include "core/candidate_list.h"
#include "core/cloud_feedback.h"
#include "core/cloud_parameters.h"
#include "core/commit_list.h"
#include "core/driver/core_holder.h"
#include "core/driver/driver.h"
#include "core/error_record.h"
#include "core/filter_list.h"
#include "core/ranged_text.h"
#include "core/script_api/i_surface.h"
#include "script/language_config.h"
#include "support/core_fakes/script_fakes.h"

// The test fills the public fields, and the overrides hand out their addresses or a fixed answer.
// Callers thus see later changes to the fields, and the pointers they hold are good only while the
// driver lives.
class FakeDriver : public IDriver {
public:
    // The flags each processed operation leaves, in turn; 0 once they run out.
    std::deque<uint32_t> flags_script;
    // Set anew by each processed operation. Reading it through get_changed_flags does not clear
    // it, so repeated reads agree until the next operation.
    uint32_t flags = 0;
    // Runs inside process_operation, after the flags are taken.
    std::function<void(keyvane::IOperation*)> on_process;
    // Runs when the recogniser is registered (1) or removed (2).
    std::function<void(int action)> on_setup;
    // Setup operations are listed here too, in addition to their entry in external_engine_actions.
    std::vector<std::string> processed;  // type names, in order
    std::vector<int> external_engine_actions;
    // Borrowed, not deleted here. It holds the engine of the last register action and goes back to
    // null on any other setup action.
    keyvane::IExternalEngine* registered_engine = nullptr;

    RangedText inline_text;
    RangedText explicit_text;
    int input_view_state = 0;
    CommitList commits;
    // The five candidate lists are separate objects told apart by their kind, so filling one
    // leaves the others empty.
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
    StatisticTable statistics;
    // Independent of the languages vector: adding a language there does not make it current. Both
    // hold borrowed pointers that the test must keep alive.
    ILanguageConfig* current_language = nullptr;
    std::vector<ILanguageConfig*> languages;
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
    // The answer depends on the index, so a test can tell which one was passed on: 3 gives 30.
    int get_tri_status(int i) override { return i * 10; }
    // Reports no languages and leaves the caller's array unwritten.
    uint32_t get_filtered_languages(ILanguageConfig**, uint32_t) override { return 0; }
    ILanguageConfig* get_current_language() override { return current_language; }
    ILanguageConfig* get_pre_used_language() override { return nullptr; }
    PreviewInfo get_preview_info(ISoftKeyScript*, int) override { return preview; }
    uint32_t get_language_count() override { return static_cast<uint32_t>(languages.size()); }
    // An index past the end gives null: with two languages, 0 and 1 answer and 2 does not.
    ILanguageConfig* get_language(uint32_t i) override {
        return i < languages.size() ? languages[i] : nullptr;
    }
    // Every language counts as enabled, so the enabled count and indexes are the same as the full
    // ones.
    uint32_t get_enabled_language_count() override { return get_language_count(); }
    ILanguageConfig* get_enabled_language(uint32_t i) override { return get_language(i); }
    ::ErrorRecord* get_error() override { return &error; }
    int get_word_filter() override { return 0; }
    bool is_userword_mode() override { return false; }
    int is_bopomofo_tone(int) override { return 0; }
    StatisticTable* get_statistic_data() override { return &statistics; }
    const u16string* get_accessibility_string() override { return &accessibility; }
    int check_language_images(ILanguageConfig*) override { return 1; }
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
    // Takes ownership, so the driver must come from new and the test must not delete it. A pointer
    // the test keeps dangles once the holder is destroyed.
    explicit FakeCoreHolder(FakeDriver* driver) : driver_(driver) {}
    ~FakeCoreHolder() override { delete driver_; }
    // FakeDriver implements IDriver and is not a Driver, so there is none to return. A test
    // reaches the fake through its own pointer.
    Driver* get_driver() override { return nullptr; }

private:
    FakeDriver* driver_;
};

// u"..." literals as the core's text type.
u16string u16(const char16_t* text);
