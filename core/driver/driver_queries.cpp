// The read-back queries the host makes after an operation. The objects answered stay the core's.
#include <algorithm>

#include "interfaces/external_engine.h"
#include "interfaces/settings.h"
#include "core/user_data/shortcut_store.h"
#include "core/candidate_list.h"
#include "core/driver/driver.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/error_record.h"
#include "core/filter_list.h"
#include "core/key_title_builder.h"
#include "core/pending_input.h"
#include "core/pipeline/image_check.h"
#include "core/tri_status.h"
#include "core/script_api/i_surface.h"
#include "core/script_api/i_language_config.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/language/language_manager.h"
#include "core/word_checker.h"

static constexpr int kSettingCellDictionaries = 16;
static constexpr int kCellDictionaryCategory = 3;
static constexpr int kRoleCellDictionary = 4;
// Longer names in the cell-dictionary setting cannot be files and fail the check.
static constexpr size_t kMaxCellNameBytes = 127;

// The flags are read without being cleared here, so asking twice in a row does not lose a change.
uint32_t Driver::get_changed_flags() {
    return environment_->get_changed();
}
ISurface* Driver::get_current_surface() {
    return environment_->current_surface;
}
keyvane::IInlineString* Driver::get_inline_text() {
    return environment_->inline_text;
}
keyvane::IInlineString* Driver::get_explicit_text() {
    return environment_->explicit_text;
}
// Null when the environment has no commit list; the handlers check for that too before adding to
// it.
CommitList* Driver::get_commit_list() {
    return environment_->commit_list;
}
CandidateList* Driver::get_candidate_list() {
    return environment_->main_candidates;
}
FilterList* Driver::get_mistype_correct_list() {
    return environment_->correction_filters;
}
SurfaceList* Driver::get_surface_list() {
    return environment_->surface_list;
}
CandidateList* Driver::get_userword_list() {
    return environment_->userword_candidates;
}
CandidateList* Driver::get_dialect_list() {
    return environment_->dialect_candidates;
}
CandidateList* Driver::get_cloud_candidate_list() {
    return environment_->cloud_candidates;
}
CloudParameters* Driver::get_cloud_parameters() {
    return environment_->get_cloud_parameters();
}
CloudFeedback* Driver::get_cloud_feedback() {
    return environment_->get_cloud_feedback();
}
ErrorRecord* Driver::get_error() {
    return environment_->error_record;
}
bool Driver::is_userword_mode() {
    return environment_->userword_mode != 0;
}
int Driver::is_bopomofo_tone(int tone) {
    // Tones count from 1; the host may pass any int, and tone - 1 must not overflow.
    if (tone < 1 || tone > Environment::kToneCount) return 0;
    // The environment counts tones from 0, so tone 1 asks for index 0 and tone kToneCount for the
    // last index.
    return environment_->is_bopomofo_tone(tone - 1);
}
StatisticTable* Driver::get_statistic_data() {
    return environment_->statistic_table;
}
// Points at the environment's own string, so it is not null, and its content changes with later
// operations. A caller that needs the old text must copy it.
const u16string* Driver::get_accessibility_string() {
    return &environment_->accessibility_text;
}
// 0, 1 or 2, as maintained by handle_input_state().
int Driver::get_input_view_state() {
    return environment_->input_view_state;
}
ILanguageConfig* Driver::get_current_language() {
    return environment_->get_current_language();
}

int Driver::get_word_filter() {
    return environment_->pending_input != nullptr ? environment_->pending_input->get_word_filter()
                                                  : 0;
}

int Driver::get_input_type() {
    // Without an editor context the answer is 0, which a caller cannot tell apart from an editor
    // whose type really is 0.
    return environment_->editor_context != nullptr ? environment_->editor_context->get_input_type()
                                                   : 0;
}

// Treats a missing list like an empty one, so the choice below passes over both.
static bool has_items(FilterList* list) {
    return list != nullptr && list->get_size() > 0;
}

FilterList* Driver::get_filter_list() {
    Environment& env = *environment_;
    // The first list with items wins: handwriting, then spellings. The alternatives are the
    // fallback and are returned untested, so the result may be empty or null.
    if (has_items(env.handwriting_filters)) return env.handwriting_filters;
    if (has_items(env.spelling_filters)) return env.spelling_filters;
    return env.alternative_filters;
}

// Refilled with every entry of the shortcut store first.
CandidateList* Driver::get_shortcut_list() {
    if (environment_->shortcut_store != nullptr) environment_->shortcut_store->list_all(*environment_);
    // With no store the list is returned as it stands, without a refill.
    return environment_->shortcut_candidates;
}

// Every status is 0 until the tri-status processor publishes its object.
int Driver::get_tri_status(int i) {
    return environment_->tri_status != nullptr ? environment_->tri_status->get_tri_status(i) : 0;
}

static constexpr int kSettingPreviousLanguage = 11;

