/*
 * Runs Lua key handlers against a script host and pipeline and turns their effects into text a
 * test can compare. show() writes a small surface script into storage, loads it and makes it
 * current. click() empties the two records, posted and log, then fires the key, so both describe
 * the last click alone. value() builds on these two and hands its answer back through a Lua
 * global, which eval() reads from the same interpreter. Surfaces belong to the fixture while the
 * host belongs to the environment, so the destructor drops the surfaces first.
 */
#include "script/bindings/binding_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "core/candidate_item.h"
#include "core/editor_context.h"
#include "core/events/core_events.h"
#include "core/events/script_events.h"
#include "core/file_cache.h"
#include "core/filter_list.h"
#include "core/key_id_registry.h"
#include "core/operations/operations.h"
#include "core/pipeline/processor.h"
#include "core/text_conversions.h"

namespace {

// Stands for the event source: writes down the current event of every first round.
class EventLog : public IProcessor {
public:
    // Borrows the list it writes to. The fixture declares posted after pipeline, so posted is
    // destroyed first and no event may be processed after that.
    EventLog(Environment* environment, std::vector<std::string>* out)
        : IProcessor(environment, 0), out_(out) {}

    int get_type() const override { return kEventSourceProcessor; }
    bool process() override {
        const IEvent* event = environment_->get_current_event();
        if (event != nullptr && event->get_type() != RecircleEvent::type()) {
            out_->push_back(describe_event(*environment_, *event));
        }
        return false;
    }
    void notify(int, void*) override {}

private:
    std::vector<std::string>* out_;
};

// Ids up to 0xFFFF, negative ones included, come out in decimal, larger ones in hex: 97 gives "97"
// and 0x10061 gives "0x10061". The longest hex form takes 11 bytes with its terminator, so the
// buffer is large enough.
std::string key_text(int id) {
    if (id <= 0xFFFF) return std::to_string(id);
    char text[16];
    std::snprintf(text, sizeof(text), "0x%X", static_cast<unsigned>(id));
    return text;
}

// The quotes keep an empty text, written as "", apart from a missing item, written as a bare dash.
// Quotes inside the text are not escaped.
std::string text_of(const u16string& text) {
    return "\"" + u16string_to_utf8(text) + "\"";
}

}  // namespace

// Expects parameters named id, category and language in the calling method. A read of id 7 in
// category 1 for "zh" is logged as "get_bool 7 1 zh"; for writes the value is not part of the
// entry.
#define SETTING_LOG(kind)                                                         \
    category_calls.push_back(std::string(kind) + " " + std::to_string(id) + " " + \
                             std::to_string(category) + " " + language)

// Logs the category form, then reads by id alone, so a test finds the value it put in bools
// whatever the category. The string read does the same.
bool LoggingSettings::get_bool_setting(int id, int category, const std::string& language) {
    SETTING_LOG("get_bool");
    return FakeSettings::get_bool_setting(id);
}
// Unlike the bool and string reads, this one passes category and language on to the base class.
int LoggingSettings::get_int_setting(int id, int category, const std::string& language) {
    SETTING_LOG("get_int");
    return FakeSettings::get_int_setting(id, category, language);
}
std::string LoggingSettings::get_string_setting(int id, int category, const std::string& language) {
    SETTING_LOG("get_string");
    return FakeSettings::get_string_setting(id);
}
void LoggingSettings::set_bool_setting(int id, int category, const std::string& language,
                                       bool value) {
    SETTING_LOG("set_bool");
    FakeSettings::set_bool_setting(id, category, language, value);
}
void LoggingSettings::set_int_setting(int id, int category, const std::string& language,
                                      int value) {
    SETTING_LOG("set_int");
    FakeSettings::set_int_setting(id, category, language, value);
}
void LoggingSettings::set_string_setting(int id, int category, const std::string& language,
                                         const std::string& value) {
    SETTING_LOG("set_string");
    FakeSettings::set_string_setting(id, category, language, value);
}

#undef SETTING_LOG

