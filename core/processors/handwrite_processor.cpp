/*
 * Feeds handwritten strokes to an external recogniser and turns its results into a list whose
 * active item is committed as text. notify applies setting changes at once and marks other work
 * pending; process then starts or stops the recogniser and handles the current event. The
 * language's resources must be prepared before the recogniser starts and released only after it
 * stops, because it was handed pointers to them. list_state_ tells whether the one list holds
 * results or surface symbols, which decides what choosing an item does. A result is confirmed and
 * learnt when its list is finished, not when it is committed.
 */
#include "core/processors/handwrite_processor.h"

#include <algorithm>
#include <cstring>

#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/events/script_events.h"
#include "core/file_cache.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_surface.h"
#include "core/stroke_tools.h"
#include "interfaces/file.h"
#include "interfaces/settings.h"
#include "interfaces/storage.h"
#include "interfaces/system_config.h"

// Settings: the mask may be shown (48), traditional characters (15), the recogniser's option 4
// (int 29, category 8), next-word holders after a handwritten word (bool 2, category 4).
static constexpr int kSettingMaskAllowed = 48;
static constexpr int kSettingTraditional = 15;
static constexpr int kSettingRecogniserOption = 29;
static constexpr int kRecogniserOptionCategory = 8;
static constexpr int kSettingNextWord = 2;
static constexpr int kNextWordCategory = 4;
// Recogniser options.
static constexpr int kOptionWritingEnd = 2;
static constexpr int kOptionStrokeEnd = 3;
static constexpr int kOptionSetting = 4;
static constexpr int kOptionCharacterSet = 5;
static constexpr int kOptionOrientation = 6;
// Option 5 values: traditional, simplified. Option 6 values: landscape, portrait.
static constexpr int kCharacterSetTraditional = 2;
static constexpr int kCharacterSetSimplified = 1;
static constexpr int kLandscapeOrientation = 1;
static constexpr int kModeLandscape = 3;
static constexpr int kModePortrait = 2;
// Resource kinds and load modes.
static constexpr int kKindFileName = 1;
static constexpr int kKindOpenFile = 2;
static constexpr int kKindMemory = 3;
static constexpr int kLoadStream = 1;
static constexpr int kLoadRead = 2;
static constexpr int kLoadByHost = 3;
static constexpr int kLoadMapped = 4;
// Language outputs: a language came, the current one changed.
static constexpr int kLanguageActivated = 1;
static constexpr int kLanguageChanged = 4;
// Commit kinds of a recognised word and of a listed symbol, and the source code of symbols.
static constexpr int kCommitRecognised = 101;
static constexpr int kCommitSymbol = 116;
static constexpr int kSourceSymbol = 116;
// A recognised word is learnt as a user word of this tag and priority.
static constexpr uint32_t kLearntTag = 3;
static constexpr int kLearntPriority = 1;
// Main candidates compared with the results.
static constexpr int kCandidatesCompared = 10;
static constexpr size_t kClearedResultBytes = 64;

// Null is an ordinary answer here, so callers test it before they use the dictionary.
static DictionaryEngine* main_dictionary(const Environment& env) {
    return env.dictionaries != nullptr && env.dictionary_count > 0 ? env.dictionaries[0] : nullptr;
}

static bool bool_setting(const Environment& env, int id) {
    return env.settings != nullptr && env.settings->get_bool_setting(id);
}

HandwriteProcessor::HandwriteProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kHandwriteProcessor]),
      list_(FilterList::kHandwriting, environment) {
    environment_->handwriting_filters = &list_;
}

HandwriteProcessor::~HandwriteProcessor() {
    release_resources();
    if (environment_->handwriting_filters == &list_) environment_->handwriting_filters = nullptr;
}

// Looked up anew on each call from the current language, so the answer can change or become null
// when the language does. engine_in_use_ remembers the one that was actually given the resources.
keyvane::IExternalEngine* HandwriteProcessor::recogniser() const {
    const ILanguageConfig* language = environment_->get_current_language();
    if (language == nullptr) return nullptr;
    return environment_->find_external_engine(language->get_handwrite_files().engine_type);
}

// Compares addresses only and never calls the engine, so it can be asked about a pointer whose
// engine may no longer exist.
bool HandwriteProcessor::registered(const keyvane::IExternalEngine* engine) const {
    const auto& engines = environment_->external_engines;
    return engine != nullptr && std::find(engines.begin(), engines.end(), engine) != engines.end();
}

