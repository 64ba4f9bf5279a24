// What each binding posts, seen by a recording processor of a real pipeline while a surface
// script's key handler runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/events/core_events.h"
#include "core/filter_list.h"
#include "core/input_history.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "script/bindings/binding_fixture.h"
#include "support/core_fakes/script_fakes.h"

namespace {

using RowSetup = std::function<void(BindingFixture&)>;

void add_part(PendingInput& pending, uint32_t kind, uint32_t code = 'a') {
    InputRecord record;
    record.code = code;
    pending.append_record(record, kind);
}

// Three candidates, "one" "two" "three", on one page.
void three_candidates(BindingFixture& f) {
    for (const char* text : {"one", "two", "three"}) {
        f.env.main_candidates->add_item(u16(text), 100, f.env.main_candidates->get_item_count());
    }
}

struct EventRow {
    const char* script;
    std::vector<std::string> posted;
    RowSetup setup = nullptr;
    const char* surface_fields = "";
};

TEST(BindingEventsTest, EachCallPostsItsEventOrNothing) {
    FilterList primary(FilterList::kSpellings, nullptr);
    primary.add_unique(u16("p1"));
    FilterList handwriting(FilterList::kHandwriting, nullptr);
    handwriting.add_unique(u16("h1"));
    FakeSurface keyboard;
    keyboard.surface_id = "letters";

    const RowSetup held_statuses = [](BindingFixture& f) {
        f.tri_status.explicit_status = 2;
        f.tri_status.statuses[0] = 2;
        f.tri_status.statuses[2] = 2;
        f.env.pending_input->set_cache_input(1);
    };
    const std::vector<EventRow> rows = {
        // Input, each followed by the tri-status re-check where the binding does one.
        {"inkwarden.input_multi('abc', nil, true)", {"KeyEvent 0x10002 =id 1 50"}},
        {"inkwarden.input_precise('a', 'qs', '', true)",
         {"KeyEvent 0x10002 97 1 97", "TriStatusEvent 0 6", "TriStatusEvent 0 6",
          "TriStatusEvent 2 6"},
         held_statuses},
        {"inkwarden.input_precise('', 'qs', '', true)", {}, held_statuses},
        {"inkwarden.input_keycode(0x20008)", {"KeyEvent 0x20008 =id 0 0"}, held_statuses},
        {"inkwarden.input_keycode(0x2008D)", {"KeyEvent 0x2008D =id 0 0"}},
        {"inkwarden.input_keycode(65)", {}},
        {"inkwarden.input_smart_symbol('@')",
         {"SmartSymbolEvent 0x10001", "TriStatusEvent 2 6"},
         [](BindingFixture& f) { f.tri_status.statuses[2] = 2; }},
        {"inkwarden.input_string('hi')", {"InputStringEvent \"hi\""}},
        {"inkwarden.delete_commit()", {"DeleteCommitEvent"}},
        // Pending input.
        {"inkwarden.pending_input.delete_stroke()", {"DeleteStrokeEvent"}},
        {"inkwarden.pending_input.delete_character()",
         {"DeleteCharacterEvent", "TriStatusEvent 0 6"},
         [](BindingFixture& f) { f.tri_status.explicit_status = 2; }},
        {"inkwarden.pending_input.delete_range()", {"DeleteRangeEvent"}},
        {"inkwarden.pending_input.cancel_confirm()", {}},
        {"inkwarden.pending_input.cancel_confirm()",
         {"CancelConfirmEvent"},
         [](BindingFixture& f) { add_part(*f.env.pending_input, PendingPart::kSelected); }},
        {"inkwarden.pending_input.commit_input()", {}, held_statuses},
        {"inkwarden.pending_input.commit_input()",
         {"CommitInputEvent"},
         [](BindingFixture& f) { add_part(*f.env.pending_input, PendingPart::kComposing); }},
        {"inkwarden.pending_input.set_word_filter(3)", {"WordFilterEvent 3"}},
        {"inkwarden.pending_input.finish_composing()", {"FinishComposingEvent"}},
        {"inkwarden.pending_input.cancel_resolve()",
         {},
         [](BindingFixture& f) { add_part(*f.env.pending_input, PendingPart::kComposing); }},
        {"inkwarden.pending_input.cancel_resolve()",
         {"CancelResolveEvent"},
         [](BindingFixture& f) {
             add_part(*f.env.pending_input, PendingPart::kComposing, 0x10003);
             f.env.pending_input->resolve_all();
         }},
        // Candidates.
        {"inkwarden.candidates.clear()", {"CandidateEvent 3 -1 -"}},
        {"inkwarden.candidates.set_default_index(2)", {"CandidateEvent 2 1 -"}, three_candidates},
        {"inkwarden.candidates.page_up()", {}, three_candidates},
        {"inkwarden.candidates.page_down()", {}, three_candidates},
        {"inkwarden.candidates.page_down()",
         {"CandidateEvent 5 -1 -"},
         [](BindingFixture& f) {
             three_candidates(f);
             f.env.main_candidates->page_table() = {1, 2};
         }},
        {"inkwarden.candidates.page_up()",
         {"CandidateEvent 4 -1 -"},
         [](BindingFixture& f) {
             three_candidates(f);
             f.env.main_candidates->page_table() = {1, 2};
             f.env.main_candidates->set_page(1);
         }},
        {"inkwarden.candidates.add_page_info(2)", {"CandidateEvent 6 1 \"two\""}, three_candidates},
        {"inkwarden.candidates.add_page_info(0)", {}, three_candidates},
        {"inkwarden.candidates.add_page_info(4)", {}, three_candidates},
        {"inkwarden.candidates.confirm_item(1)", {"CandidateEvent 1 0 \"one\""}, three_candidates},
        {"inkwarden.candidates.confirm_item(0)", {}, three_candidates},
        {"inkwarden.candidates.confirm_item(4)", {}, three_candidates},
        {"inkwarden.candidates.add_items_to_end({'a', 'b', true})",
         {"AddCandidateEvent \"a\" \"b\""}},
        {"inkwarden.candidates.add_items_to_front({7})", {"AddCandidateEvent \"7\""}},
        {"inkwarden.candidates.add_items_to_front('a')", {}},
        // Filters, focus, tri-status.
        {"inkwarden.filter_list.clear()", {}},
        {"inkwarden.filter_list.clear()",
         {"FilterEvent 2 3 -"},
         [&](BindingFixture& f) { f.env.spelling_filters = &primary; }},
        {"inkwarden.filter_list.clear()",
         {"FilterEvent 4 3 -"},
         [&](BindingFixture& f) {
             f.env.spelling_filters = &primary;
             f.env.handwriting_filters = &handwriting;
         }},
        {"inkwarden.filter_list.set_active_index(1)",
         {"FilterEvent 2 1 \"p1\""},
         [&](BindingFixture& f) { f.env.spelling_filters = &primary; }},
        {"inkwarden.filter_list.set_active_index(2)",
         {"FilterEvent 2 1 -"},
         [&](BindingFixture& f) { f.env.spelling_filters = &primary; }},
        {"inkwarden.filter_list.cancel_correct()", {"FilterEvent 3 1 -"}},
        {"inkwarden.current_focus.set_current_focus(2)", {"ChangeFocusEvent 2"}},
        {"inkwarden.tri_status.set_tri_status(1, 2)", {"TriStatusEvent 1 2"}},
        // Surfaces and languages.
        {"inkwarden.change_surface_by_type(3)", {"SurfaceEvent 2 0 3 0 0 \"\""}},
        {"inkwarden.change_surface_by_id('sym')", {"SurfaceEvent 5 0 0 0 0 \"sym\""}},
        {"inkwarden.back_to_previous()", {"SurfaceEvent 1 1 0 0 0 \"\""}},
        {"inkwarden.back_to_previous()", {}, nullptr, "surface_type = 5,"},
        {"inkwarden.back_to_keyboard()", {}},
        {"inkwarden.back_to_keyboard()",
         {"SurfaceEvent 5 0 0 0 0 \"letters\""},
         [&](BindingFixture& f) { f.env.keyboard_surface = &keyboard; }},
        {"inkwarden.back_to_keyboard()",
         {},
         [&](BindingFixture& f) { f.env.keyboard_surface = &keyboard; },
         "surface_type = 1,"},
        {"inkwarden.change_surface_by_subtype(2)", {}},
        {"inkwarden.set_current_language('xx')", {}},
        {"inkwarden.popup_surface('x')", {}},
        {"inkwarden.popup_surface({ softkeys = { p = { main_title = 'p' } } })",
         {"PopupSurfaceEvent \"expand\""}},
        // Settings.
        {"inkwarden.set_setting_value(10, 'en')", {"SettingsChangedEvent 10"}},
        {"inkwarden.set_setting_value(7, true, 1, 'zh')", {"SettingsChangedEvent 7"}},
        {"inkwarden.set_setting_value(60, 5, 2)", {}},
        {"inkwarden.set_setting_value(39, true)", {}},
        // User words, transactions, handwriting, accessibility.
        {"inkwarden.userword_begin()", {"UserwordEvent 1"}},
        {"inkwarden.userword_end()", {"UserwordEvent 2"}},
        {"inkwarden.set_transaction(3)", {}},
        {"inkwarden.set_handwrite_mask(0)", {}},
        {"inkwarden.set_handwrite_mask(2)", {"HandwriteMaskEvent 2"}},
        {"inkwarden.set_accessibility_string('hi')", {}},
    };
    for (const EventRow& row : rows) {
        BindingFixture f;
        if (row.setup) row.setup(f);
        f.show(row.script, row.surface_fields);
        EXPECT_EQ(f.click(), "") << row.script;
        EXPECT_EQ(f.posted, row.posted) << row.script;
        EXPECT_TRUE(f.env.added_candidates.empty()) << row.script;
    }
}

TEST(BindingEventsTest, OtherKeyCodesAreCommittedAtOnce) {
    BindingFixture f;
    f.run("inkwarden.input_keycode(65)");
    EXPECT_TRUE(f.posted.empty());
    CommitList& commits = *f.env.commit_list;
    ASSERT_EQ(commits.get_count(), 1);
    ASSERT_EQ(commits.get_item(0)->get_type(), ICommitItem::kKey);
    EXPECT_EQ(static_cast<const ICommitKeyItem*>(commits.get_item(0))->get_key_code(), 65);
    EXPECT_NE(f.env.get_changed() & kChangedCommit, 0u);
    const ICommitItem* pushed = f.env.history->get_item(0);
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->get_type(), ICommitItem::kKey);
}

