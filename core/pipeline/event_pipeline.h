// The road of every event through the core: its pre-handler, then the processors in rounds until
// they settle. User-dictionary events take a second road over every background language.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/events/event.h"
#include "core/pipeline/processor.h"
#include "core/u16string.h"

class Environment;
class DictionaryEngine;
class ICharTraits;
class ILanguageConfig;
class ISurface;

class EventPipeline {
public:
    using Handler = bool (EventPipeline::*)(IEvent&, ProcessorList&);

    // One language on which user-dictionary events act. An owned dictionary was opened by the
    // pipeline for a language without input; the others belong to the dictionary processor.
    struct BackgroundEntry {
        DictionaryEngine* dictionary;
        ILanguageConfig* language;
        uint8_t owned;
    };

    explicit EventPipeline(Environment* environment);
    ~EventPipeline();
    EventPipeline(const EventPipeline&) = delete;
    EventPipeline& operator=(const EventPipeline&) = delete;

    // 1 processed; 0 ended by its pre-handler or abandoned by a failed processor.
    int post_event(IEvent& event);
    // One event without the transaction rule.
    int process_event(IEvent& event);
    bool run_user_dictionary_event(IEvent& event);
    bool breaks_transaction(IEvent& event);

    void rebuild_background_languages();
    void save_user_data();

    // The factory: a new processor of the type, or null for a type outside 0..21 or one that is
    // not built.
    IProcessor* create_processor(int type);
    // The first processor of the type in list order, or null.
    static IProcessor* find_processor(const ProcessorList& processors, int type);
    // 1 settled, 0 another round wanted, 2 a processor failed.
    static int dispatch_round(const ProcessorList& processors);

    IProcessor* find_processor(int type) const { return find_processor(processors_, type); }
    const ProcessorList& get_processors() const { return processors_; }
    const std::vector<BackgroundEntry>& get_background_languages() const {
        return background_languages_;
    }

    // Puts processor (owned from now on) in the place of its type, deleting the one there; how
    // tests watch the rounds.
    void install_processor(IProcessor* processor);

    // Handlers of event types whose classes live with their posters (the script bindings).
    void register_pre_handler(const char* type, Handler handler);
    void register_user_dictionary_handler(const char* type, Handler handler);

    // The priority of a word learned from a commit (learned) or added by the user.
    static int userword_priority(const ILanguageConfig* language, bool learned);

    // What the pre-handlers of the bindings' events do with their payloads.
    // The surface is owned by the environment until the pop-up is dismissed.
    void show_popup_surface(ISurface* surface);
    // 1 begins userword mode; 2 adds the collected text as a user word and ends it.
    void run_userword_command(int command);
    void set_accessibility_text(const u16string& text);

    // Checks the user-dictionary images of one language, appending each failed name and a space.
    bool check_language_user_files(const ILanguageConfig& language, std::string& failed_names);
    // Records a failed image check (warning, code 12 with the names) when names is not empty.
    void report_image_check_failures(const std::string& failed_names);

private:
    void register_pre_handlers();
    void register_user_dictionary_handlers();
    DictionaryEngine* find_published_dictionary(const std::string& language_id) const;
    // Closes the owned dictionaries (the entries stay, without them); unload also brings every
    // entry's language back to its script.
    void drop_background_languages(bool unload);
    static bool dismisses_popup(const IEvent& event);
    int run_event(IEvent& event);
    void record_in_history(const IEvent& event);

    bool on_init(IEvent& event, ProcessorList& processors);
    bool on_start_input(IEvent& event, ProcessorList& processors);
    bool on_finish_input(IEvent& event, ProcessorList& processors);
    bool on_popup_surface(IEvent& event, ProcessorList& processors);
    bool on_userword(IEvent& event, ProcessorList& processors);
    bool on_transaction(IEvent& event, ProcessorList& processors);
    bool on_delete_commit(IEvent& event, ProcessorList& processors);
    bool on_accessibility_string(IEvent& event, ProcessorList& processors);
    bool on_check_image(IEvent& event, ProcessorList& processors);
    bool on_learn_text(IEvent& event, ProcessorList& processors);
    bool on_add_shortcut(IEvent& event, ProcessorList& processors);
    bool on_delete_shortcut(IEvent& event, ProcessorList& processors);
    bool on_add_userword(IEvent& event, ProcessorList& processors);
    bool on_delete_userword(IEvent& event, ProcessorList& processors);
    bool on_adjust_word_priority(IEvent& event, ProcessorList& processors);
    bool on_import_userdata(IEvent& event, ProcessorList& processors);
    // Words of the user-dictionary handlers.
    static bool is_valid_userword(ICharTraits* traits, const u16string& text);
    static u16string make_userword_code(ICharTraits* traits, const u16string& text,
                                        const u16string& code);
    static bool add_userword_to_dictionary(ICharTraits* traits, DictionaryEngine* dictionary,
                                           const u16string& text, const u16string& code, int tag,
                                           int priority);
    static bool replace_userword(ICharTraits* traits, DictionaryEngine* dictionary,
                                 const u16string& word, const u16string& code, int index,
                                 int priority, int tag, bool keep);

    Environment* environment_;
    ProcessorList processors_;
    std::map<const char*, Handler> pre_handlers_;
    std::map<const char*, Handler> user_dictionary_handlers_;
    std::vector<BackgroundEntry> background_languages_;
};
