/*
 * Feeds one event at a time to the processor list. post_event may first close an open transaction
 * and reopen it afterwards; process_event makes the event current and puts the outer one back;
 * run_event dismisses a pop-up, calls the pre-handler and repeats dispatch_round until no
 * processor asks for more. User-dictionary events bypass those rounds: the list of background
 * languages is rebuilt, a handler works on it and the user data is saved. Both paths share state
 * through the Environment, which is borrowed and has to outlive the pipeline, since the destructor
 * still reads it.
 */
#include "core/pipeline/event_pipeline.h"

#include <algorithm>

#include "interfaces/settings.h"
#include "interfaces/system_config.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/dictionary/dictionary_file_registry.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/events/script_events.h"
#include "core/file_cache.h"
#include "core/input_history.h"
#include "core/language/language_loader.h"
#include "core/language/language_manager.h"
#include "core/pending_input.h"
#include "core/pipeline/image_check.h"
#include "core/selection_tracker.h"
#include "core/user_data/shortcut_store.h"
#include "core/user_data/statistic_table.h"
#include "interfaces/storage.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_script_host.h"
#include "core/script_api/i_surface.h"
#include "core/script_api/i_language_config.h"

// Surface type of a pop-up surface, which any unrelated event dismisses.
static constexpr int kPopupSurfaceType = 7;
// Input policy under which held-back keys keep a transaction open.
static constexpr int kPolicyHoldsKeys = 4;
// Under the key-holding policy a change of this one setting leaves the transaction open; any other
// setting closes it.
static constexpr int kSettingDictionaryOption = 33;
static constexpr int kTriStatusHeld = 6;
// The value itself still counts as plain: 65534 goes on to the character test, while 65535 and
// above skip it and leave the transaction open.
static constexpr int kLastPlainKeyCode = 65534;
static constexpr int kKindUserword = 3;
static constexpr int kRoleUserDictionary = 3;
static constexpr int kRoleMainImage = 1;

// A type that create_processor does not build still takes its place as a null entry. The listener
// table addresses processors by list position, so leaving the gap out would shift the later ones
// and wake the wrong listeners.
EventPipeline::EventPipeline(Environment* environment) : environment_(environment) {
    register_pre_handlers();
    register_user_dictionary_handlers();
    processors_.reserve(kProcessorCount);
    for (int position = 0; position < kProcessorCount; ++position) {
        processors_.push_back(create_processor(static_cast<int>(kProcessorOrder[position])));
    }
}

EventPipeline::~EventPipeline() {
    // Clearing the list alone would leak the owned engines, because an entry holds a plain
    // pointer. They are closed while the processors still exist.
    drop_background_languages(false);
    background_languages_.clear();
    pre_handlers_.clear();
    user_dictionary_handlers_.clear();
    // The order table read backwards, each entry taken as a list position.
    for (int i = kProcessorCount - 1; i >= 0; --i) {
        const uint32_t position = kProcessorOrder[i];
        // The order table names each type once, so no position comes up twice. Null entries need
        // no test, because deleting null does nothing.
        if (position < processors_.size()) {
            delete processors_[position];
            processors_[position] = nullptr;
        }
    }
    processors_.clear();
}

// The place is looked up in the order table, not among the installed processors, so it is found
// even when the entry there is null. A processor whose type is not in the table is deleted, and
// the caller's pointer is then dead.
void EventPipeline::install_processor(IProcessor* processor) {
    if (processor == nullptr) return;
    for (int position = 0; position < kProcessorCount; ++position) {
        if (kProcessorOrder[position] != static_cast<uint32_t>(processor->get_type())) continue;
        delete processors_[position];
        processors_[position] = processor;
        return;
    }
    delete processor;
}