TEST(BindingEventsTest, ModifiersComeFromTheSoftKeyOperation) {
    BindingFixture f;
    f.show(
        "mods = tostring(inkwarden.is_shift_pressed()) .. tostring(inkwarden.is_ctrl_pressed()) "
        ".. tostring(inkwarden.is_alt_pressed()) .. tostring(inkwarden.is_func_pressed())");
    f.click(1 | 4);
    EXPECT_EQ(f.eval("return mods"), "truefalsetruefalse");
    f.click(2 | 8);
    EXPECT_EQ(f.eval("return mods"), "falsetruefalsetrue");
}

// The pop-up's on_load sees the surface under it; the pop-up becomes current with its titles
// loaded, and the next unrelated event takes it down again.
TEST(BindingEventsTest, PopupSurfaceBecomesCurrentOverTheKeyboard) {
    BindingFixture f;
    ScriptSurface* keyboard = f.show(
        "inkwarden.popup_surface({ surface_type = 7, softkeys = { p = { main_title = 'p' } },\n"
        "  on_load = function(parent) popup_parent = parent.marker end })",
        "marker = 'base',");
    f.env.change_flags = 0;
    EXPECT_EQ(f.click(), "");
    EXPECT_EQ(f.posted, std::vector<std::string>{"PopupSurfaceEvent \"expand\""});
    EXPECT_EQ(f.eval("return popup_parent"), "base");
    ASSERT_NE(f.env.popup_surface, nullptr);
    EXPECT_EQ(f.env.current_surface, f.env.popup_surface);
    EXPECT_EQ(f.env.surface_under_popup, keyboard);
    EXPECT_NE(f.env.get_changed() & kChangedPopup, 0u);
    const ISurface* popup = f.env.current_surface;
    EXPECT_EQ(popup->get_surface_id(), "expand");
    ASSERT_NE(popup->get_key(popup->get_key_id("p")), nullptr);
    EXPECT_EQ(popup->get_key(popup->get_key_id("p"))->get_title(ISoftKeyScript::kMainTitle),
              u16("p"));

    TimerEvent timer(1);
    f.pipeline->post_event(timer);
    EXPECT_EQ(f.env.current_surface, keyboard);
    EXPECT_EQ(f.env.popup_surface, nullptr);
}

