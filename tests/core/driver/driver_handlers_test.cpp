// The operation handlers that turn an operation straight into events.
#include <gtest/gtest.h>

#include "core/operations/operations.h"
#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/events/core_events.h"
#include "core/filter_list.h"
#include "core/pending_input.h"
#include "support/core_fakes/tri_status_fake.h"
#include "tests/core/driver/core_fixture.h"

namespace {

// One posted CandidateEvent as {action, index, item}.
struct Posted {
    int action;
    int index;
    const CandidateItem* item;
};

std::vector<Posted> candidate_events(const CoreFixture& f) {
    std::vector<Posted> events;
    for (size_t i = 0; i < f.posted.size(); ++i) {
        if (const CandidateEvent* event = f.posted_as<CandidateEvent>(i)) {
            events.push_back({event->action, event->index, event->item});
        }
    }
    return events;
}

struct SelectRow {
    const char* name;
    int list_kind;     // the list the selected item belongs to
    int first_source;  // source of main item 0; 0: the main list holds only the selection
    bool one_shot;     // tri-status 0 is one-shot (2)
    std::vector<std::string> posted;
    bool cleared;  // a CandidateEvent {3, -1, null} is among them
};

TEST(DriverHandlersTest, SelectingACandidateConfirmsItOrAddsAUserword) {
    const std::vector<SelectRow> rows = {
        {"userword, main list shows a typed word", 3, 5, false, {"CandidateEvent"}, true},
        {"userword, main list shows a prediction", 3, 1, false, {}, false},
        {"main item", 1, 0, false, {"CandidateEvent"}, false},
        {"main item over a pending confirmation",
         1,
         106,
         false,
         {"CandidateEvent", "CandidateEvent"},
         true},
        {"main item, one-shot status", 1, 0, true, {"CandidateEvent", "TriStatusEvent"}, false},
        {"dialect item", 4, 0, false, {"CandidateEvent"}, false},
        {"cloud item", 5, 0, false, {"CandidateEvent"}, false},
        {"shortcut entry", 2, 0, false, {}, false},
    };
    for (const SelectRow& row : rows) {
        CoreFixture f;
        f.show_surface();
        Environment& env = f.environment;
        FixedTriStatus status;
        if (row.one_shot) status.statuses[0] = 2;
        env.tri_status = &status;
        if (row.first_source != 0)
            env.main_candidates->add_item(u16("first"), row.first_source, -1);
        CandidateList* const lists[] = {nullptr,
                                        env.main_candidates,
                                        env.shortcut_candidates,
                                        env.userword_candidates,
                                        env.dialect_candidates,
                                        env.cloud_candidates};
        CandidateItem* item = lists[row.list_kind]->add_item(u16("word"), 1, -1);
        ASSERT_NE(item, nullptr) << row.name;
        CandidateOperation select(item, 0);
        f.driver->process_operation(&select);

        EXPECT_EQ(f.posted_types(), row.posted) << row.name;
        const std::vector<Posted> events = candidate_events(f);
        const bool confirms = row.list_kind == 1 || row.list_kind == 4 || row.list_kind == 5;
        if (confirms) {
            ASSERT_FALSE(events.empty()) << row.name;
            EXPECT_EQ(events[0].action, 1) << row.name;
            EXPECT_EQ(events[0].index, -1) << row.name;
            EXPECT_EQ(events[0].item, item) << row.name;
        }
        const bool cleared = !events.empty() && events.back().action == 3 &&
                             events.back().index == -1 && events.back().item == nullptr;
        EXPECT_EQ(cleared, row.cleared) << row.name;
        EXPECT_EQ(f.script_host->calls, std::vector<std::string>{"after_cand_op"}) << row.name;
    }
}

struct FilterRow {
    const char* name;
    int action;
    int item_kind;  // list kind of the selected item; 0 without an item
    bool resolved;  // the pending input's resolve cursor is at the end
    bool corrections_active;
    bool spellings_active;
    std::vector<std::string> posted;
    int list_kind;  // of the FilterEvent posted first
    int command;
    bool with_item;
};

TEST(DriverHandlersTest, FilterSelections) {
    const std::vector<FilterRow> rows = {
        {"key alternative, input resolved",
         0,
         1,
         true,
         false,
         false,
         {"FilterEvent", "CommitInputEvent"},
         1,
         2,
         true},
        {"key alternative, input left to resolve",
         0,
         1,
         false,
         false,
         false,
         {"FilterEvent"},
         1,
         2,
         true},
        {"spelling", 0, 2, true, false, false, {"FilterEvent"}, 2, 1, true},
        {"handwriting result", 0, 4, true, false, false, {"FilterEvent"}, 4, 1, true},
        {"confirm: corrections first", 1, 0, true, true, true, {"FilterEvent"}, 3, 1, false},
        {"confirm: spellings", 1, 0, true, false, true, {"FilterEvent"}, 2, 1, false},
        {"confirm: nothing active", 1, 0, true, false, false, {}, 0, 0, false},
    };
    for (const FilterRow& row : rows) {
        CoreFixture f;
        f.show_surface();
        Environment& env = f.environment;
        FilterList alternatives(FilterList::kKeyAlternatives, &env);
        FilterList spellings(FilterList::kSpellings, &env);
        FilterList corrections(FilterList::kCorrections, &env);
        FilterList handwriting(FilterList::kHandwriting, &env);
        env.alternative_filters = &alternatives;
        env.spelling_filters = &spellings;
        env.correction_filters = &corrections;
        env.handwriting_filters = &handwriting;
        FilterList* const lists[] = {nullptr, &alternatives, &spellings, &corrections,
                                     &handwriting};
        for (FilterList* list : lists) {
            if (list == nullptr) continue;
            list->add_unique(u16("x"));
            list->set_active_index(-1);
        }
        if (row.corrections_active) corrections.set_active_index(0);
        if (row.spellings_active) spellings.set_active_index(0);
        if (!row.resolved) add_part(*env.pending_input, PendingPart::kComposing);
        FilterItem* item = row.item_kind != 0 ? lists[row.item_kind]->get_item(0) : nullptr;

        FilterOperation select(item, row.action);
        f.driver->process_operation(&select);
        ASSERT_EQ(f.posted_types(), row.posted) << row.name;
        EXPECT_EQ(f.script_host->calls, std::vector<std::string>{"after_filter_op"}) << row.name;
        if (row.posted.empty()) continue;
        const FilterEvent* event = f.posted_as<FilterEvent>(0);
        EXPECT_EQ(event->list_kind, row.list_kind) << row.name;
        EXPECT_EQ(event->command, row.command) << row.name;
        EXPECT_EQ(event->item, row.with_item ? item : nullptr) << row.name;
    }
}

TEST(DriverHandlersTest, AQueuedFilterSelectionOfAClearedListDoesNothing) {
    CoreFixture f;
    f.show_surface();
    FilterList spellings(FilterList::kSpellings, &f.environment);
    f.environment.spelling_filters = &spellings;
    spellings.add_unique(u16("ni"));
    FilterItem* stale = spellings.get_item(0);
    spellings.clear();
    FilterOperation select(stale, 0);
    f.driver->process_operation(&select);
    EXPECT_TRUE(f.posted.empty());
}

TEST(DriverHandlersTest, AConfigurationChangeDropsTheCompositionFirst) {
    struct Row {
        const char* name;
        bool surface;
        int value;
        std::vector<std::string> posted;
    };
    const std::vector<Row> rows = {
        {"orientation changed",
         true,
         1,
         {"DeleteRangeEvent", "DeleteRangeEvent", "CandidateEvent", "ConfigChangedEvent"}},
        {"other value", true, 0, {}},
        {"no surface", false, 1, {}},
    };
    for (const Row& row : rows) {
        CoreFixture f;
        if (row.surface) f.show_surface();
        add_part(*f.environment.pending_input, PendingPart::kSelected);
        add_part(*f.environment.pending_input, PendingPart::kComposing);
        f.environment.main_candidates->add_item(u16("word"), 1, -1);
        f.hook->hook = [](Environment& env, IEvent* event) {
            if (event->get_type() == DeleteRangeEvent::type())
                env.pending_input->remove_last_part();
        };
        ConfigChangedOperation op(row.value);
        f.driver->process_operation(&op);
        ASSERT_EQ(f.posted_types(), row.posted) << row.name;
        if (row.posted.empty()) continue;
        EXPECT_EQ(f.posted_as<CandidateEvent>(2)->action, 3);
        EXPECT_EQ(f.posted_as<ConfigChangedEvent>(3)->value, 1);
    }
}

TEST(DriverHandlersTest, DeletingAUserwordReachesTheProcessorsOnlyWhenItIsNoShortcut) {
    struct Row {
        const char* name;
        bool shortcut_item;  // an item of the shortcut list
        bool by_item;
        int kind;  // without an item
        bool surface;
        bool posted;
    };
    const std::vector<Row> rows = {
        {"shortcut entry", true, true, 0, true, false},
        {"candidate", false, true, 0, true, true},
        {"candidate, no surface", false, true, 0, false, false},
        {"shortcut by text", false, false, 4, true, false},
        {"user word by text", false, false, 3, true, true},
    };
    for (const Row& row : rows) {
        CoreFixture f;
        if (row.surface) f.show_surface();
        CandidateItem* item = row.shortcut_item
                                  ? f.environment.shortcut_candidates->add_shortcut_entry(
                                        u16("brb"), u16("be right back"), -1)
                                  : f.environment.main_candidates->add_item(u16("word"), 3, -1);
        std::unique_ptr<DeleteUserwordOperation> op(
            row.by_item ? new DeleteUserwordOperation(item, true)
                        : new DeleteUserwordOperation(u16("w"), u16("w"), row.kind, true));
        f.driver->process_operation(op.get());
        ASSERT_EQ(f.posted_types(), row.posted ? std::vector<std::string>{"DeleteUserwordEvent"}
                                               : std::vector<std::string>{})
            << row.name;
        if (!row.posted) continue;
        const DeleteUserwordEvent* event = f.posted_as<DeleteUserwordEvent>(0);
        EXPECT_EQ(event->item, row.by_item ? item : nullptr) << row.name;
        EXPECT_EQ(event->word, row.by_item ? u16string() : u16("w")) << row.name;
        EXPECT_EQ(event->kind, row.by_item ? 3 : row.kind) << row.name;
        EXPECT_EQ(event->flag, 1) << row.name;
    }
}

TEST(DriverHandlersTest, APriorityChangeIsPostedAfterTheUserDictionaries) {
    CoreFixture f;
    CandidateItem* item = f.environment.main_candidates->add_item(u16("word"), 3, -1);
    AdjustWordpriorityOperation by_item(item, 7, 2);
    by_item.word = u16("ignored");
    by_item.index = 4;
    f.driver->process_operation(&by_item);
    AdjustWordpriorityOperation by_word(u16("other"), 5, 3, 9);
    f.driver->process_operation(&by_word);

    ASSERT_EQ(f.posted_types(),
              (std::vector<std::string>{"AdjustWordpriorityEvent", "AdjustWordpriorityEvent"}));
    const AdjustWordpriorityEvent* first = f.posted_as<AdjustWordpriorityEvent>(0);
    EXPECT_EQ(first->item, item);
    EXPECT_TRUE(first->word.empty());
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(first->mode, 2);
    EXPECT_EQ(first->index, 0);
    const AdjustWordpriorityEvent* second = f.posted_as<AdjustWordpriorityEvent>(1);
    EXPECT_EQ(second->item, nullptr);
    EXPECT_EQ(second->word, u16("other"));
    EXPECT_EQ(second->value, 5);
    EXPECT_EQ(second->mode, 3);
    EXPECT_EQ(second->index, 9);
}

TEST(DriverHandlersTest, TextInputSettlesTheDefaultCandidateFirst) {
    struct Row {
        const char* name;
        int default_source;
        std::vector<int> actions;  // of the CandidateEvents posted
    };
    const std::vector<Row> rows = {
        {"pending confirmation", 106, {1, 3}},
        {"typed word", 5, {3}},
        {"prediction", 1, {}},
    };
    for (const Row& row : rows) {
        CoreFixture f;  // no surface: nothing is typed
        CandidateItem* item =
            f.environment.main_candidates->add_item(u16("word"), row.default_source, -1);
        f.environment.main_candidates->set_default_index(0);
        InputMultiOperation input(u16("a"), false);
        f.driver->process_operation(&input);
        const std::vector<Posted> events = candidate_events(f);
        ASSERT_EQ(events.size(), row.actions.size()) << row.name;
        EXPECT_EQ(f.posted.size(), row.actions.size()) << row.name;
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].action, row.actions[i]) << row.name;
            const bool confirm = row.actions[i] == 1;
            EXPECT_EQ(events[i].index, confirm ? 0 : -1) << row.name;
            EXPECT_EQ(events[i].item, confirm ? item : nullptr) << row.name;
        }
    }
}