// Stops at the first zero unit or at kResultUnits, so a result that fills its whole buffer needs
// no terminator.
u16string HandwriteProcessor::result_text(int index) const {
    const uint16_t* units = results_[index];
    size_t length = 0;
    while (length < static_cast<size_t>(kResultUnits) && units[length] != 0) ++length;
    return u16string(units, length);
}

// Fills one slot, which records what must be given back, and one entry, which is what the
// recogniser sees. On false the caller must reset both, because the name and file type are written
// before anything can fail.
bool HandwriteProcessor::prepare_resource(const FileSpec& plan, ResourceSlot& slot,
                                          keyvane::IExternalEngine::EngineDataT::Resource& entry) {
    Environment& env = *environment_;
    slot.name = plan.file_name;
    entry.file_type = plan.file_type;
    if (plan.open_mode == 0) {
        slot.load_mode = 0;
        // The entry points into the slot's own copy of the name, so the slot must stay unchanged
        // for as long as the recogniser may read the entry.
        entry = {slot.name.data(), kKindFileName, plan.file_type, 0};
        return true;
    }
    if (plan.load_mode == kLoadByHost) {
        char* data = nullptr;
        // Without a storage the size becomes -1 and takes the same failure path as a file that
        // cannot be loaded.
        const int size =
            env.storage != nullptr ? env.storage->load_file(plan.file_name, &data) : -1;
        if (size < 0 || data == nullptr) return false;
        slot.load_mode = kLoadByHost;
        entry = {data, kKindMemory, plan.file_type, static_cast<unsigned int>(size)};
        return true;
    }
    if (plan.load_mode != kLoadStream && plan.load_mode != kLoadRead &&
        plan.load_mode != kLoadMapped) {
        return false;
    }
    keyvane::IFileBase* opened =
        env.file_cache != nullptr ? env.file_cache->open(plan.file_name) : nullptr;
    if (opened == nullptr) return false;
    // Files opened for reading are readable files.
    auto* file = static_cast<keyvane::IReadFile*>(opened);
    const unsigned int size = file->size();
    if (plan.load_mode == kLoadStream) {
        entry = {file, kKindOpenFile, plan.file_type, size};
    } else if (plan.load_mode == kLoadRead) {
        // An empty file is refused, and the position is moved to the start because the opened file
        // may already have been read from.
        if (size == 0 || !file->seek(0, keyvane::IReadFile::kBegin)) return false;
        auto* buffer = new uint8_t[size];
        // A short read counts as a failure. The slot does not own the buffer yet, so it has to be
        // freed here.
        if (file->read(buffer, size) != static_cast<int>(size)) {
            delete[] buffer;
            return false;
        }
        slot.memory = buffer;
        entry = {buffer, kKindMemory, plan.file_type, size};
    } else {
        void* address = file->mmap();
        if (address == nullptr) return false;
        slot.memory = address;
        entry = {address, kKindMemory, plan.file_type, size};
    }
    slot.file = file;
    // release_resources chooses how to give the memory back by this mode, so it must match the
    // branch that filled slot.memory: delete[] for a read buffer, munmap for a mapping.
    slot.load_mode = plan.load_mode;
    return true;
}

// Whatever an earlier preparation still holds goes first, so a retried initialisation leaks
// nothing.
void HandwriteProcessor::prepare_resources() {
    release_resources();
    const ILanguageConfig* language = environment_->get_current_language();
    if (language == nullptr) return;
    for (const FileSpec& plan : language->get_handwrite_files().files) {
        if (engine_data_.count >= kResourceCount) break;
        // The index is the number of successes so far, so entries stay without gaps. If the first
        // and third of three files load and the second fails, they take slots 0 and 1 and count
        // ends at 2.
        const int i = engine_data_.count;
        if (prepare_resource(plan, slots_[i], engine_data_.resources[i])) {
            ++engine_data_.count;
        } else {
            slots_[i] = ResourceSlot();
            engine_data_.resources[i] = {};
        }
    }
}

void HandwriteProcessor::release_resources() {
    keyvane::IStorage* storage = environment_->storage;
    // Only the first count slots hold anything. Each is emptied after its memory is returned and
    // the count goes back to zero, so a second call does nothing.
    for (int i = 0; i < engine_data_.count && i < kResourceCount; ++i) {
        ResourceSlot& slot = slots_[i];
        if (slot.load_mode == kLoadByHost && storage != nullptr) {
            storage->release_file(slot.name);
        } else if (slot.load_mode == kLoadMapped && slot.file != nullptr) {
            slot.file->munmap(slot.memory);
        } else if (slot.load_mode == kLoadRead) {
            delete[] static_cast<uint8_t*>(slot.memory);
        }
        slot = ResourceSlot();
    }
    engine_data_ = {};
}