uint32_t Driver::get_filtered_languages(ILanguageConfig** array, uint32_t capacity) {
    LanguageManager* manager = environment_->language_manager;
    if (manager == nullptr) return 0;
    const LanguageManager::LanguageList masked = manager->get_masked_languages();
    const uint32_t n = static_cast<uint32_t>(masked.size());
    // Copies the whole list or nothing, and the return value is the full count in both cases. With
    // 5 languages and room for 3, nothing is written and 5 is returned, so the host can ask again
    // with a larger array.
    if (array != nullptr && capacity >= n) std::copy(masked.begin(), masked.end(), array);
    return n;
}
ILanguageConfig* Driver::get_pre_used_language() {
    Environment& env = *environment_;
    if (env.language_manager == nullptr || env.settings == nullptr) return nullptr;
    const std::string id = env.settings->get_string_setting(kSettingPreviousLanguage);
    // An empty setting means that no previous language is stored, and the lookup is skipped.
    return id.empty() ? nullptr : env.language_manager->find_language(id);
}
uint32_t Driver::get_language_count() {
    LanguageManager* manager = environment_->language_manager;
    return manager != nullptr ? static_cast<uint32_t>(manager->get_languages().size()) : 0;
}
ILanguageConfig* Driver::get_language(uint32_t i) {
    LanguageManager* manager = environment_->language_manager;
    // The index is unsigned, so the upper bound is the one that needs checking; an index past the
    // end gives null.
    if (manager == nullptr || i >= manager->get_languages().size()) return nullptr;
    return manager->get_languages()[i];
}
uint32_t Driver::get_enabled_language_count() {
    LanguageManager* manager = environment_->language_manager;
    return manager != nullptr ? static_cast<uint32_t>(manager->get_enabled_count()) : 0;
}
ILanguageConfig* Driver::get_enabled_language(uint32_t i) {
    LanguageManager* manager = environment_->language_manager;
    if (manager == nullptr || i >= static_cast<uint32_t>(manager->get_enabled_count())) {
        return nullptr;
    }
    // Indexes the full language list under the enabled count, so it depends on the enabled
    // languages standing at the front of that list.
    return manager->get_languages()[i];
}

PreviewInfo Driver::get_preview_info(ISoftKeyScript* key, int which) {
    PreviewInfo record;
    KeyTitleBuilder(environment_, key, which).fill(record);
    return record;
}

bool Driver::is_word_contact(const u16string& first, const u16string& second) {
    WordChecker* checker = environment_->word_checker;
    // Without a checker no pair counts as connected. The second word is passed to the checker
    // first.
    return checker != nullptr && checker->check(second, first);
}

int Driver::query_chinese_pronunciation(const u16string& word, int max_count, u16string* out) {
    const Environment& env = *environment_;
    if (env.dictionaries == nullptr || env.dictionary_count <= 0 ||
        env.dictionaries[0] == nullptr) {
        return 0;
    }
    // Of the loaded dictionaries, the first alone is asked; 0 is returned above if it is missing.
    return env.dictionaries[0]->query_pronunciation(word, max_count, out);
}

int Driver::is_handwrite_mask_visible() {
    Environment& env = *environment_;
    ILanguageConfig* language = env.get_current_language();
    if (language == nullptr || env.current_surface == nullptr) return 0;
    // The engine is looked up by the type named in the current language's handwriting files, so
    // switching the language can change the answer. It must be registered and ready before the
    // surface and the mask are considered.
    keyvane::IExternalEngine* engine =
        env.find_external_engine(language->get_handwrite_files().engine_type);
    if (engine == nullptr || !engine->is_ready()) return 0;
    if (!env.current_surface->is_handwrite_mask()) return 0;
    return env.handwrite_mask;
}

bool Driver::check_image(const std::string& name, int file_type, int dict_type) {
    return check_image_file(environment_->file_cache, name, file_type, dict_type);
}

// Answers 1 when the dictionary files and the cell dictionaries of the language pass their check,
// otherwise 0. A failure does not end the loops, so the remaining files are still checked.
int Driver::check_language_images(ILanguageConfig* language) {
    if (language == nullptr) return 0;
    const EngineFileSet& files = language->get_dictionary_files();
    bool passed = true;
    for (const FileSpec& file : files.files) {
        if (!check_image(file.file_name, file.file_type, files.dict_type)) passed = false;
    }
    // With no settings there are no cell dictionaries to look up, and the dictionary files alone
    // decide.
    if (environment_->settings == nullptr) return passed ? 1 : 0;

    // Called through the interface: the language's implementation lives with the scripts.
    const ILanguageConfig& described = *language;
    const std::string cells = environment_->settings->get_string_setting(
        kSettingCellDictionaries, kCellDictionaryCategory,
        described.get_category_name(kCellDictionaryCategory));
    // The setting is a list of names separated by spaces. For "ab  cd" the loop checks "ab" at 0,
    // skips the spaces at 2 and 3, checks "cd" at 4 and stops at 6.
    size_t position = 0;
    while (position < cells.size()) {
        if (cells[position] == ' ') {
            ++position;
            continue;
        }
        const size_t end = cells.find(' ', position);
        const size_t length = (end == std::string::npos ? cells.size() : end) - position;
        // The length is tested first, so a name of 128 bytes fails without a file check, while one
        // of 127 is still looked up.
        if (length > kMaxCellNameBytes ||
            !check_image(cells.substr(position, length), kRoleCellDictionary, files.dict_type)) {
            passed = false;
        }
        // Moves to the space after the name or to the end of the string. The length is at least 1
        // here, so the loop cannot stall.
        position += length;
    }
    return passed ? 1 : 0;
}