TEST(DriverHandlersTest, OperationsThatPostOneEvent) {
    CoreFixture f;
    keyvane::TimerOperation timer(1, 42);
    f.driver->process_operation(&timer);
    ChangeSurfaceOperation change("symbols");
    f.driver->process_operation(&change);
    TransactionOperation transaction(3);
    f.driver->process_operation(&transaction);
    CleanupOperation cleanup;
    f.driver->process_operation(&cleanup);

    ASSERT_EQ(f.posted_types(),
              (std::vector<std::string>{"TimerEvent", "SurfaceEvent", "CleanupEvent"}));
    EXPECT_EQ(f.posted_as<TimerEvent>(0)->value, 42);
    const SurfaceEvent* surface = f.posted_as<SurfaceEvent>(1);
    EXPECT_EQ(surface->kind, 5);
    EXPECT_EQ(surface->flag, 0);
    EXPECT_EQ(surface->surface_type, 0);
    EXPECT_EQ(surface->subtype, 0);
    EXPECT_EQ(surface->layout, 0);
    EXPECT_EQ(surface->surface_id, "symbols");
}

TEST(DriverHandlersTest, QueuedKeyRunsOnlyWhileItsSurfaceIsCurrent) {
    CoreFixture f;
    FakeSoftKey first_key, second_key;
    FakeSurface* first = f.show_surface();
    first->keys = {&first_key, &second_key};
    SoftKeyOperation press(&second_key, 0, 0);

    f.driver->process_operation(&press);
    EXPECT_EQ(f.script_host->soft_keys, 1);

    // A handler switched the keyboard before the queued press came up.
    f.show_surface();
    f.driver->process_operation(&press);
    EXPECT_EQ(f.script_host->soft_keys, 1);

    SoftKeyOperation no_key(nullptr, 0, 0);
    f.environment.current_surface = first;
    f.driver->process_operation(&no_key);
    EXPECT_EQ(f.script_host->soft_keys, 1);
}

}  // namespace
