// The handwriting and selection-update handlers.
#include <gtest/gtest.h>

#include "core/operations/handwrite_operation.h"
#include "core/candidate_list.h"
#include "core/commit_list.h"
#include "core/editor_context.h"
#include "core/events/core_events.h"
#include "core/input_history.h"
#include "core/pending_input.h"
#include "core/ranged_text.h"
#include "core/selection_tracker.h"
#include "core/stroke_tools.h"
#include "tests/core/driver/core_fixture.h"

namespace {

constexpr int kStrokes = 4;
constexpr int kTraces = 8;
constexpr int kHandwriting = 16;

// Points given as (x, y) pairs; the last one closes the drawing.
void draw(HandWriteOperation& op, const std::vector<std::pair<short, short>>& points) {
    op.reset();
    for (size_t i = 0; i < points.size(); ++i) {
        op.add_point(points[i].first, points[i].second, i + 1 == points.size() ? -2 : 0);
    }
}

struct StrokeRow {
    const char* name;
    std::vector<std::pair<short, short>> points;
    size_t filter_units;
    int code;  // 0: nothing posted
};

TEST(DriverHandwriteTest, StrokeSurfacesTurnADrawingIntoAStrokeCode) {
    const std::vector<StrokeRow> rows = {
        {"horizontal", {{0, 0}, {50, 4}, {100, 10}}, 0, kStrokeHorizontal},
        {"vertical", {{0, 0}, {10, 100}}, 3, kStrokeVertical},
        {"falling left", {{100, 0}, {0, 100}}, 15, kStrokeFallLeft},
        {"filter full", {{0, 0}, {100, 10}}, 16, 0},
        {"empty drawing", {}, 0, 0},
    };
    for (const StrokeRow& row : rows) {
        CoreFixture f;
        f.show_surface()->supported_operation = kStrokes;
        f.environment.pending_input->set_stroke_filter(u16string(row.filter_units, 0x31D0));
        HandWriteOperation op;
        draw(op, row.points);
        f.driver->process_operation(&op);
        if (row.code == 0) {
            EXPECT_TRUE(f.posted.empty()) << row.name;
        } else {
            ASSERT_EQ(f.posted.size(), 1u) << row.name;
            EXPECT_EQ(f.posted_as<StrokeFilterEvent>(0)->value, row.code) << row.name;
        }
        EXPECT_EQ(f.script_host->calls, std::vector<std::string>{"after_hw_op"}) << row.name;
    }
}

TEST(DriverHandwriteTest, TraceWhileATraceIsShownWithoutRangesReplacesIt) {
    CoreFixture f;
    f.show_surface()->supported_operation = kTraces;
    add_part(*f.environment.pending_input, PendingPart::kTrace);
    HandWriteOperation op;
    draw(op, {{1, 1}, {50, 60}});
    f.driver->process_operation(&op);
    EXPECT_EQ(f.posted_types(), (std::vector<std::string>{"DeleteRangeEvent", "CurveEvent"}));
    const CurveEvent* curve = f.posted_as<CurveEvent>(1);
    EXPECT_EQ(curve->points, op.get_points());
    EXPECT_EQ(curve->pair_count, op.get_point_count());
}

TEST(DriverHandwriteTest, TraceOverAComposionConfirmsTheDefaultCandidateFirst) {
    CoreFixture f;
    f.show_surface()->supported_operation = kTraces;
    add_part(*f.environment.pending_input, PendingPart::kComposing);
    CandidateItem* word = f.environment.main_candidates->add_item(u16("word"), 1, -1);
    f.environment.main_candidates->set_default_index(0);
    HandWriteOperation op;
    draw(op, {{1, 1}, {50, 60}});
    f.driver->process_operation(&op);
    EXPECT_EQ(f.posted_types(),
              (std::vector<std::string>{"CandidateEvent", "DeleteRangeEvent", "CurveEvent"}));
    EXPECT_EQ(f.posted_as<CandidateEvent>(0)->action, 1);
    EXPECT_EQ(f.posted_as<CandidateEvent>(0)->index, -1);
    EXPECT_EQ(f.posted_as<CandidateEvent>(0)->item, word);
}

TEST(DriverHandwriteTest, HandwritingSurfacesHandThePointsOn) {
    CoreFixture f;
    f.show_surface()->supported_operation = kHandwriting;
    HandWriteOperation op;
    draw(op, {{1, 1}, {5, 5}});
    f.driver->process_operation(&op);
    ASSERT_EQ(f.posted_types(), std::vector<std::string>{"HandWriteEvent"});
    EXPECT_EQ(f.posted_as<HandWriteEvent>(0)->pair_count, op.get_point_count());

    CoreFixture without_surface;
    without_surface.driver->process_operation(&op);
    EXPECT_TRUE(without_surface.posted.empty());
    EXPECT_TRUE(without_surface.script_host->calls.empty());
}

// A core whose editor was last seen with the cursor at 3, and one commit in the history.
struct SelectionFixture : CoreFixture {
    SelectionFixture() {
        surface = show_surface();
        editor.before = u16("hel");
        editor.after = u16("lo world");
        environment.editor_context->set_editor(&editor);
        SelectionRecord record;
        record.start = record.end = 3;
        environment.selection_tracker->reset(record);
        settings.bools[39] = true;
        commit_last_key(0x20080);
    }
    void commit_last_key(int code) {
        environment.commit_list->clear();
        environment.commit_list->add_key(code);
        environment.push_commits_to_history();
        environment.commit_list->clear();
    }
    void report(int new_start, int new_end) {
        UpdateSelectionOperation op(3, 3, new_start, new_end, -1, -1, 0);
        driver->process_operation(&op);
    }

