// The core's face towards the host bridge: runs one operation at a time through the handler of
// its type, with the bookkeeping every operation needs around it, and answers the read-back
// queries the natives make afterwards.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/driver/preview_info.h"
#include "core/u16string.h"

namespace keyvane {
class IOperation;
class IInlineString;
}  // namespace keyvane

class CandidateItem;
class CandidateList;
class CloudFeedback;
class CloudParameters;
class CommitList;
class Environment;
struct ErrorRecord;
class EventPipeline;
class FilterItem;
class FilterList;
class ISoftKeyScript;
class ISurface;
class ILanguageConfig;
class OperationRecorder;
class StatisticTable;
class SurfaceList;

class IDriver {
public:
    virtual void process_operation(keyvane::IOperation* op) = 0;

    virtual uint32_t get_changed_flags() = 0;
    virtual int get_reserved() = 0;
    virtual ISurface* get_current_surface() = 0;
    virtual keyvane::IInlineString* get_inline_text() = 0;
    virtual keyvane::IInlineString* get_explicit_text() = 0;
    virtual CommitList* get_commit_list() = 0;
    virtual CandidateList* get_candidate_list() = 0;
    virtual FilterList* get_filter_list() = 0;
    virtual FilterList* get_mistype_correct_list() = 0;
    virtual SurfaceList* get_surface_list() = 0;
    virtual CandidateList* get_userword_list() = 0;
    virtual CandidateList* get_dialect_list() = 0;
    virtual CandidateList* get_shortcut_list() = 0;
    virtual CloudParameters* get_cloud_parameters() = 0;
    virtual CandidateList* get_cloud_candidate_list() = 0;
    virtual CloudFeedback* get_cloud_feedback() = 0;
    virtual int get_tri_status(int i) = 0;
    virtual uint32_t get_filtered_languages(ILanguageConfig** array, uint32_t capacity) = 0;
    virtual ILanguageConfig* get_current_language() = 0;
    virtual ILanguageConfig* get_pre_used_language() = 0;
    virtual PreviewInfo get_preview_info(ISoftKeyScript* key, int which) = 0;
    virtual uint32_t get_language_count() = 0;
    virtual ILanguageConfig* get_language(uint32_t i) = 0;
    virtual uint32_t get_enabled_language_count() = 0;
    virtual ILanguageConfig* get_enabled_language(uint32_t i) = 0;
    virtual ::ErrorRecord* get_error() = 0;
    virtual int get_word_filter() = 0;
    virtual bool is_userword_mode() = 0;
    virtual int is_bopomofo_tone(int tone) = 0;
    virtual StatisticTable* get_statistic_data() = 0;
    virtual const u16string* get_accessibility_string() = 0;
    virtual int check_language_images(ILanguageConfig* language) = 0;
    virtual int get_input_type() = 0;
    virtual int get_input_view_state() = 0;
    virtual bool is_word_contact(const u16string& first, const u16string& second) = 0;
    virtual int query_chinese_pronunciation(const u16string& word, int max_count,
                                            u16string* out_readings) = 0;
    virtual int is_handwrite_mask_visible() = 0;
    virtual uint64_t get_marovia_ticks() = 0;
    virtual uint64_t get_nerith_ticks() = 0;
    virtual uint64_t get_callback_ticks() = 0;

    virtual ~IDriver() = default;
};

class Driver : public IDriver {
public:
    Driver(EventPipeline* pipeline, Environment* environment);
    ~Driver() override;
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    void process_operation(keyvane::IOperation* op) override;
    void record_operation(keyvane::IOperation* op);

    // Whether an operation still queued behind one that raised flags must be dropped, because it
    // selects from a list those flags say was rebuilt (0x10 candidates, 0x40 filters).
    static bool drops_queued_operation(const keyvane::IOperation& op, uint32_t flags);