// The map compares its keys as pointers, not as text. A lookup needs type() and the event's
// get_type() to give the same address; an equal string stored elsewhere would miss its handler.
// Events without an entry go straight to the processors.
void EventPipeline::register_pre_handlers() {
    pre_handlers_[InitEvent::type()] = &EventPipeline::on_init;
    pre_handlers_[StartInputEvent::type()] = &EventPipeline::on_start_input;
    pre_handlers_[StartInputViewEvent::type()] = &EventPipeline::on_start_input;
    pre_handlers_[FinishInputViewEvent::type()] = &EventPipeline::on_finish_input;
    pre_handlers_[FinishInputEvent::type()] = &EventPipeline::on_finish_input;
    pre_handlers_[PopupSurfaceEvent::type()] = &EventPipeline::on_popup_surface;
    pre_handlers_[UserwordEvent::type()] = &EventPipeline::on_userword;
    pre_handlers_[TransactionEvent::type()] = &EventPipeline::on_transaction;
    pre_handlers_[DeleteCommitEvent::type()] = &EventPipeline::on_delete_commit;
    pre_handlers_[AccessibilityStringEvent::type()] = &EventPipeline::on_accessibility_string;
    pre_handlers_[CheckImageEvent::type()] = &EventPipeline::on_check_image;
}

// The pointer is stored, not the characters, so type has to stay valid as long as the pipeline.
// Registering a type again replaces its handler, a built-in one included.
void EventPipeline::register_pre_handler(const char* type, Handler handler) {
    pre_handlers_[type] = handler;
}

void EventPipeline::register_user_dictionary_handler(const char* type, Handler handler) {
    user_dictionary_handlers_[type] = handler;
}

int EventPipeline::post_event(IEvent& event) {
    bool ended = false;
    int end_result = 0;
    // Transaction events are exempt: an explicit close would otherwise be preceded by an automatic
    // one, and the reopening below could then undo it.
    if (environment_->transaction_open != 0 && !is_event(&event, TransactionEvent::type()) &&
        breaks_transaction(event)) {
        TransactionEvent end(TransactionEvent::kClose);
        end_result = process_event(end);
        ended = true;
    }
    const int result = process_event(event);
    // A close gives a nonzero result only when it went through the rounds, which on_transaction
    // allows with a surface and the key-holding policy. Just that transaction is reopened; one
    // without a surface has saved its data and stays closed. The caller gets the result of its own
    // event, not that of the close.
    if (ended && end_result != 0) {
        TransactionEvent begin(TransactionEvent::kOpen);
        process_event(begin);
    }
    return result;
}

// With an empty input cache no event closes the transaction. Under any policy but the key-holding
// one every event does; under that policy the tests below pick the exceptions.
bool EventPipeline::breaks_transaction(IEvent& event) {
    Environment& env = *environment_;
    if (env.pending_input == nullptr || env.pending_input->get_cache_input() == 0) return false;
    if (env.input_policy != kPolicyHoldsKeys) return true;
    const char* type = event.get_type();
    if (type == SettingsChangedEvent::type()) {
        return static_cast<SettingsChangedEvent&>(event).setting_id != kSettingDictionaryOption;
    }
    if (type == TriStatusEvent::type()) {
        return static_cast<TriStatusEvent&>(event).index != kTriStatusHeld;
    }
    if (type == KeyEvent::type()) {
        const int code = static_cast<KeyEvent&>(event).code;
        if (code > kLastPlainKeyCode) return false;
        // The mask keeps the low 16 bits, so a negative code is tested as a high character: -5
        // becomes 65531. A code of 97 that the traits accept keeps the transaction open; without
        // traits every plain key closes it.
        if (env.current_traits != nullptr &&
            env.current_traits->is_input_character(static_cast<uint16_t>(code & 0xFFFF))) {
            return false;
        }
        return true;
    }
    return true;
}

// Transaction events never dismiss, so the close and reopen that post_event puts around an event
// do not take the pop-up away; only the event between them decides.
bool EventPipeline::dismisses_popup(const IEvent& event) {
    const char* type = event.get_type();
    if (type == UpdateSelectionEvent::type()) {
        return static_cast<const UpdateSelectionEvent&>(event).expected == 0;
    }
    if (type == TriStatusEvent::type()) {
        return static_cast<const TriStatusEvent&>(event).index != kTriStatusHeld;
    }
    return type != TransactionEvent::type();
}

int EventPipeline::process_event(IEvent& event) {
    Environment& env = *environment_;
    // A script run by a processor may post an event inside this one; the outer event is the
    // current one again when the inner returns.
    IEvent* const outer_event = env.current_event;
    const uint8_t outer_consumed = env.event_consumed;
    env.clear_current_event();
    env.set_current_event(&event);
    const int result = run_event(event);
    // run_event may have left the current event pointing at its own local RecircleEvent, which is
    // gone by now. Restoring the saved value removes that pointer even when no event surrounds
    // this one.
    env.current_event = outer_event;
    env.event_consumed = outer_consumed;
    return result;
}