    FakeEditor editor;
    FakeSurface* surface;
};

TEST(DriverHandwriteTest, TheEchoOfACommitIsOnlyPassedOn) {
    SelectionFixture f;
    // The editor will move the cursor from 3 past the two committed units.
    CommitOperation commit(u16("ab"));
    f.driver->process_operation(&commit);
    f.posted.clear();
    f.report(5, 5);
    ASSERT_EQ(f.posted_types(), std::vector<std::string>{"UpdateSelectionEvent"});
    EXPECT_EQ(f.posted_as<UpdateSelectionEvent>(0)->expected, 1);
    EXPECT_EQ(f.environment.history->item_count(), 2u);  // nothing cleared
}

TEST(DriverHandwriteTest, WhileOnlyTheExplicitTextShowsEveryReportIsAnEcho) {
    SelectionFixture f;
    RangedText explicit_text, inline_text;
    explicit_text.set_text(u16("ab"));
    f.environment.explicit_text = &explicit_text;
    f.environment.inline_text = &inline_text;
    f.report(9, 9);
    ASSERT_EQ(f.posted_types(), std::vector<std::string>{"UpdateSelectionEvent"});
    EXPECT_EQ(f.posted_as<UpdateSelectionEvent>(0)->expected, 1);
}

struct MoveRow {
    const char* name;
    int new_start;
    int new_end;
    bool touch_setting;
    int last_key;
    bool touch;
};

TEST(DriverHandwriteTest, AUserMoveClearsTheRingsAndMayStartTouchCorrection) {
    const std::vector<MoveRow> rows = {
        {"cursor placed in a word", 5, 5, true, 0x20080, true},
        {"several characters selected", 5, 7, true, 0x20080, false},
        {"touch correction off", 5, 5, false, 0x20080, false},
        {"after key 0x2008D", 5, 5, true, 0x2008D, false},
        {"after key 0x310005", 5, 5, true, 0x310005, false},
    };
    for (const MoveRow& row : rows) {
        SelectionFixture f;
        f.settings.bools[39] = row.touch_setting;
        f.commit_last_key(row.last_key);
        f.environment.userword_candidates->set_visible(1);
        f.report(row.new_start, row.new_end);

        std::vector<std::string> expected = {"FinishComposingEvent", "UpdateSelectionEvent"};
        if (row.touch) {
            expected.insert(expected.begin(), "TriStatusEvent");
            expected.push_back("TouchCorrectEvent");
        }
        ASSERT_EQ(f.posted_types(), expected) << row.name;
        EXPECT_EQ(f.environment.history->item_count(), 0u) << row.name;
        EXPECT_EQ(f.environment.history->word_count(), 0u) << row.name;
        EXPECT_FALSE(f.environment.userword_candidates->is_visible()) << row.name;
        if (!row.touch) continue;
        const TriStatusEvent* status = f.posted_as<TriStatusEvent>(0);
        EXPECT_EQ(status->index, 0);
        EXPECT_EQ(status->value, 1);
        EXPECT_EQ(f.posted_as<UpdateSelectionEvent>(2)->expected, 0);
        const TouchCorrectEvent* correct = f.posted_as<TouchCorrectEvent>(3);
        EXPECT_EQ(correct->before, u16("hel"));
        EXPECT_EQ(correct->after, u16("lo world"));
    }
}

TEST(DriverHandwriteTest, AReportWithoutAKnownSelectionClearsTheRingsButIsNoMove) {
    SelectionFixture f;
    f.environment.selection_tracker->reset(SelectionRecord());
    f.environment.userword_candidates->set_visible(1);
    f.report(5, 5);
    ASSERT_EQ(f.posted_types(), std::vector<std::string>{"UpdateSelectionEvent"});
    EXPECT_EQ(f.posted_as<UpdateSelectionEvent>(0)->expected, 1);
    EXPECT_EQ(f.environment.history->item_count(), 0u);
    EXPECT_EQ(f.environment.history->word_count(), 0u);
    EXPECT_TRUE(f.environment.userword_candidates->is_visible());
}

TEST(DriverHandwriteTest, AnEditorThatGivesNoTextStillGetsTheTouchEventEmpty) {
    SelectionFixture f;
    f.editor.fail = true;
    f.report(5, 5);
    EXPECT_EQ(f.posted_types(),
              (std::vector<std::string>{"FinishComposingEvent", "UpdateSelectionEvent",
                                        "TouchCorrectEvent"}));
    const TouchCorrectEvent* correct = f.posted_as<TouchCorrectEvent>(2);
    EXPECT_TRUE(correct->before.empty());
    EXPECT_TRUE(correct->after.empty());
}

}  // namespace
