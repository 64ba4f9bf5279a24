// The one object holding the core's input state: its fixed components, the host interfaces, the
// change flags and error record of the current operation, the current event and the fields the
// processors publish for each other. Components of later parts of the core (language manager,
// shortcut store, statistics, dialect table, word checker, script host, processors' objects)
// stay null until they exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/error_record.h"
#include "core/u16string.h"

namespace keyvane {
class IOS;
class IStorage;
class ISettings;
class ISystemConfig;
class IExternalEngine;
class IInlineString;
}  // namespace keyvane

class CandidateList;
class CloudFeedback;
class CloudParameters;
class CommitList;
class DialectTable;
class DictionaryEngine;
class DictionaryFileRegistry;
class EditorContext;
class FileCache;
class FilterList;
class ICharTraits;
class IEditRecord;
class IEvent;
class IScriptHost;
class ISurface;
class IWordHolder;
class InputHistory;
class KeyGroupTable;
class KeyIdRegistry;
class ILanguageConfig;
class LanguageManager;
class PendingInput;
class SelectionTracker;
class ShortcutStore;
class StatisticTable;
class SurfaceList;
class WordChecker;
class ITriStatus;
class IMultiTap;

class Environment {
public:
    // Setting ids read here.
    static constexpr int kSettingStatistics = 34;
    static constexpr int kSettingStatisticsText = 35;
    static constexpr int kSettingPinyinScheme = 51;
    // Tone flags a dictionary keeps.
    static constexpr int kToneCount = 5;

    Environment();
    ~Environment();
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // Change flags and errors.
    void set_changed(uint32_t bits) { change_flags |= bits; }
    uint32_t get_changed() const { return change_flags; }
    // Overwrites the record; raises no flag.
    void set_error(int code, int internal_code, const std::string& message,
                   const std::string& language_id);
    // Clears the flags, the commit list and the error record.
    void reset_for_operation();

    // Current event.
    void clear_current_event() {
        current_event = nullptr;
        event_consumed = 0;
    }
    // Keeps the consumed byte: later rounds of one event see what the first round used.
    void set_current_event(IEvent* event) { current_event = event; }
    IEvent* get_current_event() const { return current_event; }
    void set_event_consumed() { event_consumed = 1; }
    bool is_event_consumed() const { return event_consumed != 0; }

    // Queries.
    int get_current_focus() const;
    bool focus_has_content() const;
    bool focus_on_list_or_numkey() const;
    bool last_page_or_navigation_key() const;
    bool statistics_enabled() const;
    // 0 for a tone index outside 0-4 or without dictionaries.
    int is_bopomofo_tone(int index) const;
    ILanguageConfig* get_current_language() const;
    // The current language's settings category name i (the language argument of the long-form
    // settings reads); empty without a current language.
    std::string get_language_category(int index) const;
    DictionaryEngine* find_dictionary_by_handle(intptr_t handle) const;
    keyvane::IExternalEngine* find_external_engine(int type) const;
    // 1 for the double-pinyin schemes 6 to 8, which put a semicolon on the backquote key.
    int get_key_group_mode() const;
    CloudFeedback* get_cloud_feedback() const { return cloud_feedback; }
    CloudParameters* get_cloud_parameters();

    // Changes.
    // op 1 replaces the engine of the same type in place or appends it; op 2 removes that type.
    void register_external_engine(keyvane::IExternalEngine* engine, int op);
    void collect_edit_records();
    void clear_edit_records();
    void push_commits_to_history();

    // Owned components.
    InputHistory* history = nullptr;
    CommitList* commit_list = nullptr;
    PendingInput* pending_input = nullptr;
    uint32_t change_flags = 0;

    // Host interfaces, stored at initialisation.
    keyvane::IOS* os = nullptr;
    keyvane::IStorage* storage = nullptr;
    keyvane::ISettings* settings = nullptr;
    keyvane::ISystemConfig* system_config = nullptr;

    EditorContext* editor_context = nullptr;
    IEvent* current_event = nullptr;
    uint8_t event_consumed = 0;
    KeyIdRegistry* key_registry = nullptr;
    CandidateList* main_candidates = nullptr;
    CandidateList* userword_candidates = nullptr;
    CandidateList* dialect_candidates = nullptr;
    CandidateList* shortcut_candidates = nullptr;
    CandidateList* cloud_candidates = nullptr;
    CloudFeedback* cloud_feedback = nullptr;
    CloudParameters* cloud_parameters = nullptr;

    // Result cursors published by the dictionary processor.
    IWordHolder* result_cursor = nullptr;
    IWordHolder* result_end = nullptr;
    IWordHolder* next_word_cursor = nullptr;
    IWordHolder* next_word_end = nullptr;

    int input_mode = 0;
    int input_policy = 0;
    ICharTraits* current_traits = nullptr;
    ISurface* keyboard_surface = nullptr;
    ISurface* current_surface = nullptr;
    // Owned while set.
    ISurface* popup_surface = nullptr;
    ISurface* surface_under_popup = nullptr;
    ITriStatus* tri_status = nullptr;
    // Main dictionary first, then the mixed ones.
    DictionaryEngine** dictionaries = nullptr;
    int dictionary_count = 0;
    ShortcutStore* shortcut_store = nullptr;
    LanguageManager* language_manager = nullptr;
    IMultiTap* multi_tap = nullptr;
    SurfaceList* surface_list = nullptr;
    // Owned by their processors.
    FilterList* spelling_filters = nullptr;     // kind 2
    FilterList* handwriting_filters = nullptr;  // kind 4
    FilterList* correction_filters = nullptr;   // kind 3
    FilterList* alternative_filters = nullptr;  // kind 1
    keyvane::IInlineString* inline_text = nullptr;
    keyvane::IInlineString* explicit_text = nullptr;
    SelectionTracker* selection_tracker = nullptr;
    // The focus processor's stack; its last value is the current focus (1 filters, 2 candidates).
    const std::vector<int>* focus_stack = nullptr;
    ErrorRecord* error_record = nullptr;
    StatisticTable* statistic_table = nullptr;
    DialectTable* dialect_table = nullptr;
    WordChecker* word_checker = nullptr;
    FileCache* file_cache = nullptr;
    KeyGroupTable* key_groups = nullptr;
    IScriptHost* script_host = nullptr;
    std::vector<IEditRecord*> edit_records;
    std::vector<keyvane::IExternalEngine*> external_engines;
    std::vector<u16string> added_candidates;
    int key_extra_value = 0;
    uint8_t transaction_open = 0;
    uint8_t userword_mode = 0;
    uint8_t input_started = 0;
    int input_view_state = 0;
    uint8_t handwrite_mask = 0;
    int surface_type_at_start = 0;
    std::string statistic_alias;
    u16string cloud_request_text;
    u16string accessibility_text;
    DictionaryFileRegistry* dictionary_file_registry = nullptr;
};