// A pop-up whose on_load opens itself again ends at the interpreter's call depth, not in a crash.
TEST(BindingEventsTest, PopupThatReopensItselfStops) {
    BindingFixture f;
    ScriptSurface* keyboard = f.show(
        "t = { surface_type = 7, on_load = function() inkwarden.popup_surface(t) end }\n"
        "inkwarden.popup_surface(t)");
    f.click();
    EXPECT_NE(f.env.popup_surface, nullptr);
    EXPECT_EQ(f.env.current_surface, f.env.popup_surface);
    EXPECT_EQ(f.env.surface_under_popup, keyboard);
}

TEST(BindingEventsTest, DefaultKeyCountsFromOne) {
    BindingFixture f;
    ScriptSurface* surface = f.show("inkwarden.set_default_key(1)");
    f.click();
    EXPECT_EQ(surface->get_default_key_id(), 0);
    f.show("inkwarden.set_default_key(-0x7FFFFFFF - 1)");
    f.click();
    EXPECT_EQ(f.env.current_surface->get_default_key_id(), -1);
}

TEST(BindingEventsTest, UserwordModeBeginsAndEnds) {
    BindingFixture f;
    f.run("inkwarden.userword_begin()");
    EXPECT_EQ(f.env.userword_mode, 1);
    EXPECT_EQ(f.value("inkwarden.is_userword_mode()"), "true");
    f.env.commit_list->add_text(u16("brb"), 120);
    f.env.push_commits_to_history();
    f.run("inkwarden.userword_end()");
    EXPECT_EQ(f.env.userword_mode, 0);
    EXPECT_TRUE(f.env.history->get_userword_text().empty());
}

TEST(BindingEventsTest, AccessibilityTextIsSetWithoutRounds) {
    BindingFixture f;
    f.env.change_flags = 0;
    const size_t recorded = f.env.history->event_count();
    f.run("inkwarden.set_accessibility_string('read me')");
    EXPECT_EQ(f.env.accessibility_text, u16("read me"));
    EXPECT_NE(f.env.get_changed() & kChangedAccessibility, 0u);
    EXPECT_TRUE(f.posted.empty());
    EXPECT_EQ(f.env.history->event_count(), recorded);
}

TEST(BindingEventsTest, TransactionsOpenAndClose) {
    BindingFixture f;
    f.env.input_policy = 4;
    f.run("inkwarden.set_transaction(1)");
    EXPECT_EQ(f.env.transaction_open, 1);
    // With a surface shown and policy 4, the end reaches the processors.
    f.run("inkwarden.set_transaction(2)");
    EXPECT_EQ(f.env.transaction_open, 0);
    EXPECT_EQ(f.posted, std::vector<std::string>{"TransactionEvent 2"});
}

}  // namespace
