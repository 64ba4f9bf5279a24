// A real core over the real script host: one installed language whose script lists the surfaces
// a test names, each surface a script of its own, shown through the whole pipeline as the host
// would show them. A surface named in the list but given no script fails to load.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/change_flags.h"
#include "core/driver/driver.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/file_cache.h"
#include "core/pipeline/event_pipeline.h"
#include "core/script_api/i_surface.h"
#include "interfaces/os.h"
#include "script/lua_script_host.h"
#include "script/script_storage.h"
#include "support/core_fakes/host_fakes.h"
#include "support/core_fakes/inert_processor.h"

class LanguageStorage : public ScriptStorage {
public:
    std::vector<std::string> languages;
    // Whole files the host loads itself, by name.
    std::map<std::string, std::string> loaded;
    std::vector<std::string> released;

    int load_file(const std::string& name, char** data) override {
        auto it = loaded.find(name);
        if (it == loaded.end()) return -1;
        *data = &it->second[0];
        return static_cast<int>(it->second.size());
    }
    void release_file(const std::string& name) override { released.push_back(name); }

    int get_installed_language_ids(std::string* ids, unsigned int max) override {
        const int count = static_cast<int>(languages.size());
        if (count >= 1 && static_cast<unsigned int>(count) <= max) {
            for (int i = 0; i < count; ++i) ids[i] = languages[static_cast<size_t>(i)];
        }
        return count;
    }
};

// Settings whose panels the host may switch off.
class PanelSettings : public FakeSettings {
public:
    std::set<std::string> disabled;

    bool symbol_enabled(const std::string& id) override { return disabled.count(id) == 0; }
};

class QuietOS : public keyvane::IOS {
public:
    int start_timer(void*, unsigned int, int) override { return 1; }
    void kill_timer(int) override {}
    unsigned long get_tick_count() override { return 0; }
    int get_resource_usage(ResouceUsage&) override { return 0; }
};

// One entry of the language's surface list; a surface script is written for it unless broken.
struct SurfaceSpec {
    std::string id;
    int type;
    int subtype = 0;
    int layout = 0;
    int support_mode = 0;
    bool broken = false;
    std::string fields = "";  // more fields of the surface script
    int script_subtype = -1;  // the subtype the script gives, when it differs from the entry's
};

struct SurfaceFixture {
    SurfaceFixture() {
        host = new LuaScriptHost(&env);
        env.script_host = host;
        env.editor_context->set_editor(&editor);
        pipeline = std::make_unique<EventPipeline>(&env);
        driver = std::make_unique<Driver>(pipeline.get(), &env);
    }
    ~SurfaceFixture() {
        driver.reset();
        pipeline.reset();
        env.file_cache->close_all();
    }

    // Installs the language "lang" with these surfaces; language_fields go into its script.
    void language(const std::vector<SurfaceSpec>& surfaces,
                  const std::string& language_fields = "") {
        std::string list;
        for (const SurfaceSpec& s : surfaces) {
            list += "{ surface_id = \"" + s.id + "\", surface_type = " + std::to_string(s.type) +
                    ", surface_subtype = " + std::to_string(s.subtype) +
                    ", surface_layout = " + std::to_string(s.layout) +
                    ", support_mode = " + std::to_string(s.support_mode) +
                    ", surface_display_name = \"" + s.id + " tab\" },\n";
            if (s.broken) continue;
            storage.add_file(
                s.id, "return { surface_type = " + std::to_string(s.type) + ", surface_subtype = " +
                          std::to_string(s.script_subtype >= 0 ? s.script_subtype : s.subtype) +
                          ", surface_layout = " + std::to_string(s.layout) + ", " + s.fields +
                          " }");
        }
        storage.add_file("lang",
                         "return { short_name = \"L\", support_keyboard = { 1, 2 }, "
                         "support_mode = 3, categories = { [1] = \"lang_sub\", "
                         "[9] = \"lang_layout\" }, surfaces = {\n" +
                             list + "}, " + language_fields + " }");
        storage.languages = {"lang"};
    }

    // Starts the core and the input, then shows the input view, as the host does when an editor
    // gets the focus.
    void start(int input_type = 0, bool with_view = true) {
        InitEvent init(&settings, &storage, &system_config, &os);
        post(init);
        editor.input_type = input_type;
        StartInputEvent input(&editor);
        start_result = post(input);
        env.input_started = 1;
        if (!with_view) return;
        StartInputViewEvent view(&editor);
        start_result = post(view);
    }
    // Each post is one operation of the host: flags and error record start afresh.
    // A language without dictionary files leaves a warning of the dictionary processor at every
    // start; tests that watch the start's own record go without it.
    void without_dictionaries() {
        pipeline->install_processor(new InertProcessor<kDictionaryProcessor>(&env));
    }
    int post(IEvent& event) {
        env.reset_for_operation();
        return pipeline->post_event(event);
    }
    int switch_to(const std::string& id) {
        SurfaceEvent event(SurfaceEvent::kSwitchToNamed, 0, 0, 0, 0, id);
        return post(event);
    }
    int request(int kind, int flag, int type, int subtype = 0, int layout = 0) {
        SurfaceEvent event(kind, flag, type, subtype, layout, "");
        return post(event);
    }
    int go_back() { return request(1, 1, 0); }

    std::string current_id() const {
        return env.current_surface != nullptr ? env.current_surface->get_surface_id() : "-";
    }
    std::string keyboard_id() const {
        return env.keyboard_surface != nullptr ? env.keyboard_surface->get_surface_id() : "-";
    }
    const ErrorRecord& error() const { return *env.error_record; }

    int start_result = 0;
    LanguageStorage storage;
    PanelSettings settings;
    FakeSystemConfig system_config;
    QuietOS os;
    FakeEditor editor;
    Environment env;
    LuaScriptHost* host;  // the environment deletes it
    std::unique_ptr<EventPipeline> pipeline;
    std::unique_ptr<Driver> driver;
};