int EventPipeline::run_event(IEvent& event) {
    Environment& env = *environment_;
    if (env.current_surface != nullptr &&
        env.current_surface->get_surface_type() == kPopupSurfaceType && dismisses_popup(event)) {
        // The environment is turned back to the surface below before the delete, so it does not
        // name a destroyed pop-up. An event that brings a new pop-up passes here too, and the old
        // one is gone before its pre-handler runs.
        ISurface* popup = env.popup_surface;
        env.current_surface = env.surface_under_popup;
        env.popup_surface = nullptr;
        env.surface_under_popup = nullptr;
        delete popup;
        env.set_changed(kChangedPopup);
    }

    // The mark makes the first round run the event source, which wakes the processors listening to
    // it. If the pre-handler ends the event, the mark simply stays for the next one.
    if (IProcessor* source = find_processor(kEventSourceProcessor)) source->set_pending(true);

    auto handler = pre_handlers_.find(event.get_type());
    // False from the pre-handler ends the event: no round runs and nothing is recorded in the
    // history.
    if (handler != pre_handlers_.end() && !(this->*(handler->second))(event, processors_)) {
        return 0;
    }

    RecircleEvent recircle;
    bool first = true;
    int round;
    // The first round sees the posted event, each further one the recircle event in its place.
    // With rounds returning 0, 0, 1 the event is recorded once, after the first. If that round
    // already returns 1 or 2, the record is made behind the loop, so an event with a failed
    // processor is recorded too. The loop has no limit of its own: end_round must stop asking once
    // the work has settled.
    while ((round = dispatch_round(processors_)) == 0) {
        if (first) record_in_history(event);
        env.set_current_event(&recircle);
        first = false;
    }
    if (first) record_in_history(event);
    if (round == 2) return 0;

    if (env.system_config != nullptr && env.system_config->get_batch_mode() == 1 &&
        env.pending_input != nullptr && env.pending_input->get_cache_input() != 0) {
        env.set_changed(kChangedCandidates);
        if (env.main_candidates != nullptr) env.main_candidates->set_visible(1);
    }
    return 1;
}

void EventPipeline::record_in_history(const IEvent& event) {
    if (environment_->history != nullptr) environment_->history->record_event(event);
}

bool EventPipeline::run_user_dictionary_event(IEvent& event) {
    Environment& env = *environment_;
    // Read once, so the handler cannot change the answer between the rebuild before it and the
    // save after it.
    const bool has_surface = env.current_surface != nullptr;
    // A transaction opened without a surface keeps the list of its begin and saves at its end.
    if (!(env.transaction_open != 0 && !has_surface)) rebuild_background_languages();
    bool result = true;
    auto handler = user_dictionary_handlers_.find(event.get_type());
    if (handler != user_dictionary_handlers_.end()) {
        result = (this->*(handler->second))(event, processors_);
    }
    if (!(env.transaction_open != 0 && !has_surface)) save_user_data();
    return result;
}

// The entries' dictionary file sets name the same main images: one engine serves both.
static bool shares_dictionary_files(const ILanguageConfig& a, const ILanguageConfig& b) {
    const EngineFileSet& first = a.get_dictionary_files();
    const EngineFileSet& second = b.get_dictionary_files();
    if (first.dict_type != second.dict_type) return false;
    // Only the leading main images count; the first file of another role, or the end of the
    // shorter list, stops the comparison. Main a, main b, user x and main a, main b, user y
    // therefore share an engine, and so do main a alone and main a, main b.
    for (size_t i = 0; i < first.files.size() && i < second.files.size(); ++i) {
        const FileSpec& x = first.files[i];
        const FileSpec& y = second.files[i];
        if (x.file_type != kRoleMainImage || y.file_type != kRoleMainImage) break;
        if (x.file_name != y.file_name) return false;
    }
    return true;
}

