#include "core/environment.h"

#include "interfaces/external_engine.h"
#include "interfaces/settings.h"
#include "interfaces/system_config.h"
#include "core/candidate_list.h"
#include "core/cloud_feedback.h"
#include "core/cloud_parameters.h"
#include "core/commit_list.h"
#include "core/dialect_table.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/dictionary/dictionary_file_registry.h"
#include "core/edit_record.h"
#include "core/editor_context.h"
#include "core/file_cache.h"
#include "core/filter_list.h"
#include "core/input_history.h"
#include "core/key_group_table.h"
#include "core/key_id_registry.h"
#include "core/language/language_manager.h"
#include "core/pending_input.h"
#include "core/selection_tracker.h"
#include "core/user_data/shortcut_store.h"
#include "core/user_data/statistic_table.h"
#include "core/word_checker.h"
#include "core/script_api/i_script_host.h"
#include "core/script_api/i_surface.h"
#include "core/script_api/i_language_config.h"

// Settings read here.
static constexpr int kSettingPreciseKeys = 9;
static constexpr int kPreciseKeysCategory = 7;
static constexpr int kSettingTraditional = 15;
static constexpr int kSettingFirstPinyinOption = 17;
static constexpr int kSettingLastPinyinOption = 28;
static constexpr int kFullPinyinScheme = 1;
// The keyboard subtype whose keys are sent as precise keys.
static constexpr int kPreciseKeyboardSubtype = 2;

Environment::Environment() {
    history = new InputHistory();
    commit_list = new CommitList();
    pending_input = new PendingInput();
    key_registry = new KeyIdRegistry(this);
    main_candidates = new CandidateList(this, CandidateList::kMain);
    userword_candidates = new CandidateList(this, CandidateList::kUserword);
    dialect_candidates = new CandidateList(this, CandidateList::kDialect);
    shortcut_candidates = new CandidateList(this, CandidateList::kShortcut);
    cloud_candidates = new CandidateList(this, CandidateList::kCloud);
    cloud_feedback = new CloudFeedback();
    cloud_parameters = new CloudParameters();
    selection_tracker = new SelectionTracker();
    error_record = new ErrorRecord();
    dialect_table = new DialectTable();
    editor_context = new EditorContext(this);
    word_checker = new WordChecker(this);
    file_cache = new FileCache();
    key_groups = new KeyGroupTable();
    statistic_table = new StatisticTable();
    dictionary_file_registry = new DictionaryFileRegistry(this);
}

Environment::~Environment() {
    delete history;
    delete commit_list;
    delete key_registry;
    delete main_candidates;
    delete userword_candidates;
    delete dialect_candidates;
    delete shortcut_candidates;
    delete cloud_candidates;
    delete cloud_feedback;
    delete cloud_parameters;
    delete pending_input;
    delete selection_tracker;
    delete error_record;
    delete dialect_table;
    delete editor_context;
    // Saves the shortcuts a last time.
    delete shortcut_store;
    shortcut_store = nullptr;
    delete statistic_table;
    delete word_checker;
    // A popup left shown at shutdown is still ours; as a script object it must go before the
    // interpreter does.
    delete popup_surface;
    popup_surface = nullptr;
    delete script_host;
    // Its last write-backs go through the file cache.
    delete dictionary_file_registry;
    dictionary_file_registry = nullptr;
    delete file_cache;
    delete key_groups;
    // Records left over when the engine shuts down without an input finish.
    clear_edit_records();
}

void Environment::set_error(int code, int internal_code, const std::string& message,
                            const std::string& language_id) {
    error_record->code = code;
    error_record->internal_code = internal_code;
    error_record->message = message;
    error_record->language_id = language_id;
}

void Environment::reset_for_operation() {
    change_flags = 0;
    commit_list->clear();
    error_record->clear();
}

int Environment::get_current_focus() const {
    if (focus_stack == nullptr || focus_stack->empty()) return 0;
    return focus_stack->back();
}

bool Environment::focus_has_content() const {
    switch (get_current_focus()) {
        case 2:
            return main_candidates->get_item(0) != nullptr;
        case 1:
            return spelling_filters != nullptr && spelling_filters->get_size() > 0;
        default:
            return true;
    }
}

bool Environment::focus_on_list_or_numkey() const {
    int focus = get_current_focus();
    if (focus == 1 || focus == 2) return true;
    return system_config != nullptr && system_config->dedicate_numkey_exist();
}

bool Environment::last_page_or_navigation_key() const {
    if (main_candidates->get_page() >= main_candidates->page_table().size()) return true;
    return system_config != nullptr && system_config->nevigation_key_exist();
}

bool Environment::statistics_enabled() const {
    return settings != nullptr && settings->get_bool_setting(kSettingStatistics);
}

int Environment::is_bopomofo_tone(int index) const {
    // A dictionary keeps five tone flags; any other index has no tone.
    if (index < 0 || index >= kToneCount) return 0;
    if (dictionaries == nullptr || dictionary_count <= 0 || dictionaries[0] == nullptr) return 0;
    return dictionaries[0]->is_tone_available(index);
}

ILanguageConfig* Environment::get_current_language() const {
    return language_manager != nullptr ? language_manager->get_current_language() : nullptr;
}

std::string Environment::get_language_category(int index) const {
    // Without a current language the long-form reads behave as the short form.
    // Asked through the interface, whose type information every user of it carries.
    const ILanguageConfig* language = get_current_language();
    return language != nullptr ? language->get_category_name(index) : std::string();
}

