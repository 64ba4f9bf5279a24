// The surface processor over the real pipeline and script host: what is shown at the start of
// input, requests by type, id and back stack, and the failures they record.
#include "core/processors/surface_processor.h"

#include <gtest/gtest.h>

#include "core/events/core_events.h"
#include "surface_fixture.h"

namespace {

const SurfaceProcessor& processor_of(const SurfaceFixture& fx) {
    return *static_cast<const SurfaceProcessor*>(fx.pipeline->find_processor(kSurfaceProcessor));
}

std::string stack_of(const SurfaceFixture& fx) {
    std::string ids;
    for (const SurfaceHandle& handle : processor_of(fx).get_back_stack()) {
        if (!ids.empty()) ids += " ";
        ids += handle.has_surface() ? handle.get()->get_surface_id() : "-";
    }
    return ids;
}

TEST(SurfaceProcessorTest, KeyboardIsShownFromTheStartOfInput) {
    SurfaceFixture fx;
    fx.language({{"hard", 5}, {"qwerty", 1, 2, 0, 0, false, "statistic_alias = \"qw\""}},
                "statistic_alias = \"lang\"");
    fx.start(0, false);
    EXPECT_EQ(fx.current_id(), "hard");  // the input alone: the hardware keyboard's group
    EXPECT_EQ(fx.keyboard_id(), "hard");
    EXPECT_EQ(fx.env.statistic_alias, "lang");  // a surface without an alias
    StartInputViewEvent view(&fx.editor);
    fx.post(view);
    EXPECT_EQ(fx.current_id(), "qwerty");
    EXPECT_EQ(fx.keyboard_id(), "qwerty");
    EXPECT_NE(fx.env.get_changed() & kChangedSurface, 0u);
    EXPECT_EQ(fx.env.statistic_alias, "lang_qw");
    // Showing a keyboard writes its subtype back into the setting.
    EXPECT_EQ(fx.settings.get_int_setting(3, 1, "lang_sub"), 2);
}

TEST(SurfaceProcessorTest, FirstFailedKeyboardIsSilentOnlyAtTheStart) {
    SurfaceFixture fx;
    fx.language({{"missing", 5, 0, 0, 0, true}, {"hard", 5}});
    fx.without_dictionaries();
    fx.start(0, false);
    EXPECT_EQ(fx.current_id(), "hard");  // the fallback over the group still runs
    EXPECT_NE(fx.error().code, kErrorSurfaceWarn);
    EXPECT_EQ(fx.env.get_changed() & kChangedWarning, 0u);

    fx.request(2, 0, 5);
    EXPECT_EQ(fx.current_id(), "hard");
    EXPECT_EQ(fx.error().code, kErrorSurfaceWarn);
    EXPECT_EQ(fx.error().message, "Warn: surface load failed");
    EXPECT_EQ(fx.error().language_id, "lang");
    EXPECT_NE(fx.env.get_changed() & kChangedWarning, 0u);
}

TEST(SurfaceProcessorTest, TypeFourRequestIsServedFromTheKeyboardGroup) {
    SurfaceFixture fx;
    fx.language({{"qwerty", 1}, {"digits", 2}});
    fx.start();
    fx.switch_to("digits");
    ASSERT_EQ(fx.current_id(), "digits");
    fx.request(2, 0, 4);
    EXPECT_EQ(fx.current_id(), "qwerty");
    EXPECT_EQ(fx.error().code, 0);
}

TEST(SurfaceProcessorTest, EmptyGroupWarnsAndKeepsTheSurface) {
    SurfaceFixture fx;
    fx.language({{"qwerty", 1}, {"digits", 2}});
    fx.start();
    const ISurface* shown = fx.env.current_surface;
    EXPECT_EQ(fx.request(2, 0, 6), 1);
    EXPECT_EQ(fx.env.current_surface, shown);
    EXPECT_EQ(fx.error().code, kErrorSurfaceWarn);
    EXPECT_EQ(processor_of(fx).get_state(), SurfaceProcessor::kWanted);
    // A type outside the language's groups is an empty group too.
    fx.request(2, 0, 9);
    EXPECT_EQ(fx.env.current_surface, shown);
    EXPECT_EQ(fx.error().code, kErrorSurfaceWarn);
}

TEST(SurfaceProcessorTest, WithoutASurfaceFailuresAreErrors) {
    SurfaceFixture fx;
    fx.language({{"hard", 5, 0, 0, 0, true}, {"digits", 2, 0, 0, 0, true}});
    fx.start(0, false);
    EXPECT_EQ(fx.start_result, 0);  // the event is abandoned
    EXPECT_EQ(fx.current_id(), "-");
    EXPECT_EQ(fx.error().code, kErrorLoad);
    EXPECT_EQ(fx.error().message, "Error: load surface failed");
    EXPECT_NE(fx.env.get_changed() & kChangedError, 0u);

    EXPECT_EQ(fx.request(2, 0, 6), 0);
    EXPECT_EQ(fx.error().code, kErrorLoad);
    EXPECT_EQ(fx.error().message, "Error: surface load failed");
    EXPECT_NE(fx.env.get_changed() & kChangedError, 0u);
}

TEST(SurfaceProcessorTest, FirstPanelThatLoadsWins) {
    SurfaceFixture fx;
    fx.language(
        {{"qwerty", 1}, {"broken", 2, 0, 0, 0, true}, {"off", 2}, {"symbols", 2}, {"emoji", 2}});
    fx.settings.disabled = {"off"};
    fx.start();
    fx.request(2, 0, 2);
    EXPECT_EQ(fx.current_id(), "symbols");
    EXPECT_EQ(fx.error().code, kErrorSurfaceWarn);  // left by the broken one
    EXPECT_EQ(fx.storage.opens("off"), 0);
    EXPECT_EQ(fx.storage.opens("emoji"), 0);
}

struct StackStep {
    const char* action;  // a surface id to switch to, or "back"
    const char* current;
    const char* stack;
};

TEST(SurfaceProcessorTest, BackStackRules) {
    SurfaceFixture fx;
    fx.language({{"qwerty", 1}, {"digits", 2}, {"symbols", 2}, {"emoji", 4}, {"kaomoji", 4}});
    fx.start();
    const StackStep steps[] = {
        {"digits", "digits", "qwerty"},        // leaving a keyboard starts the stack afresh
        {"symbols", "symbols", "qwerty"},      // same type, not 4: nothing pushed
        {"emoji", "emoji", "qwerty symbols"},  // type 4 pushes the surface left
        {"kaomoji", "kaomoji", "qwerty symbols emoji"},  // even from another of type 4
        {"symbols", "symbols", "qwerty emoji kaomoji"},  // the older symbols entry goes
        {"back", "kaomoji", "qwerty emoji"},             // going back never pushes
        {"back", "emoji", "qwerty"},
        {"back", "qwerty", ""},
        {"back", "qwerty", ""},  // empty stack: loads by the target
        {"digits", "digits", "qwerty"},
        {"emoji", "emoji", "qwerty digits"},
        {"qwerty", "qwerty", "digits emoji"},
        {"digits", "digits", "qwerty"},  // leaving the keyboard clears the stack
    };
    for (const StackStep& step : steps) {
        if (std::string(step.action) == "back") {
            fx.go_back();
        } else {
            fx.switch_to(step.action);
        }
        EXPECT_EQ(fx.current_id(), step.current) << step.action;
        EXPECT_EQ(stack_of(fx), step.stack) << step.action << " -> " << step.current;
    }
}

TEST(SurfaceProcessorTest, EditorInputTypeOpensItsPanelOverTheKeyboard) {
    SurfaceFixture fx;
    fx.language({{"qwerty", 1, 0, 0, 1}, {"phone", 2, 0, 0, 2}});
    fx.start(2);
    EXPECT_EQ(fx.current_id(), "phone");
    EXPECT_EQ(fx.keyboard_id(), "qwerty");
    EXPECT_EQ(stack_of(fx), "qwerty");
    fx.go_back();
    EXPECT_EQ(fx.current_id(), "qwerty");
}

TEST(SurfaceProcessorTest, EmptyComposingPanelGivesWayToTheKeyboard) {
    SurfaceFixture fx;
    fx.language({{"qwerty", 1}, {"compose", 3}});
    fx.start();
    fx.switch_to("compose");
    EXPECT_EQ(fx.current_id(), "qwerty");
}

struct ConfigRow {
    int keyboard_script_subtype;  // the subtype the shown keyboard reports
    int subtype_setting;
    const char* shown;
    bool reloaded;
    int subtype_after;  // what setting 3 holds afterwards
};

TEST(SurfaceProcessorTest, ConfigurationCheckFollowsTheSubtypeSetting) {
    const ConfigRow rows[] = {
        {1, 1, "q1", false, 1},  // equal to the keyboard's: nothing happens
        {1, 2, "q2", true, 2},   // an entry of that subtype
        {1, 9, "q1", true, 1},   // none of it: the keyboard's own subtype again
        {5, 9, "q1", false, 5},  // neither: the keyboard's subtype written back, nothing loads
    };
    for (const ConfigRow& row : rows) {
        SurfaceFixture fx;
        SurfaceSpec q1{"q1", 1, 1};
        q1.script_subtype = row.keyboard_script_subtype;
        fx.language({q1, {"q2", 1, 2}});
        fx.start();
        ASSERT_EQ(fx.current_id(), "q1");
        const ISurface* before = fx.env.current_surface;
        fx.settings.set_int_setting(3, 1, "lang_sub", row.subtype_setting);
        ConfigChangedEvent change(1);
        fx.post(change);
        EXPECT_EQ(fx.current_id(), row.shown) << row.subtype_setting;
        EXPECT_EQ(fx.env.current_surface != before, row.reloaded) << row.subtype_setting;
        EXPECT_EQ(fx.settings.get_int_setting(3, 1, "lang_sub"), row.subtype_after);
    }
}

TEST(SurfaceProcessorTest, FinishingInputClearsTheSurfaces) {
    SurfaceFixture fx;
    fx.language({{"qwerty", 1}});
    fx.start();
    FinishInputViewEvent view;
    fx.post(view);
    EXPECT_EQ(fx.current_id(), "qwerty");  // the input itself goes on
    FinishInputEvent input;
    fx.post(input);
    EXPECT_EQ(fx.current_id(), "-");
    EXPECT_EQ(fx.keyboard_id(), "-");
}

}  // namespace