DictionaryEngine* EventPipeline::find_published_dictionary(const std::string& language_id) const {
    const Environment& env = *environment_;
    if (env.dictionaries == nullptr) return nullptr;
    for (int i = 0; i < env.dictionary_count; ++i) {
        DictionaryEngine* engine = env.dictionaries[i];
        if (engine != nullptr && engine->get_language_id() == language_id) return engine;
    }
    return nullptr;
}

// Clearing the pointer and the flag makes a second call harmless, which matters because the save,
// the next rebuild and the destructor may all come here for the same entries.
void EventPipeline::drop_background_languages(bool unload) {
    ILanguageLoader* loader =
        environment_->script_host != nullptr ? environment_->script_host->get_language_loader()
                                             : nullptr;
    LanguageLoader levels(loader);
    const LanguageManager* manager = environment_->language_manager;
    for (BackgroundEntry& entry : background_languages_) {
        if (entry.owned != 0) {
            delete entry.dictionary;
            entry.dictionary = nullptr;
            entry.owned = 0;
        }
        // A reinstall since the list was built may have deleted the language.
        if (!unload || entry.language == nullptr || manager == nullptr) continue;
        const auto& languages = manager->get_languages();
        // Only addresses are compared until the language is found in the manager's list, so an
        // entry whose language was deleted is not dereferenced.
        if (std::find(languages.begin(), languages.end(), entry.language) != languages.end()) {
            levels.set_load_level(LanguageLoader::kScript, *entry.language);
        }
    }
}

void EventPipeline::rebuild_background_languages() {
    Environment& env = *environment_;
    // An owned dictionary of an earlier list is closed, so it is not open twice.
    drop_background_languages(false);
    background_languages_.clear();
    LanguageManager* manager = env.language_manager;
    // Input is active: the dictionaries the dictionary processor published.
    if (env.current_surface != nullptr) {
        if (env.dictionary_count <= 0 || env.dictionaries == nullptr) return;
        // The first dictionary is paired with the current language, the following ones with the
        // mixed languages in order. With a count of 2 and two mixed languages, the second of these
        // gets no entry. Owned is 0, so dropping the list leaves these engines alone.
        background_languages_.push_back({env.dictionaries[0], env.get_current_language(), 0});
        if (manager == nullptr) return;
        int next = 1;
        for (ILanguageConfig* language : manager->get_mixed_languages()) {
            if (next >= env.dictionary_count) break;
            background_languages_.push_back({env.dictionaries[next++], language, 0});
        }
        return;
    }
    if (manager == nullptr) return;
    ILanguageLoader* loader =
        env.script_host != nullptr ? env.script_host->get_language_loader() : nullptr;
    LanguageLoader levels(loader);
    for (ILanguageConfig* language : manager->get_distinct_languages()) {
        // The entry is added even if no engine can be had, so that its language is still unloaded
        // later. Users of the list must expect a null dictionary: the language may share its files
        // with an earlier entry, or its load or open may have failed.
        BackgroundEntry entry{nullptr, language, 1};
        if (DictionaryEngine* published = find_published_dictionary(language->get_id())) {
            entry = {published, language, 0};
        } else if (std::none_of(background_languages_.begin(), background_languages_.end(),
                                [&](const BackgroundEntry& other) {
                                    return shares_dictionary_files(*other.language, *language);
                                })) {
            // The language is brought to its full level before an engine is opened on it. An
            // engine that fails to open is deleted at once and does not enter the list.
            if (levels.set_load_level(LanguageLoader::kFull, *language)) {
                auto* engine = new DictionaryEngine(language, &env);
                if (engine->open()) {
                    entry.dictionary = engine;
                } else {
                    delete engine;
                }
            }
        }
        background_languages_.push_back(entry);
    }
}

void EventPipeline::save_user_data() {
    Environment& env = *environment_;
    if (env.shortcut_store != nullptr) env.shortcut_store->save();
    for (BackgroundEntry& entry : background_languages_) {
        // Added words are committed before the registry saves, so that the same save point can
        // carry them to the files.
        if (entry.dictionary != nullptr) entry.dictionary->commit_added_words();
    }
    // What was learned reaches the files at every save point, not only at the last release.
    if (env.dictionary_file_registry != nullptr) env.dictionary_file_registry->save();
    // With a current language the owned engines stay open until the next rebuild. Without one they
    // are closed now and the languages go back to their script level; the entries remain, holding
    // null where an engine was owned.
    if (env.get_current_language() != nullptr) return;
    drop_background_languages(true);
}

