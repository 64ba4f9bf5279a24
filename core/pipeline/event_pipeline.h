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
class ILanguageConfig;
class ISurface;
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
    static bool dismisses_popup(const IEvent& event);
    int run_event(IEvent& event);
    void record_in_history(const IEvent& event);

    bool on_init(IEvent& event, ProcessorList& processors);
    bool on_start_input(IEvent& event, ProcessorList& processors);
    bool on_finish_input(IEvent& event, ProcessorList& processors);
    bool on_transaction(IEvent& event, ProcessorList& processors);
    bool on_delete_commit(IEvent& event, ProcessorList& processors);
    bool on_check_image(IEvent& event, ProcessorList& processors);

    Environment* environment_;
    ProcessorList processors_;
    std::map<const char*, Handler> pre_handlers_;
    std::map<const char*, Handler> user_dictionary_handlers_;
    std::vector<BackgroundEntry> background_languages_;
};