    uint32_t get_changed_flags() override;
    int get_reserved() override { return 0; }
    ISurface* get_current_surface() override;
    keyvane::IInlineString* get_inline_text() override;
    keyvane::IInlineString* get_explicit_text() override;
    CommitList* get_commit_list() override;
    CandidateList* get_candidate_list() override;
    FilterList* get_filter_list() override;
    FilterList* get_mistype_correct_list() override;
    SurfaceList* get_surface_list() override;
    CandidateList* get_userword_list() override;
    CandidateList* get_dialect_list() override;
    CandidateList* get_shortcut_list() override;
    CloudParameters* get_cloud_parameters() override;
    CandidateList* get_cloud_candidate_list() override;
    CloudFeedback* get_cloud_feedback() override;
    int get_tri_status(int i) override;
    uint32_t get_filtered_languages(ILanguageConfig** array, uint32_t capacity) override;
    ILanguageConfig* get_current_language() override;
    ILanguageConfig* get_pre_used_language() override;
    PreviewInfo get_preview_info(ISoftKeyScript* key, int which) override;
    uint32_t get_language_count() override;
    ILanguageConfig* get_language(uint32_t i) override;
    uint32_t get_enabled_language_count() override;
    ILanguageConfig* get_enabled_language(uint32_t i) override;
    ::ErrorRecord* get_error() override;
    int get_word_filter() override;
    bool is_userword_mode() override;
    int is_bopomofo_tone(int tone) override;
    StatisticTable* get_statistic_data() override;
    const u16string* get_accessibility_string() override;
    int check_language_images(ILanguageConfig* language) override;
    int get_input_type() override;
    int get_input_view_state() override;
    bool is_word_contact(const u16string& first, const u16string& second) override;
    int query_chinese_pronunciation(const u16string& word, int max_count,
                                    u16string* out_readings) override;
    int is_handwrite_mask_visible() override;
    uint64_t get_marovia_ticks() override { return marovia_ticks_; }
    uint64_t get_nerith_ticks() override { return nerith_ticks_; }
    uint64_t get_callback_ticks() override { return callback_ticks_; }

    bool check_image(const std::string& name, int file_type, int dict_type);

private:
    using Handler = void (Driver::*)(keyvane::IOperation* op);

    void register_handlers();

    void handle_init(keyvane::IOperation* op);
    void handle_input_state(keyvane::IOperation* op);
    void handle_soft_key(keyvane::IOperation* op);
    void handle_hard_key(keyvane::IOperation* op);
    void handle_timer(keyvane::IOperation* op);
    void handle_candidate(keyvane::IOperation* op);
    void handle_tab(keyvane::IOperation* op);
    void handle_settings_changed(keyvane::IOperation* op);
    void handle_config_changed(keyvane::IOperation* op);
    void handle_filter(keyvane::IOperation* op);
    void handle_handwrite(keyvane::IOperation* op);
    void handle_setup_ex_engine(keyvane::IOperation* op);
    void handle_update_selection(keyvane::IOperation* op);
    void handle_change_surface(keyvane::IOperation* op);
    void handle_surface(keyvane::IOperation* op);
    void handle_add_userword(keyvane::IOperation* op);
    void handle_delete_userword(keyvane::IOperation* op);
    void handle_adjust_wordpriority(keyvane::IOperation* op);
    void handle_commit(keyvane::IOperation* op);
    void handle_learn_text(keyvane::IOperation* op);
    void handle_transaction(keyvane::IOperation* op);
    void handle_input_multi(keyvane::IOperation* op);
    void handle_import_userdata(keyvane::IOperation* op);
    void handle_cloud_result(keyvane::IOperation* op);
    void handle_lua_call(keyvane::IOperation* op);
    void handle_cleanup(keyvane::IOperation* op);
    void handle_check_image(keyvane::IOperation* op);

    void hide_userword_list();
    void hide_dialect_list();
    void reset_tri_status();
    void call_script_function(const char* name);
    // Removes parts while a round still removes something; a failed round removes nothing.
    void delete_parts_while(uint32_t part_mask, bool with_signal_code);
    // The item when it is still one of a live list's items, else null: a queued operation may
    // point at an item of a list rebuilt since it was queued.
    CandidateItem* live_candidate(CandidateItem* item) const;
    FilterItem* live_filter_item(FilterItem* item) const;
    bool is_current_surface_key(const ISoftKeyScript* key) const;
    void update_statistics();

    EventPipeline* pipeline_;
    Environment* environment_;
    std::map<const char*, Handler> handlers_;
    OperationRecorder* recorder_ = nullptr;
    uint64_t marovia_ticks_ = 0;
    uint64_t nerith_ticks_ = 0;
    uint64_t callback_ticks_ = 0;
};