bool EventPipeline::on_init(IEvent& event, ProcessorList&) {
    Environment& env = *environment_;
    const InitEvent& init = static_cast<const InitEvent&>(event);
    env.settings = init.settings;
    env.storage = init.storage;
    env.system_config = init.system_config;
    env.os = init.os;
    if (env.file_cache != nullptr) env.file_cache->set_storage(init.storage);
    if (env.script_host != nullptr) env.script_host->init(this, env.file_cache);
    // Marked directly, so both run in the first round of this event whether or not another
    // processor wakes them.
    if (IProcessor* settings = find_processor(kSettingsProcessor)) settings->set_pending(true);
    if (IProcessor* language = find_processor(kLanguageProcessor)) language->set_pending(true);
    // A repeated init event replaces the store, so the earlier one is deleted first. Without
    // storage the new store is given a null file.
    delete env.shortcut_store;
    env.shortcut_store = new ShortcutStore(
        init.storage != nullptr ? keyvane::writable_file(init.storage->get_shortcut_file()) : nullptr);
    // Reads the same setting that on_finish_input writes, which carries the statistics from one
    // session to the next. It has to follow the assignment of env.settings above.
    if (env.statistics_enabled() && env.statistic_table != nullptr) {
        env.statistic_table->load(env.settings->get_string_setting(Environment::kSettingStatisticsText));
    }
    return true;
}

// Serves both start events, so the selection record is reset and the edit records are collected
// again when the view starts after the input. on_finish_input clears them.
bool EventPipeline::on_start_input(IEvent&, ProcessorList&) {
    Environment& env = *environment_;
    if (env.selection_tracker != nullptr) env.selection_tracker->reset(SelectionRecord());
    env.collect_edit_records();
    return true;
}

bool EventPipeline::on_finish_input(IEvent&, ProcessorList&) {
    Environment& env = *environment_;
    if (env.statistics_enabled() && env.statistic_table != nullptr) {
        env.settings->set_string_setting(Environment::kSettingStatisticsText, env.statistic_table->save());
    }
    environment_->clear_edit_records();
    return true;
}

void EventPipeline::show_popup_surface(ISurface* surface) {
    Environment& env = *environment_;
    // A pop-up over a pop-up replaces it; the surface under both stays the one to return to.
    if (env.popup_surface != nullptr) {
        ISurface* replaced = env.popup_surface;
        env.popup_surface = nullptr;
        // Without this step the new pop-up would lie over a deleted surface. Pop-up A over
        // keyboard K, replaced by B: current goes from A back to K, A is deleted, K is noted as
        // the surface below and B becomes current.
        if (env.current_surface == replaced) env.current_surface = env.surface_under_popup;
        delete replaced;
    }
    env.surface_under_popup = env.current_surface;
    env.popup_surface = surface;
    env.current_surface = surface;
    env.set_changed(kChangedPopup);
}

void EventPipeline::run_userword_command(int command) {
    Environment& env = *environment_;
    if (command == 1) {
        env.userword_mode = 1;
        return;
    }
    if (command == 2 && env.history != nullptr && !env.history->get_userword_text().empty()) {
        // The event carries pointers to this copy, not to the history's own text, so they stay
        // valid while the handler runs. The history is cleared only afterwards.
        const u16string text = env.history->get_userword_text();
        AddUserwordEvent add(&text, &text, kKindUserword, 0);
        run_user_dictionary_event(add);
        env.history->clear_userword_text();
    }
    // Any command but 1 ends the mode, also a 2 that found no collected text.
    env.userword_mode = 0;
}

void EventPipeline::set_accessibility_text(const u16string& text) {
    environment_->accessibility_text = text;
    environment_->set_changed(kChangedAccessibility);
}

bool EventPipeline::on_popup_surface(IEvent& event, ProcessorList&) {
    ISurface* surface = static_cast<PopupSurfaceEvent&>(event).surface;
    // A null surface shows nothing and ends the event, yet run_event has by then already dismissed
    // a pop-up that was on top.
    if (surface == nullptr) return false;
    show_popup_surface(surface);
    return true;
}