// Requires a non-null engine. With character_set_only the option taken from the integer setting is
// left as it is, which suits a change of the traditional setting alone.
void HandwriteProcessor::hand_options(keyvane::IExternalEngine* engine, bool character_set_only) {
    Environment& env = *environment_;
    if (!character_set_only && env.settings != nullptr) {
        int value =
            env.settings->get_int_setting(kSettingRecogniserOption, kRecogniserOptionCategory,
                                          env.get_language_category(kRecogniserOptionCategory));
        engine->set_option(kOptionSetting, &value);
    }
    int character_set =
        bool_setting(env, kSettingTraditional) ? kCharacterSetTraditional : kCharacterSetSimplified;
    // A return of 0 means the recogniser accepted the character set, so engine_converts_ becomes 1
    // and recognise skips its own conversion. Any other return leaves the conversion to the main
    // dictionary.
    engine_converts_ = engine->set_option(kOptionCharacterSet, &character_set) == 0 ? 1 : 0;
}

void HandwriteProcessor::initialise() {
    Environment& env = *environment_;
    const ILanguageConfig* language = env.get_current_language();
    keyvane::IExternalEngine* engine = recogniser();
    // A ready engine must not get past this point: prepare_resources would first release the
    // memory it was started with.
    if (language == nullptr || engine == nullptr || engine->is_ready()) return;
    prepare_resources();
    // Recorded before the start is attempted, so release can find this engine even if the language
    // changes afterwards.
    engine_in_use_ = engine;
    // On failure the prepared resources stay held until the next preparation or release, and no
    // options are handed over.
    if (engine->initialize(&engine_data_) != 0) {
        env.set_changed(kChangedWarning);
        env.set_error(kErrorRecogniserInit, 0, error_text::kRecogniserInitWarn, language->get_id());
        return;
    }
    hand_options(engine, false);
}

// The recogniser the resources went to is stopped, even after the language that chose it has
// gone; one the host has removed since is no longer there to stop.
void HandwriteProcessor::release() {
    // The list is finished first because confirming its active result needs an engine that is
    // still ready.
    if (list_.get_size() > 0) finish_results();
    keyvane::IExternalEngine* engine = registered(engine_in_use_) ? engine_in_use_ : recogniser();
    // Stopping comes before release_resources below, otherwise the recogniser could still be using
    // memory that has been freed or unmapped.
    if (engine != nullptr && engine->is_ready()) engine->deinitialize();
    engine_in_use_ = nullptr;
    release_resources();
}

void HandwriteProcessor::notify(int source_type, void* source_output) {
    Environment& env = *environment_;
    // The output of a source is read as an int, with null read as 0. For a language source, 1
    // prepares, 4 releases and prepares, and any other value, 0 included, only releases.
    const int output = source_output != nullptr ? *static_cast<const int*>(source_output) : 0;
    if (source_type == kLanguageProcessor) {
        mode_ = output == kLanguageActivated ? kPrepare
                : output == kLanguageChanged ? kReleaseAndPrepare
                                             : kRelease;
        set_pending(true);
        return;
    }
    keyvane::IExternalEngine* engine = recogniser();
    if (source_type == kSettingsProcessor) {
        if (output == kSettingMaskAllowed && !bool_setting(env, kSettingMaskAllowed))
            set_mask(false);
        // Options are pushed only into a running engine. One that starts later gets the current
        // values from hand_options in initialise.
        if (engine == nullptr || !engine->is_ready()) return;
        if (output == kSettingRecogniserOption) {
            int value = env.settings != nullptr
                            ? env.settings->get_int_setting(
                                  kSettingRecogniserOption, kRecogniserOptionCategory,
                                  env.get_language_category(kRecogniserOptionCategory))
                            : 0;
            engine->set_option(kOptionSetting, &value);
        } else if (output == kSettingTraditional) {
            hand_options(engine, true);
        }
        return;
    }
    if (source_type != kEventSourceProcessor) return;
    const IEvent* event = env.get_current_event();
    if (event == nullptr || engine == nullptr) return;
    const char* type = event->get_type();
    // Tested before the readiness check below, because set_mask can itself start a recogniser that
    // is not ready. Type names are compared by address here, not by their characters.
    if (type == HandwriteMaskEvent::type()) {
        set_pending(true);
        return;
    }
    if (!engine->is_ready()) return;
    bool wanted = false;
    if (type == HandWriteEvent::type() || type == SurfaceEvent::type()) {
        wanted = true;
    } else if (type == UpdateSelectionEvent::type()) {
        // A selection change matters only when expected is 0 and there is a list to finish.
        wanted =
            static_cast<const UpdateSelectionEvent*>(event)->expected == 0 && list_.get_size() > 0;
    } else if (type == FilterEvent::type()) {
        wanted = static_cast<const FilterEvent*>(event)->list_kind == FilterList::kHandwriting;
    } else if (type == CandidateEvent::type()) {
        wanted = static_cast<const CandidateEvent*>(event)->action == CandidateEvent::kConfirm;
    }
    if (wanted) set_pending(true);
}