// The type is compared before each static_cast, so a payload is read only through its own class. A
// type without a branch yields just its name.
std::string describe_event(const Environment& env, const IEvent& event) {
    const char* type = event.get_type();
    std::string text = type;
    if (type == KeyEvent::type()) {
        const auto& key = static_cast<const KeyEvent&>(event);
        text += " " + key_text(key.key_id);
        // A key id 0x10061 with code 97 adds " 0x10061 97"; if both were 97 the text would be " 97
        // =id".
        text += key.code == key.key_id ? " =id" : " " + key_text(key.code);
        text += " " + std::to_string(key.shift) + " " + std::to_string(key.key_group);
    } else if (type == CandidateEvent::type()) {
        const auto& candidate = static_cast<const CandidateEvent&>(event);
        text += " " + std::to_string(candidate.action) + " " + std::to_string(candidate.index);
        text += candidate.item != nullptr ? " " + text_of(candidate.item->get_text()) : " -";
    } else if (type == FilterEvent::type()) {
        const auto& filter = static_cast<const FilterEvent&>(event);
        text += " " + std::to_string(filter.list_kind) + " " + std::to_string(filter.command);
        text += filter.item != nullptr ? " " + text_of(filter.item->get_text()) : " -";
    } else if (type == SurfaceEvent::type()) {
        const auto& surface = static_cast<const SurfaceEvent&>(event);
        for (int value :
             {surface.kind, surface.flag, surface.surface_type, surface.subtype, surface.layout}) {
            text += " " + std::to_string(value);
        }
        text += " \"" + surface.surface_id + "\"";
    } else if (type == TriStatusEvent::type()) {
        const auto& status = static_cast<const TriStatusEvent&>(event);
        text += " " + std::to_string(status.index) + " " + std::to_string(status.value);
    } else if (type == SettingsChangedEvent::type()) {
        text += " " + std::to_string(static_cast<const SettingsChangedEvent&>(event).setting_id);
    } else if (type == ChangeFocusEvent::type()) {
        text += " " + std::to_string(static_cast<const ChangeFocusEvent&>(event).focus);
    } else if (type == TransactionEvent::type()) {
        text += " " + std::to_string(static_cast<const TransactionEvent&>(event).command);
    } else if (type == InputStringEvent::type()) {
        text += " " + text_of(static_cast<const InputStringEvent&>(event).text);
    } else if (type == SmartSymbolEvent::type()) {
        text += " " + key_text(static_cast<const SmartSymbolEvent&>(event).key_id);
    } else if (type == WordFilterEvent::type()) {
        text += " " + std::to_string(static_cast<const WordFilterEvent&>(event).filter);
    } else if (type == HandwriteMaskEvent::type()) {
        text += " " + std::to_string(static_cast<const HandwriteMaskEvent&>(event).act);
    } else if (type == UserwordEvent::type()) {
        text += " " + std::to_string(static_cast<const UserwordEvent&>(event).command);
    } else if (type == PopupSurfaceEvent::type()) {
        const ISurface* surface = static_cast<const PopupSurfaceEvent&>(event).surface;
        text += surface != nullptr ? " \"" + surface->get_surface_id() + "\"" : " -";
    } else if (type == AddCandidateEvent::type()) {
        // These strings are read from the environment and not from the event, so the text is right
        // only while the environment still holds the strings of this event.
        for (const u16string& added : env.added_candidates) text += " " + text_of(added);
    }
    return text;
}

// The order matters: the pipeline publishes its own tri-status processor while it is built, so the
// fake can replace it only afterwards. The log is installed before InitEvent is posted, and the
// interpreter is checked once that event has gone through.
BindingFixture::BindingFixture() {
    host = new LuaScriptHost(&env);
    env.script_host = host;
    env.editor_context->set_editor(&editor);
    pipeline = std::make_unique<EventPipeline>(&env);
    // In the place the pipeline's own tri-status processor published.
    env.tri_status = &tri_status;
    pipeline->install_processor(new EventLog(&env, &posted));
    InitEvent init(&settings, &storage, &system_config, &os);
    pipeline->post_event(init);
    EXPECT_NE(host->get_state(), nullptr);
    // Drops what initialisation posted, so a test starts with an empty record.
    posted.clear();
}

BindingFixture::~BindingFixture() {
    // The environment's pointers into surfaces are reset before the surfaces are deleted, so none
    // is left dangling while the rest is torn down.
    env.current_surface = nullptr;
    env.keyboard_surface = nullptr;
    surfaces.clear();
    env.file_cache->close_all();
}

ScriptSurface* BindingFixture::show(const std::string& body, const std::string& extra_fields) {
    // The counter gives each script a name of its own, starting with binding_surface_1, so a new
    // body does not replace an earlier script in storage.
    const std::string name = "binding_surface_" + std::to_string(++surface_count);
    // extra_fields is pasted right before softkeys and so must end with a comma, as in
    // "handwrite_mask = true,". The newline after body keeps a trailing Lua comment there from
    // swallowing the end.
    storage.add_file(name, "return { " + extra_fields +
                               " softkeys = { k = { main_title = \"k\", "
                               "on_click = function(key)\n" +
                               body + "\nend } } }");
    // A popup shown over the last surface goes when the next one comes.
    delete env.popup_surface;
    env.popup_surface = nullptr;
    env.surface_under_popup = nullptr;
    // Earlier surfaces stay in the list until the destructor runs, so a pointer from a previous
    // show() remains valid.
    surfaces.emplace_back(static_cast<ScriptSurface*>(host->load_surface(name)));
    EXPECT_NE(surfaces.back(), nullptr) << name;
    env.current_surface = surfaces.back().get();
    return surfaces.back().get();
}

// Needs a surface made by show() as the current one. The captured lines are joined without a
// separator.
std::string BindingFixture::click(int modifiers) {
    posted.clear();
    log.clear();
    auto* surface = static_cast<ScriptSurface*>(env.current_surface);
    SoftKeyOperation operation(surface->get_key(surface->get_key_id("k")), 0, modifiers);
    host->fire_softkey(operation);
    std::string text;
    for (const platform::LogLine& line : log.lines()) text += line.text;
    return text;
}

// Builds a new surface on every call; to click the same one twice, call show() once and then
// click().
std::string BindingFixture::run(const std::string& body, int modifiers) {
    show(body);
    return click(modifiers);
}

std::string BindingFixture::value(const std::string& expression) {
    // select('#') counts the values because a trailing nil would be lost from the table's length.
    // tostring is needed since table.concat refuses nil and booleans: "false, nil" gives
    // "false|nil", while a call that returns nothing gives "none".
    const std::string log_text =
        run("local function pack(...) return select('#', ...), {...} end\n"
            "local n, v = pack(" +
            expression +
            ")\n"
            "local out = {} for i = 1, n do out[i] = tostring(v[i]) end\n"
            "result = n == 0 and 'none' or table.concat(out, '|')");
    // The global result outlives a click, so a failing handler would leave the previous answer in
    // place. The check for an empty log makes that visible.
    EXPECT_EQ(log_text, "") << expression;
    return eval("return result");
}

std::string BindingFixture::eval(const std::string& chunk) {
    return script_eval(host->get_state(), chunk);
}