DictionaryEngine* Environment::find_dictionary_by_handle(intptr_t handle) const {
    if (handle == 0 || dictionaries == nullptr || dictionary_count <= 0) return nullptr;
    auto handle_of = [](const DictionaryEngine* engine) {
        return engine != nullptr ? reinterpret_cast<intptr_t>(engine->get_handle()) : 0;
    };
    if (handle_of(dictionaries[0]) == handle) return dictionaries[0];
    // The mixed dictionaries stand in the order of the mixed languages.
    const size_t mixed =
        language_manager != nullptr ? language_manager->get_mixed_languages().size() : 0;
    for (size_t i = 0; i < mixed && static_cast<int>(i) + 1 < dictionary_count; ++i) {
        if (handle_of(dictionaries[i + 1]) == handle) return dictionaries[i + 1];
    }
    return nullptr;
}

keyvane::IExternalEngine* Environment::find_external_engine(int type) const {
    for (keyvane::IExternalEngine* engine : external_engines) {
        if (engine->get_engine_type() == type) return engine;
    }
    return nullptr;
}

int Environment::get_key_group_mode() const {
    if (settings == nullptr) return 0;
    int scheme = settings->get_int_setting(kSettingPinyinScheme);
    return scheme >= 6 && scheme <= 8 ? 1 : 0;
}

CloudParameters* Environment::get_cloud_parameters() {
    CloudParameters& parameters = *cloud_parameters;
    parameters.reset();

    if (pending_input->has_part(PendingPart::kComposing)) {
        const InputRecord* end =
            pending_input->part_end(PendingPart::kComposing, PendingInput::kResolved, 0);
        for (const InputRecord* record =
                 pending_input->part_begin(PendingPart::kComposing, PendingInput::kResolved, 0);
             record != end; ++record) {
            parameters.add_code(static_cast<int>(record->key_group));
        }
    }

    uint32_t flags = 0;
    if (settings != nullptr) {
        for (int id = kSettingFirstPinyinOption; id <= kSettingLastPinyinOption; ++id) {
            if (settings->get_bool_setting(id)) flags |= 1u << (id - kSettingFirstPinyinOption);
        }
        // Needs the current language's category; without one the bit stays clear.
        if (get_current_language() != nullptr && keyboard_surface != nullptr &&
            settings->get_int_setting(kSettingPreciseKeys, kPreciseKeysCategory,
                                      get_language_category(kPreciseKeysCategory)) != 1 &&
            keyboard_surface->get_surface_sub_type() == kPreciseKeyboardSubtype) {
            flags |= CloudParameters::kFlagPreciseKeys;
        }
        if (settings->get_bool_setting(kSettingTraditional)) {
            flags |= CloudParameters::kFlagTraditional;
        }
        int scheme = settings->get_int_setting(kSettingPinyinScheme);
        if (scheme != kFullPinyinScheme && pending_input->get_signal_code() == 0) {
            flags |= CloudParameters::kFlagScheme;
            parameters.use_scheme_table(scheme);
        }
    }
    parameters.set_flags(flags);

    u16string context;
    unsigned short before[CloudParameters::kContextUnits + 1] = {};
    int count = editor_context->get_text_before_cursor(CloudParameters::kContextUnits, before);
    if (count > 0) {
        context.assign(before, before + std::min<uint32_t>(static_cast<uint32_t>(count),
                                                           CloudParameters::kContextUnits));
    }
    int selected = pending_input->count_parts(PendingPart::kSelected);
    for (int n = 0; n < selected; ++n) {
        SharedText text =
            pending_input->get_part_text(PendingPart::kSelected, PendingInput::kThirdText, n);
        if (text != nullptr) context += *text;
    }
    if (context.size() > CloudParameters::kContextUnits) {
        context.erase(0, context.size() - CloudParameters::kContextUnits);
    }
    parameters.set_context(context);
    parameters.set_input(pending_input->get_filter_text());
    parameters.set_stroke_filter(pending_input->get_stroke_filter());
    return cloud_parameters;
}

void Environment::register_external_engine(keyvane::IExternalEngine* engine, int op) {
    if (engine == nullptr) return;
    const int type = engine->get_engine_type();
    for (size_t i = 0; i < external_engines.size(); ++i) {
        if (external_engines[i]->get_engine_type() != type) continue;
        if (op == 1) {
            external_engines[i] = engine;
        } else if (op == 2) {
            external_engines.erase(external_engines.begin() + static_cast<long>(i));
        }
        return;
    }
    if (op == 1) external_engines.push_back(engine);
}

void Environment::collect_edit_records() {
    if (editor_context == nullptr) {
        clear_edit_records();
        return;
    }
    if (!edit_records.empty()) return;
    const u16string& allowed = editor_context->hold_allow_chars();
    if (!allowed.empty()) edit_records.push_back(new TextEditRecord(&allowed));
    int limit = editor_context->get_char_limit();
    if (limit != 0) edit_records.push_back(new OffsetEditRecord(limit));
}

void Environment::clear_edit_records() {
    for (IEditRecord* record : edit_records) delete record;
    edit_records.clear();
}

void Environment::push_commits_to_history() {
    for (int i = 0; i < commit_list->get_count(); ++i) {
        SharedCommitItem item = commit_list->get_shared_item(i);
        if (item->has_flag(ICommitItem::kInHistory)) continue;
        history->push_commit(item, current_traits, userword_mode != 0);
        item->add_flags(ICommitItem::kInHistory);
    }
}