bool HandwriteProcessor::process() {
    Environment& env = *environment_;
    // Release runs before preparation, so on a language change the old engine is stopped and the
    // slots are empty before the new language fills them.
    if (mode_ == kRelease || mode_ == kReleaseAndPrepare) release();
    if (mode_ == kPrepare || mode_ == kReleaseAndPrepare) {
        // A hidden mask on a mask surface defers the recogniser to the next run.
        const ISurface* current = env.current_surface;
        if (!(current != nullptr && current->is_handwrite_mask() && env.handwrite_mask == 0)) {
            initialise();
        }
    }
    IEvent* event = env.get_current_event();
    if (event == nullptr) return false;
    const char* type = event->get_type();
    if (type == HandWriteEvent::type()) return recognise(*static_cast<HandWriteEvent*>(event));
    if (type == HandwriteMaskEvent::type()) {
        set_mask(static_cast<HandwriteMaskEvent*>(event)->act == 1);
        return false;
    }
    if (type == FilterEvent::type()) return choose(*static_cast<FilterEvent*>(event));
    if (type == UpdateSelectionEvent::type()) {
        finish_results();
        env.set_changed(kChangedFilters);
        reset_holders();
        return true;
    }
    if (type == CandidateEvent::type()) return show_symbols(*static_cast<CandidateEvent*>(event));
    if (type == SurfaceEvent::type()) {
        if (list_.get_size() == 0) return false;
        finish_results();
        reset_holders();
        return true;
    }
    return false;
}

