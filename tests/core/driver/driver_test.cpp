#include "core/driver/driver.h"

#include <gtest/gtest.h>

#include "core/operations/operations.h"
#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/driver/core_holder.h"
#include "core/editor_context.h"
#include "core/events/core_events.h"
#include "core/input_history.h"
#include "core/pending_input.h"
#include "core/ranged_text.h"
#include "core/selection_tracker.h"
#include "support/core_fakes/char_traits_fake.h"
#include "support/core_fakes/tri_status_fake.h"
#include "tests/core/driver/core_fixture.h"

namespace {

// A main list of two words, "one" and "two".
CandidateItem* fill_main_list(Environment& env) {
    CandidateItem* first = env.main_candidates->add_item(u16("one"), 1, -1);
    env.main_candidates->add_item(u16("two"), 1, -1);
    return first;
}

struct ListRow {
    const char* name;
    std::function<keyvane::IOperation*()> make;
    bool hides;
};

TEST(DriverTest, FiveOperationsLeaveTheWordListsVisible) {
    const std::vector<ListRow> rows = {
        {"soft key", [] { return new SoftKeyOperation(nullptr, 0, 0); }, true},
        {"timer", [] { return new keyvane::TimerOperation(0, 1); }, true},
        {"update selection", [] { return new UpdateSelectionOperation(1, 1, 2, 2, -1, -1, 0); },
         false},
        {"transaction", [] { return new TransactionOperation(3); }, false},
        {"candidate action 4", [] { return new CandidateOperation(4); }, false},
        {"candidate action 1", [] { return new CandidateOperation(1); }, true},
        {"setting 33", [] { return new SettingsChangedOperation(33); }, false},
        {"setting 32", [] { return new SettingsChangedOperation(32); }, true},
        {"script call", [] { return new LuaCallOperation(u16("f")); }, false},
    };
    for (const ListRow& row : rows) {
        CoreFixture f;
        f.environment.userword_candidates->add_item(u16("word"), 3, -1);
        f.environment.userword_candidates->set_visible(1);
        f.environment.dialect_candidates->add_item(u16("dialect"), 3, -1);
        f.environment.dialect_candidates->set_visible(1);
        std::unique_ptr<keyvane::IOperation> op(row.make());
        f.driver->process_operation(op.get());
        EXPECT_EQ(f.environment.userword_candidates->is_visible(), !row.hides) << row.name;
        EXPECT_EQ(f.environment.dialect_candidates->is_visible(), !row.hides) << row.name;
        const uint32_t bits = kChangedUserwordList | kChangedDialectList;
        EXPECT_EQ(f.environment.get_changed() & bits, row.hides ? bits : 0u) << row.name;
        if (row.hides) {
            EXPECT_EQ(f.environment.userword_candidates->get_item_count(), 0);
        }
    }
}

TEST(DriverTest, AListShownAgainDuringTheOperationStays) {
    CoreFixture f;
    f.environment.userword_candidates->set_visible(1);
    f.hook->hook = [](Environment& env, IEvent*) { env.set_changed(kChangedUserwordList); };
    keyvane::TimerOperation timer(0, 1);
    f.driver->process_operation(&timer);
    EXPECT_TRUE(f.environment.userword_candidates->is_visible());
}

TEST(DriverTest, APendingCompositionHidesTheWordLists) {
    CoreFixture f;
    add_part(*f.environment.pending_input, PendingPart::kComposing);
    f.environment.userword_candidates->set_visible(1);
    f.hook->hook = [](Environment& env, IEvent*) { env.set_changed(kChangedUserwordList); };
    keyvane::TimerOperation timer(0, 1);
    f.driver->process_operation(&timer);
    EXPECT_FALSE(f.environment.userword_candidates->is_visible());
}

TEST(DriverTest, AfterLoadRunsOnlyWhenTheOperationStartedOnSurfaceType0Or1Or5) {
    struct Row {
        int start_type;  // 0: no surface when the operation starts
        bool called;
    };
    for (const Row& row :
         std::vector<Row>{{0, true}, {1, true}, {5, true}, {2, false}, {4, false}}) {
        CoreFixture f;
        if (row.start_type != 0) f.show_surface(row.start_type);
        FakeSurface* loaded = nullptr;
        f.hook->hook = [&](Environment& env, IEvent*) {
            f.surfaces.push_back(std::make_unique<FakeSurface>(4));
            loaded = f.surfaces.back().get();
            env.current_surface = loaded;
            env.set_changed(kChangedSurface);
        };
        keyvane::TimerOperation timer(0, 1);
        f.driver->process_operation(&timer);
        EXPECT_EQ(f.environment.surface_type_at_start, row.start_type);
        const bool called = std::find(f.script_host->calls.begin(), f.script_host->calls.end(),
                                      "after_load") != f.script_host->calls.end();
        EXPECT_EQ(called, row.called) << "start type " << row.start_type;
    }
}

TEST(DriverTest, FocusReturnsToTheEditorWhenItsListEmptiesOrTextIsCommitted) {
    struct Row {
        const char* name;
        int focus;
        bool candidates;
        bool commit_text;
        bool posted;
    };
    const std::vector<Row> rows = {
        {"candidate focus on an empty list", 2, false, false, true},
        {"candidate focus with candidates", 2, true, false, false},
        {"candidate focus, text committed", 2, true, true, true},
        {"editor focus, text committed", 0, true, true, false},
    };
    for (const Row& row : rows) {
        CoreFixture f;
        std::vector<int> focus_stack = {row.focus};
        f.environment.focus_stack = &focus_stack;
        if (row.candidates) fill_main_list(f.environment);
        std::unique_ptr<keyvane::IOperation> op(
            row.commit_text ? static_cast<keyvane::IOperation*>(new CommitOperation(u16("x")))
                            : new keyvane::TimerOperation(0, 1));
        f.driver->process_operation(op.get());
        const std::vector<std::string> types = f.posted_types();
        const bool posted = !types.empty() && types.back() == "ChangeFocusEvent";
        EXPECT_EQ(posted, row.posted) << row.name;
        if (posted) {
            EXPECT_EQ(f.posted_as<ChangeFocusEvent>(types.size() - 1)->focus, 0);
        }
    }
}

TEST(DriverTest, ACompositionStartedByTheOperationDropsTheCloudRequest) {
    for (bool starts : {true, false}) {
        CoreFixture f;
        f.environment.cloud_request_text = u16("ni");
        f.hook->hook = [&](Environment& env, IEvent*) {
            if (starts) add_part(*env.pending_input, PendingPart::kComposing);
        };
        keyvane::TimerOperation timer(0, 1);
        f.driver->process_operation(&timer);
        EXPECT_EQ(f.environment.cloud_request_text.empty(), starts);
    }
}

TEST(DriverTest, TheCloudRequestGoesWhenTheInputItWasForChanges) {
    struct Row {
        const char* name;
        uint32_t part_before;  // 0: nothing pending before the operation
        uint32_t part_added;   // 0: the operation types nothing
        bool cleared;
    };
    const std::vector<Row> rows = {
        {"composition started", 0, PendingPart::kComposing, true},
        {"composition grown", PendingPart::kComposing, PendingPart::kComposing, false},
        {"selection grown", PendingPart::kSelected, PendingPart::kSelected, true},
        {"selection unchanged", PendingPart::kSelected, 0, false},
    };
    for (const Row& row : rows) {
        CoreFixture f;
        if (row.part_before != 0) add_part(*f.environment.pending_input, row.part_before);
        f.environment.cloud_request_text = u16("ni");
        f.hook->hook = [&](Environment& env, IEvent*) {
            if (row.part_added != 0) add_part(*env.pending_input, row.part_added);
        };
        keyvane::TimerOperation timer(0, 1);
        f.driver->process_operation(&timer);
        EXPECT_EQ(f.environment.cloud_request_text.empty(), row.cleared) << row.name;
    }
}

TEST(DriverTest, TheTrackerLearnsTheInlineLength) {
    CoreFixture f;
    RangedText inline_text;
    inline_text.set_text(u16("abc"));
    f.environment.inline_text = &inline_text;
    keyvane::TimerOperation timer(0, 1);
    f.driver->process_operation(&timer);
    EXPECT_EQ(f.environment.selection_tracker->get_composing_length(), 3);
}

TEST(DriverTest, TheTrackerPredictsTheCommitsAndTheShownInlineText) {
    struct Row {
        const char* name;
        bool dropped;  // the operation raised 0x10000
        bool surface;
        bool inline_changed;
        int commit_start;  // predicted cursor after the commit
        size_t predictions;
    };
    const std::vector<Row> rows = {
        {"commit over the composition", false, false, false, 5, 1},
        {"commit after the composition was dropped", true, false, false, 7, 1},
        {"inline text shown", false, true, true, 5, 2},
        {"inline text without a surface", false, false, true, 5, 1},
    };
    for (const Row& row : rows) {
        CoreFixture f;
        if (row.surface) f.show_surface();
        SelectionRecord record;
        record.start = record.end = 5;
        record.composing_start = 3;
        record.composing_end = 5;
        f.environment.selection_tracker->reset(record);
        RangedText inline_text;
        inline_text.set_text(u16("xy"));
        f.environment.inline_text = &inline_text;
        f.hook->hook = [&](Environment& env, IEvent*) {
            env.commit_list->add_text(u16("ab"), 120);
            if (row.dropped) env.set_changed(kChangedDropped);
            if (row.inline_changed) env.set_changed(kChangedInline);
        };
        keyvane::TimerOperation timer(0, 1);
        f.driver->process_operation(&timer);
        const std::deque<SelectionRecord>& expected =
            f.environment.selection_tracker->get_expected();
        ASSERT_EQ(expected.size(), row.predictions) << row.name;
        EXPECT_EQ(expected.front().start, row.commit_start) << row.name;
    }
}

TEST(DriverTest, TheInternalEditorFollowsTheCommits) {
    for (bool internal : {true, false}) {
        CoreFixture f;
        FakeEditor editor;
        editor.before = u16("hel");
        f.environment.editor_context->set_editor(&editor);
        f.system_config.internal_editor = internal;
        unsigned short before[16] = {};
        ASSERT_EQ(f.environment.editor_context->get_text_before_cursor(15, before), 3);
        CommitOperation commit(u16("ab"));
        f.driver->process_operation(&commit);
        const int count = f.environment.editor_context->get_text_before_cursor(15, before);
        // The host's editor has not applied the commit yet; only the mirror knows of it.
        EXPECT_EQ(u16string(before, static_cast<size_t>(count)),
                  internal ? u16("helab") : u16("hel"))
            << internal;
    }
}

TEST(DriverTest, CommitModeKeyAppendsOneKeyItem) {
    CoreFixture f;
    CommitOperation commit(0x20008);
    f.driver->process_operation(&commit);
    CommitList& commits = *f.environment.commit_list;
    ASSERT_EQ(commits.get_count(), 1);
    ASSERT_EQ(commits.get_item(0)->get_type(), ICommitItem::kKey);
    EXPECT_EQ(static_cast<const ICommitKeyItem*>(commits.get_item(0))->get_key_code(), 0x20008);
    EXPECT_NE(f.environment.get_changed() & kChangedCommit, 0u);
    EXPECT_TRUE(f.posted.empty());
}

TEST(DriverTest, CommitTextRemovesPartsUntilARoundRemovesNothing) {
    struct Row {
        const char* name;
        bool processor_removes;
        size_t deletes;
    };
    for (const Row& row : std::vector<Row>{{"parts removed one by one", true, 2},
                                           {"nothing removed: one round only", false, 1}}) {
        CoreFixture f;
        PendingInput& pending = *f.environment.pending_input;
        add_part(pending, PendingPart::kSelected);
        add_part(pending, PendingPart::kComposing);
        f.hook->hook = [&](Environment& env, IEvent* event) {
            if (row.processor_removes && event->get_type() == DeleteRangeEvent::type()) {
                env.pending_input->remove_last_part();
            }
        };
        CommitOperation commit(u16("hi"));
        f.driver->process_operation(&commit);
        EXPECT_EQ(f.posted_types(), std::vector<std::string>(row.deletes, "DeleteRangeEvent"))
            << row.name;
        CommitList& commits = *f.environment.commit_list;
        ASSERT_EQ(commits.get_count(), 1) << row.name;
        ASSERT_EQ(commits.get_item(0)->get_type(), ICommitItem::kText);
        EXPECT_EQ(static_cast<const CommitTextItem*>(commits.get_item(0))->get_text(), u16("hi"));
        EXPECT_EQ(static_cast<const CommitTextItem*>(commits.get_item(0))->get_tag(), 120);
    }
}

TEST(DriverTest, CandidateActions) {
    CoreFixture f;
    f.show_surface();
    CandidateItem* first = fill_main_list(f.environment);
    CandidateItem* second = f.environment.main_candidates->get_candidate(1);

    CandidateOperation confirm(first, 0);
    f.driver->process_operation(&confirm);
    ASSERT_EQ(f.posted_types(), std::vector<std::string>{"CandidateEvent"});
    const CandidateEvent* event = f.posted_as<CandidateEvent>(0);
    EXPECT_EQ(event->action, 1);
    EXPECT_EQ(event->index, -1);
    EXPECT_EQ(event->item, first);

    f.posted.clear();
    CandidateOperation make_default(second, 1);
    f.driver->process_operation(&make_default);
    ASSERT_EQ(f.posted.size(), 1u);
    event = f.posted_as<CandidateEvent>(0);
    EXPECT_EQ(event->action, 2);
    EXPECT_EQ(event->index, 1);
    EXPECT_EQ(event->item, second);

    f.posted.clear();
    size_t added_when_shown = 0;
    f.hook->hook = [&](Environment& env, IEvent* current) {
        if (current->get_type() == AddCandidateEvent::type()) {
            added_when_shown = env.added_candidates.size();
        }
    };
    CandidateOperation add_a(u16("a"), 2);
    CandidateOperation add_b(u16("b"), 2);
    CandidateOperation show(3);
    f.driver->process_operation(&add_a);
    f.driver->process_operation(&add_b);
    EXPECT_EQ(f.environment.added_candidates.size(), 2u);
    f.driver->process_operation(&show);
    EXPECT_EQ(f.posted_types(), std::vector<std::string>{"AddCandidateEvent"});
    EXPECT_EQ(added_when_shown, 2u);
    EXPECT_TRUE(f.environment.added_candidates.empty());

    f.posted.clear();
    CandidateOperation ends_page(second, 4);
    f.driver->process_operation(&ends_page);
    ASSERT_EQ(f.posted.size(), 1u);
    event = f.posted_as<CandidateEvent>(0);
    EXPECT_EQ(event->action, 6);
    EXPECT_EQ(event->item, second);

    EXPECT_EQ(std::count(f.script_host->calls.begin(), f.script_host->calls.end(), "after_cand_op"),
              6);
}

TEST(DriverTest, SelectingAUserwordAddsItWithoutConfirming) {
    CoreFixture f;
    f.show_surface();
    CandidateItem* word = f.environment.userword_candidates->add_item(u16("word"), 3, -1);
    CandidateOperation select(word, 0);
    f.driver->process_operation(&select);
    EXPECT_TRUE(f.posted.empty());
}

TEST(DriverTest, AQueuedSelectionOfAClearedListDoesNothing) {
    CoreFixture f;
    f.show_surface();
    CandidateItem* stale = fill_main_list(f.environment);
    f.environment.main_candidates->clear();
    for (int action : {0, 1, 4}) {
        CandidateOperation select(stale, action);
        f.driver->process_operation(&select);
    }
    AdjustWordpriorityOperation adjust(stale, 1, 1);
    f.driver->process_operation(&adjust);
    DeleteUserwordOperation remove(stale, true);
    f.driver->process_operation(&remove);
    EXPECT_TRUE(f.posted.empty());
}

TEST(DriverTest, QueuedOperationsDroppedAfterTheirListsChanged) {
    CandidateItem* item = reinterpret_cast<CandidateItem*>(0x1000);
    struct Row {
        const char* name;
        std::function<keyvane::IOperation*()> make;
        uint32_t flags;
        bool dropped;
    };
    const std::vector<Row> rows = {
        {"candidate, 0x10", [] { return new CandidateOperation(2); }, 0x10, true},
        {"candidate, 0x40", [] { return new CandidateOperation(2); }, 0x40, false},
        {"filter, 0x40", [] { return new FilterOperation(nullptr, 1); }, 0x40, true},
        {"filter, both", [] { return new FilterOperation(nullptr, 1); }, 0x50, true},
        {"filter, 0x10", [] { return new FilterOperation(nullptr, 1); }, 0x10, false},
        {"delete with item", [&] { return new DeleteUserwordOperation(item, true); }, 0x10, true},
        {"delete by word", [] { return new DeleteUserwordOperation(u16("w"), u16("w"), 3, true); },
         0x10, false},
        {"adjust with item", [&] { return new AdjustWordpriorityOperation(item, 1, 1); }, 0x10,
         true},
        {"adjust by word", [] { return new AdjustWordpriorityOperation(u16("w"), 1, 1, 0); }, 0x10,
         false},
        {"key", [] { return new SoftKeyOperation(nullptr, 0, 0); }, 0x50, false},
    };
    for (const Row& row : rows) {
        std::unique_ptr<keyvane::IOperation> op(row.make());
        EXPECT_EQ(Driver::drops_queued_operation(*op, row.flags), row.dropped) << row.name;
    }
}

TEST(DriverTest, SettingsThatMatterWithoutASurface) {
    struct Row {
        int id;
        bool surface;
        bool posted;
    };
    const std::vector<Row> rows = {{14, false, true},
                                   {13, false, true},
                                   {48, false, true},
                                   {12, false, false},
                                   {12, true, true}};
    for (const Row& row : rows) {
        CoreFixture f;
        if (row.surface) f.show_surface();
        SettingsChangedOperation op(row.id);
        f.driver->process_operation(&op);
        ASSERT_EQ(f.posted.size(), row.posted ? 1u : 0u) << row.id;
        if (row.posted) {
            EXPECT_EQ(f.posted_as<SettingsChangedEvent>(0)->setting_id, row.id);
        }
    }
}

TEST(DriverTest, InputViewStateFollowsStartsAndFinishes) {
    struct Row {
        const char* name;
        std::vector<int> steps;  // 1 start input, 2 start view, 3 finish view, 4 finish input
        int state;
        uint8_t started;
    };
    const std::vector<Row> rows = {
        {"input started", {1}, 2, 1},
        {"view shown", {1, 2}, 1, 1},
        {"view finished, input goes on", {1, 2, 3}, 2, 1},
        {"view finished without input", {2, 3}, 0, 0},
        {"input finished", {1, 2, 3, 4}, 0, 0},
    };
    FakeEditor editor;
    for (const Row& row : rows) {
        CoreFixture f;
        for (int step : row.steps) {
            std::unique_ptr<keyvane::IOperation> op;
            if (step == 1) op.reset(new StartInputOperation(&editor));
            if (step == 2) op.reset(new StartInputViewOperation(&editor));
            if (step == 3) op.reset(new keyvane::FinishInputViewOperation());
            if (step == 4) op.reset(new keyvane::FinishInputOperation());
            f.driver->process_operation(op.get());
        }
        EXPECT_EQ(f.driver->get_input_view_state(), row.state) << row.name;
        EXPECT_EQ(f.environment.input_started, row.started) << row.name;
    }
    CoreFixture f;
    f.environment.input_view_state = 1;
    InitOperation init(&f.settings, nullptr, &f.system_config, nullptr);
    f.driver->process_operation(&init);
    EXPECT_EQ(f.driver->get_input_view_state(), 0);
}

TEST(DriverTest, AStrokeFilterOperationIsIgnoredOnceTheFilterIsFull) {
    for (size_t held : {15u, 16u}) {
        CoreFixture f;
        f.show_surface();
        f.environment.pending_input->set_stroke_filter(u16string(held, 0x31D0));
        FilterOperation stroke(nullptr, 0);
        stroke.value = 0x31D1;
        f.driver->process_operation(&stroke);
        ASSERT_EQ(f.posted.size(), held == 15 ? 1u : 0u);
        if (held == 15) {
            EXPECT_EQ(f.posted_as<StrokeFilterEvent>(0)->value, 0x31D1);
        }
        EXPECT_EQ(f.script_host->calls, std::vector<std::string>{"after_filter_op"});
    }
}

class TransformingTraits : public FakeCharTraits {
public:
    u16string get_trans_string(const u16string& text) override {
        return text == u16("drop") ? u16string() : text;
    }
};

TEST(DriverTest, TextInputBecomesOneKeyEvent) {
    struct Row {
        const char* text;
        int key_id;  // 0: no key event
    };
    for (const Row& row : std::vector<Row>{{"a", 'a'}, {"ab", 0x10002}, {"drop", 0}}) {
        CoreFixture f;
        f.show_surface();
        TransformingTraits traits;
        f.environment.current_traits = &traits;
        InputMultiOperation input(u16(row.text), true);
        f.driver->process_operation(&input);
        if (row.key_id == 0) {
            EXPECT_TRUE(f.posted.empty()) << row.text;
            continue;
        }
        ASSERT_EQ(f.posted.size(), 1u) << row.text;
        const KeyEvent* key = f.posted_as<KeyEvent>(0);
        EXPECT_EQ(key->key_id, row.key_id) << row.text;
        EXPECT_EQ(key->code, row.key_id) << row.text;
        EXPECT_EQ(key->shift, 1) << row.text;
    }
}

// A key titled "q" with "1" on its left.
FakeSoftKey titled_key() {
    FakeSoftKey key;
    key.titles[ISoftKeyScript::kMainTitle] = u16("q");
    key.titles[ISoftKeyScript::kLeftTitle] = u16("1");
    return key;
}

TEST(DriverTest, ScriptOperationsNeedASurface) {
    for (bool surface : {false, true}) {
        CoreFixture f;
        FakeSoftKey pressed = titled_key();
        if (surface) f.show_surface()->keys = {&pressed};
        f.environment.key_extra_value = 5;
        SoftKeyOperation key(&pressed, 0, 1);
        HardKeyOperation hard(66, 0, 0);
        SurfaceOperation slide(1);
        f.driver->process_operation(&key);
        f.driver->process_operation(&hard);
        f.driver->process_operation(&slide);
        EXPECT_EQ(f.script_host->soft_keys, surface ? 1 : 0);
        EXPECT_EQ(f.script_host->hard_keys, surface ? 1 : 0);
        EXPECT_EQ(f.script_host->gestures, surface ? 1 : 0);
        EXPECT_EQ(f.environment.key_extra_value, 0);
    }
    CoreFixture f;
    LuaCallOperation call(u16("on_custom"));
    f.driver->process_operation(&call);
    EXPECT_EQ(f.script_host->calls, std::vector<std::string>{"on_custom"});
}

TEST(DriverTest, TextInputResetsOneShotStatusesEvenWhenNothingIsTyped) {
    for (const char* text : {"a", "drop"}) {
        CoreFixture f;
        f.show_surface();
        TransformingTraits traits;
        f.environment.current_traits = &traits;
        FixedTriStatus status;
        status.statuses[0] = 2;
        status.statuses[2] = 2;
        f.environment.tri_status = &status;
        InputMultiOperation input(u16(text), false);
        f.driver->process_operation(&input);
        std::vector<std::string> expected = {"TriStatusEvent", "TriStatusEvent"};
        if (std::string(text) == "a") expected.insert(expected.begin(), "KeyEvent");
        ASSERT_EQ(f.posted_types(), expected) << text;
        const size_t first = expected.size() - 2;
        EXPECT_EQ(f.posted_as<TriStatusEvent>(first)->index, 0);
        EXPECT_EQ(f.posted_as<TriStatusEvent>(first)->value, 6);
        EXPECT_EQ(f.posted_as<TriStatusEvent>(first + 1)->index, 2);
    }
}

TEST(DriverTest, PreviewOfAKeyShowsItsTitles) {
    CoreFixture f;
    FakeSoftKey key = titled_key();
    PreviewInfo preview = f.driver->get_preview_info(&key, 0);
    EXPECT_EQ(preview.text1, u16("q"));
    EXPECT_EQ(preview.text3, u16("1"));
    EXPECT_EQ(preview.flags, PreviewInfo::kText1 | PreviewInfo::kText3);
    EXPECT_EQ(f.driver->get_preview_info(nullptr, 0).flags, 0u);
}

}  // namespace

namespace {

FakeScriptHost* made_host = nullptr;
IScriptHost* make_fake_host(Environment*) {
    made_host = new FakeScriptHost();
    return made_host;
}

TEST(CoreHolderTest, BuildsTheCoreWithTheScriptHostOfItsFactory) {
    CoreHolder* holder = create_core_holder(&make_fake_host);
    ASSERT_NE(holder->get_driver(), nullptr);
    EXPECT_EQ(holder->get_environment()->script_host, made_host);
    FakeSettings settings;
    FakeSystemConfig config;
    InitOperation init(&settings, nullptr, &config, nullptr);
    holder->get_driver()->process_operation(&init);
    EXPECT_EQ(made_host->calls, std::vector<std::string>{"init"});
    delete_core_holder(holder);

    CoreHolder* without_scripts = create_core_holder(nullptr);
    EXPECT_EQ(without_scripts->get_environment()->script_host, nullptr);
    without_scripts->get_driver()->process_operation(&init);
    delete_core_holder(without_scripts);
    delete_core_holder(nullptr);
}

}  // namespace