bool EventPipeline::on_userword(IEvent& event, ProcessorList&) {
    run_userword_command(static_cast<const UserwordEvent&>(event).command);
    return true;
}

// The host reads the text back; no processor has anything to do with it.
bool EventPipeline::on_accessibility_string(IEvent& event, ProcessorList&) {
    set_accessibility_text(static_cast<const AccessibilityStringEvent&>(event).text);
    return false;
}

// A second open or a close without an open transaction changes nothing, and an open with a surface
// counts only under the key-holding policy. True, and with it a run through the processors, comes
// only from a close under that policy with a surface.
bool EventPipeline::on_transaction(IEvent& event, ProcessorList&) {
    Environment& env = *environment_;
    const int command = static_cast<const TransactionEvent&>(event).command;
    const bool has_surface = env.current_surface != nullptr;
    if (command == TransactionEvent::kOpen && env.transaction_open == 0) {
        if (!has_surface) {
            env.transaction_open = 1;
            // Built once for the whole transaction: run_user_dictionary_event skips its own
            // rebuild and save until the close saves everything together.
            rebuild_background_languages();
        } else if (env.input_policy == kPolicyHoldsKeys) {
            env.transaction_open = 1;
        }
        return false;
    }
    if (command == TransactionEvent::kClose && env.transaction_open != 0) {
        // Cleared before the rounds run, so an event posted from inside them does not find the
        // transaction open and close it again.
        env.transaction_open = 0;
        if (!has_surface) {
            save_user_data();
            return false;
        }
        // The input processor releases the keys it held back.
        return env.input_policy == kPolicyHoldsKeys;
    }
    return false;
}

bool EventPipeline::on_delete_commit(IEvent&, ProcessorList&) {
    Environment& env = *environment_;
    if (env.commit_list == nullptr) return true;
    // Item 0 is still from before this event, which run_event records only after the first round.
    const ICommitItem* last = env.history != nullptr ? env.history->get_item(0) : nullptr;
    size_t deletes = 1;
    if (last != nullptr && last->get_type() == ICommitItem::kText) {
        // One delete key is added for each unit of the committed text: "cat " gives four, an empty
        // text none. If the item is no text, or there is no history, a single delete is sent.
        deletes = static_cast<const ICommitTextItem*>(last)->get_text().size();
    }
    for (size_t i = 0; i < deletes; ++i) env.commit_list->add_key(kKeyDeleteBefore);
    env.set_changed(kChangedCommit);
    return true;
}

bool EventPipeline::check_language_user_files(const ILanguageConfig& language,
                                              std::string& failed_names) {
    const EngineFileSet& files = language.get_dictionary_files();
    bool passed = true;
    for (const FileSpec& file : files.files) {
        // Other roles are passed over. A failure does not stop the loop, so all failed names of
        // the language are collected, as in "a.dat b.dat ". Without a file cache every user
        // dictionary counts as failed.
        if (file.file_type != kRoleUserDictionary) continue;
        if (!check_image_file(environment_->file_cache, file.file_name, file.file_type,
                              files.dict_type)) {
            failed_names += file.file_name;
            failed_names += ' ';
            passed = false;
        }
    }
    return passed;
}

void EventPipeline::report_image_check_failures(const std::string& failed_names) {
    // The names double as the failure flag: an empty string leaves the warning and the error
    // untouched.
    if (failed_names.empty()) return;
    Environment& env = *environment_;
    if (env.file_cache != nullptr) env.file_cache->purge_kept();
    env.set_changed(kChangedWarning);
    env.set_error(kErrorImageCheck, 0, failed_names, error_text::kBackgroundLanguages);
}

bool EventPipeline::on_check_image(IEvent&, ProcessorList&) {
    std::string failed_names;
    LanguageManager* manager = environment_->language_manager;
    if (manager != nullptr) {
        for (ILanguageConfig* language : manager->get_distinct_languages()) {
            // The first language with a failure ends the search, so the report names files of that
            // language only. The event's result is 0 whether the check passes or not; the outcome
            // shows in the warning and the error.
            if (!check_language_user_files(*language, failed_names)) break;
        }
    }
    report_image_check_failures(failed_names);
    return false;
}