// Runs the recogniser on every stroke event, but replaces the list and commits only once the
// points end with the writing-end pair. Until then it returns false and the earlier list stays.
bool HandwriteProcessor::recognise(const HandWriteEvent& event) {
    Environment& env = *environment_;
    keyvane::IExternalEngine* engine = recogniser();
    if (engine == nullptr || !engine->is_ready()) return false;
    uint16_t stroke_end[2] = {0, 0};
    uint16_t writing_end[2] = {0, 0};
    engine->get_option(kOptionStrokeEnd, stroke_end);
    engine->get_option(kOptionWritingEnd, writing_end);

    const uint32_t pairs = event.points != nullptr ? event.pair_count : 0;
    // Works on a copy, since both the gap filling and the recogniser write to the points. Each
    // pair takes two values; null points give zero pairs and an empty copy.
    points_.assign(event.points, event.points + 2 * static_cast<size_t>(pairs));
    const uint32_t n =
        fill_stroke_gaps(points_.data(), pairs, StrokePoint{stroke_end[0], stroke_end[1]},
                         StrokePoint{writing_end[0], writing_end[1]});
    // A list without points has no last pair to test.
    const bool ended = n > 0 && points_[2 * (n - 1)] == writing_end[0] &&
                       points_[2 * (n - 1) + 1] == writing_end[1];

    unsigned short* buffers[kResultCount];
    for (int i = 0; i < kResultCount; ++i) {
        // Old text is wiped so that a buffer the recogniser leaves untouched reads as an empty
        // text, which the loops below skip.
        std::memset(results_[i], 0, kClearedResultBytes);
        buffers[i] = results_[i];
    }
    const bool landscape = env.system_config != nullptr &&
                           env.system_config->get_orientation() == kLandscapeOrientation;
    int orientation = landscape ? kModeLandscape : kModePortrait;
    engine->set_option(kOptionOrientation, &orientation);

    unsigned int found = 0;
    // The recogniser takes the points as signed values and clears them after reading.
    if (engine->recog_exec(reinterpret_cast<short*>(points_.data()), 2 * n, buffers, found) != 0) {
        const ILanguageConfig* language = env.get_current_language();
        env.set_changed(kChangedWarning);
        env.set_error(kErrorRecognise, engine->get_error_code(), error_text::kRecogniseWarn,
                      language != nullptr ? language->get_id() : std::string());
    }
    if (!ended) return false;

    // The previous writing is confirmed and learnt before its list gives way to the new results.
    // Those are still in results_, which this call does not touch.
    finish_results();
    // The recogniser's count is capped, as there are only kResultCount buffers to read.
    const int results = static_cast<int>(std::min<unsigned int>(found, kResultCount));
    u16string texts[kResultCount];
    for (int i = 0; i < results; ++i) texts[i] = result_text(i);
    // Words the dictionary also offers come first.
    if (env.main_candidates != nullptr) {
        // The outer loop runs over the candidates, so their order wins. With results A, B, C and
        // candidates C, A, the list starts C, A; without conversion the next loop adds only B,
        // because add_unique skips the other two.
        for (int c = 0; c < kCandidatesCompared; ++c) {
            const CandidateItem* item = env.main_candidates->get_candidate(c);
            if (item == nullptr) break;
            for (int i = 0; i < results; ++i) {
                if (!texts[i].empty() && item->get_text() == texts[i]) {
                    list_.add_unique(item->get_text());
                    break;
                }
            }
        }
    }
    DictionaryEngine* main = main_dictionary(env);
    // The dictionary converts only if traditional text is wanted, the recogniser did not accept
    // that option and a main dictionary exists. One result may then add several forms to the list.
    const bool convert =
        bool_setting(env, kSettingTraditional) && engine_converts_ == 0 && main != nullptr;
    for (int i = 0; i < results; ++i) {
        if (texts[i].empty()) continue;
        // A result without a traditional form is kept as it came.
        if (convert && main->simp_to_trad(texts[i]) > 0 && main->get_traditional_count() > 0) {
            for (uint32_t f = 0; f < main->get_traditional_count(); ++f) {
                const u16string form = main->get_traditional_form(f);
                if (!form.empty()) list_.add_unique(form);
            }
        } else {
            list_.add_unique(texts[i]);
        }
    }
    // The first item becomes active before set_word_holders and commit_active run, since both work
    // from the active item.
    if (list_.get_size() > 0) list_.set_active_index(0);
    list_state_ = kResultsListed;
    env.handwriting_filters = &list_;
    env.set_changed(kChangedFilters);
    set_word_holders();
    commit_active();
    env.set_event_consumed();
    return true;
}

// Closes the current list, whatever it holds. The active item is confirmed and learnt only if the
// engine is ready and its text is not empty; the list is emptied in every case. Symbols are listed
// without an active item, so they are not learnt here.
void HandwriteProcessor::finish_results() {
    Environment& env = *environment_;
    keyvane::IExternalEngine* engine = recogniser();
    const FilterItem* active = list_.get_active_item();
    if (engine != nullptr && engine->is_ready() && active != nullptr &&
        !active->get_text().empty()) {
        // Copied because the text is passed to several calls before the list is cleared.
        const u16string text = active->get_text();
        engine->confirm_recog_result(text);
        if (DictionaryEngine* main = main_dictionary(env)) {
            // The priority is adjusted whether or not the word is known; add_word runs only for a
            // word the dictionary lacks, so existing words are not added twice.
            main->adjust_word_priority(text, 0, 0, 0, 0);
            if (!main->word_exists(text)) {
                main->add_word(text, u16string(), kLearntTag, kLearntPriority, false);
            }
        }
    }
    list_.clear();
    list_state_ = kNoList;
    env.set_changed(kChangedFilters);
}

// Command 3 finishes the list and command 1 picks an item; other commands are ignored. Picking a
// result replaces text already committed, while picking a symbol simply adds it.
bool HandwriteProcessor::choose(const FilterEvent& event) {
    Environment& env = *environment_;
    if (event.list_kind != FilterList::kHandwriting) return false;
    if (event.command == 3) {
        finish_results();
        return true;
    }
    if (event.command != 1) return false;
    // Only an item of this list can stand for the committed text.
    const FilterItem* item = event.item;
    const bool listed = item != nullptr && item->get_owner() == &list_;
    if (list_state_ == kResultsListed && listed) {
        const FilterItem* committed = list_.get_active_item();
        // Measured before the active item changes, because it is the old text that must go. A
        // committed text of two units queues two delete keys, and commit_active then adds the new
        // text after them.
        const size_t length = committed != nullptr ? committed->get_text().size() : 0;
        if (env.commit_list != nullptr) {
            for (size_t i = 0; i < length; ++i) env.commit_list->add_key(kKeyDeleteBefore);
        }
        list_.set_active_item(item);
        env.set_changed(kChangedFilterActive | kChangedCommit);
        set_word_holders();
        commit_active();
        env.set_event_consumed();
    } else if (list_state_ == kSymbolsListed && listed) {
        // Symbols take no part in prediction, so the word cursors are emptied. The symbol list
        // itself stays and another symbol can be picked from it.
        reset_holders();
        env.set_changed(kChangedCommit);
        if (env.commit_list != nullptr) env.commit_list->add_text(item->get_text(), kCommitSymbol);
    }
    return true;
}

// Puts the surface's symbols in place of the results after a candidate is confirmed. A second
// confirmation finds them already listed and changes nothing, and a candidate that is itself a
// symbol does not bring them up.
bool HandwriteProcessor::show_symbols(const CandidateEvent& event) {
    Environment& env = *environment_;
    if (list_state_ == kSymbolsListed) return false;
    if (event.item != nullptr && event.item->get_source() == kSourceSymbol) return false;
    finish_results();
    if (env.current_surface != nullptr) {
        for (const u16string& symbol : env.current_surface->get_const_symbols()) {
            list_.add_unique(symbol);
        }
    }
    // With nothing active, a later finish_results clears the symbols without confirming or
    // learning one of them.
    list_.clear_active();
    list_state_ = kSymbolsListed;
    env.set_changed(kChangedFilters);
    return true;
}

// Switching on takes effect only if the setting allows it and the recogniser is ready or can be
// started now; otherwise handwrite_mask keeps its value. Switching off always works and finishes
// an open list first.
void HandwriteProcessor::set_mask(bool on) {
    Environment& env = *environment_;
    if (on) {
        if (bool_setting(env, kSettingMaskAllowed)) {
            keyvane::IExternalEngine* engine = recogniser();
            if (engine == nullptr) return;
            if (!engine->is_ready()) initialise();
            if (engine->is_ready()) env.handwrite_mask = 1;
        }
    } else {
        if (list_.get_size() > 0) finish_results();
        env.handwrite_mask = 0;
    }
    // Asked after the mask value is settled, so the surface judges its operations by the new
    // state. The flag goes out only if it reports a change.
    if (env.current_surface != nullptr && env.current_surface->update_supported_operation(&env)) {
        env.set_changed(kChangedSupportedOperations);
    }
}

// Adds the active text under the recognised-word kind. With no active item neither the commit list
// nor the change flag is touched.
void HandwriteProcessor::commit_active() {
    Environment& env = *environment_;
    const FilterItem* active = list_.get_active_item();
    if (active == nullptr) return;
    env.set_changed(kChangedCommit);
    if (env.commit_list != nullptr)
        env.commit_list->add_text(active->get_text(), kCommitRecognised);
}

// Offers words that may follow the active result. If there is no active item, no main dictionary
// or the setting is off, all cursors are reset so that no older predictions remain.
void HandwriteProcessor::set_word_holders() {
    Environment& env = *environment_;
    const FilterItem* active = list_.get_active_item();
    DictionaryEngine* main = main_dictionary(env);
    const bool next_words =
        env.settings != nullptr &&
        env.settings->get_bool_setting(kSettingNextWord, kNextWordCategory,
                                       env.get_language_category(kNextWordCategory));
    if (active == nullptr || main == nullptr || !next_words) {
        reset_holders();
        return;
    }
    const u16string text = active->get_text();
    // The prediction is built from this single word, and the end is taken from the same dictionary
    // so that the two cursors form one range. The result cursors both point at hook_, which leaves
    // their range empty.
    env.next_word_cursor = main->predict_from_words(&text, 1);
    env.next_word_end = main->end();
    env.result_cursor = &hook_;
    env.result_end = &hook_;
}

// Makes both ranges empty by giving start and end the same address, that of hook_. The cursors are
// never null, and they stop pointing into a dictionary.
void HandwriteProcessor::reset_holders() {
    Environment& env = *environment_;
    env.result_cursor = &hook_;
    env.result_end = &hook_;
    env.next_word_cursor = &hook_;
    env.next_word_end = &hook_;
}
