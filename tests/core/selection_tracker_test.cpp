#include "core/selection_tracker.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/commit_list.h"
#include "core/ranged_text.h"
#include "core/text_conversions.h"
#include "support/core_fakes/host_fakes.h"

static SelectionRecord selection(int start, int end, int composing_start, int composing_end) {
    SelectionRecord record;
    record.start = start;
    record.end = end;
    record.composing_start = composing_start;
    record.composing_end = composing_end;
    return record;
}

static SelectionUpdate report(int start, int end, int composing_start = -1,
                              int composing_end = -1) {
    return SelectionUpdate{0, 0, start, end, composing_start, composing_end, 0};
}

static void expect_record(const SelectionRecord& actual, const SelectionRecord& expected) {
    EXPECT_EQ(actual.start, expected.start);
    EXPECT_EQ(actual.end, expected.end);
    EXPECT_EQ(actual.composing_start, expected.composing_start);
    EXPECT_EQ(actual.composing_end, expected.composing_end);
}

TEST(SelectionTracker, CommitAndSpacePredictTheCursor) {
    SelectionTracker tracker;
    tracker.reset(selection(10, 10, -1, -1));
    CommitList commits;
    commits.add_text(u16("abc"), 1);
    commits.add_key(kKeySpace);
    tracker.expect(&commits, false);
    expect_record(tracker.get_latest(), selection(14, 14, -1, -1));
    // Counted items are not counted again.
    EXPECT_TRUE(commits.get_item(0)->has_flag(ICommitItem::kCounted));
    tracker.expect(&commits, false);
    expect_record(tracker.get_latest(), selection(14, 14, -1, -1));
}

TEST(SelectionTracker, CommitReplacesTheComposingRegion) {
    struct Row {
        bool flag;
        int expected;
    };
    const Row rows[] = {{false, 7}, {true, 10}};
    for (const Row& row : rows) {
        SelectionTracker tracker;
        tracker.reset(selection(8, 8, 5, 8));
        CommitList commits;
        commits.add_text(u16("ab"), 1);
        tracker.expect(&commits, row.flag);
        expect_record(tracker.get_latest(), selection(row.expected, row.expected, -1, -1));
    }
}

TEST(SelectionTracker, DeleteKeys) {
    struct Row {
        SelectionRecord start;
        int code;
        SelectionRecord expected;
        bool counted;
    };
    const Row rows[] = {
        {selection(0, 0, -1, -1), kKeyDeleteBefore, selection(0, 0, -1, -1), false},
        {selection(5, 5, -1, -1), kKeyDeleteBefore, selection(4, 4, -1, -1), true},
        // The prediction starts collapsed at the selection start.
        {selection(3, 6, -1, -1), kKeyDeleteRecomposing, selection(2, 2, -1, -1), true},
        {selection(5, 5, 1, 2), 0x20081, selection(5, 5, 1, 2), true},
    };
    for (const Row& row : rows) {
        SelectionTracker tracker;
        tracker.reset(row.start);
        CommitList commits;
        commits.add_key(row.code);
        tracker.expect(&commits, false);
        expect_record(tracker.get_latest(), row.expected);
        EXPECT_EQ(commits.get_item(0)->has_flag(ICommitItem::kCounted), row.counted);
    }
}

TEST(SelectionTracker, NoPredictionWithoutASelectionOrCommits) {
    SelectionTracker tracker;
    CommitList commits;
    commits.add_text(u16("a"), 1);
    tracker.expect(&commits, false);
    EXPECT_EQ(tracker.expected_count(), 0u);
    tracker.reset(selection(1, 1, -1, -1));
    CommitList empty;
    tracker.expect(&empty, false);
    EXPECT_EQ(tracker.expected_count(), 0u);
}

TEST(SelectionTracker, MatchingRemovesOlderPredictions) {
    SelectionTracker tracker;
    tracker.reset(selection(0, 0, -1, -1));
    for (int cursor : {1, 2, 3}) {
        CommitList commits;
        commits.add_text(u16("x"), 1);
        tracker.expect(&commits, false);
        EXPECT_EQ(tracker.get_latest().start, cursor);
    }
    int old_start = -5, old_end = -5;
    SelectionRecord out;
    EXPECT_FALSE(tracker.match_update(report(1, 1), old_start, old_end, out, 0));
    EXPECT_EQ(tracker.expected_count(), 2u);
    EXPECT_FALSE(tracker.match_update(report(2, 2), old_start, old_end, out, 0));
    EXPECT_EQ(tracker.expected_count(), 1u);
    // A report equal to none restarts the queue and gives the newest prediction as old.
    EXPECT_TRUE(tracker.match_update(report(9, 9), old_start, old_end, out, 0));
    EXPECT_EQ(old_start, 3);
    EXPECT_EQ(old_end, 3);
    expect_record(out, selection(9, 9, -1, -1));
    EXPECT_EQ(tracker.expected_count(), 1u);
    expect_record(tracker.get_current_selection(), selection(9, 9, -1, -1));
}

TEST(SelectionTracker, MatchingASkippedPredictionDropsEveryOlderOne) {
    SelectionTracker tracker;
    tracker.reset(selection(0, 0, -1, -1));
    for (int i = 0; i < 3; ++i) {
        CommitList commits;
        commits.add_text(u16("x"), 1);
        tracker.expect(&commits, false);
    }
    int old_start = 0, old_end = 0;
    SelectionRecord out;
    EXPECT_FALSE(tracker.match_update(report(3, 3), old_start, old_end, out, 0));
    EXPECT_EQ(tracker.expected_count(), 0u);
}

TEST(SelectionTracker, FirstReportAfterResetBecomesTheSelection) {
    SelectionTracker tracker;
    SelectionRecord none;
    tracker.reset(none);
    int old_start = 0, old_end = 0;
    SelectionRecord out;
    EXPECT_FALSE(tracker.match_update(report(4, 4, 2, 4), old_start, old_end, out, 0));
    expect_record(tracker.get_current_selection(), selection(4, 4, 2, 4));
    EXPECT_EQ(tracker.expected_count(), 1u);
}

TEST(SelectionTracker, UnexpectedReportWithEmptyQueueGivesTheHostsOldSelection) {
    SelectionTracker tracker;
    tracker.reset(selection(2, 2, -1, -1));
    int old_start = 0, old_end = 0;
    SelectionRecord out;
    SelectionUpdate update{6, 7, 8, 8, -1, -1, 0};
    EXPECT_TRUE(tracker.match_update(update, old_start, old_end, out, 0));
    EXPECT_EQ(old_start, 6);
    EXPECT_EQ(old_end, 7);
}

TEST(SelectionTracker, ModeTwoCatchesUpWithTheNewestPrediction) {
    SelectionTracker tracker;
    tracker.reset(selection(0, 0, -1, -1));
    CommitList commits;
    commits.add_text(u16("abc"), 1);
    tracker.expect(&commits, false);
    int old_start = 0, old_end = 0;
    SelectionRecord out;
    EXPECT_FALSE(tracker.match_update(report(1, 1), old_start, old_end, out, 2));
    expect_record(tracker.get_current_selection(), selection(3, 3, -1, -1));
    EXPECT_EQ(tracker.expected_count(), 1u);
}

TEST(SelectionTracker, InlinePredictions) {
    struct Row {
        const char* name;
        SelectionRecord latest;
        const char* text;
        std::vector<TextRange> ranges;
        int erase_before;
        bool flag;
        bool queued;
        SelectionRecord expected;
    };
    const Row rows[] = {
        {"empty text drops the region",
         selection(8, 8, 5, 8),
         "",
         {},
         0,
         false,
         true,
         selection(5, 5, -1, -1)},
        {"empty text, no region: nothing",
         selection(8, 8, -1, -1),
         "",
         {},
         0,
         false,
         false,
         selection(8, 8, -1, -1)},
        {"empty text with flag",
         selection(8, 8, 5, 8),
         "",
         {},
         0,
         true,
         true,
         selection(8, 8, -1, -1)},
        {"unknown selection kept",
         selection(-1, -1, -1, -1),
         "ab",
         {{0, 2, 1}},
         0,
         false,
         true,
         selection(-1, -1, -1, -1)},
        {"new composing text",
         selection(8, 8, -1, -1),
         "abc",
         {{0, 3, 1}},
         0,
         false,
         true,
         selection(11, 11, 8, 11)},
        {"composing text replaced",
         selection(8, 8, 5, 8),
         "abcd",
         {{0, 4, 2}},
         0,
         false,
         true,
         selection(9, 9, 5, 9)},
        {"taken back from the editor",
         selection(8, 8, -1, -1),
         "word",
         {{0, 4, 1}},
         4,
         false,
         true,
         selection(8, 8, 4, 8)},
        {"shown range counted when first of several",
         selection(8, 8, -1, -1),
         "abcd",
         {{0, 2, 5}, {2, 4, 1}},
         0,
         false,
         true,
         selection(12, 12, 8, 12)},
    };
    for (const Row& row : rows) {
        SelectionTracker tracker;
        tracker.reset(row.latest);
        RangedText text;
        text.set_text(u16(row.text));
        for (const TextRange& range : row.ranges) text.add_range(range);
        text.set_erase_before(row.erase_before);
        tracker.expect_inline(text, row.flag);
        EXPECT_EQ(tracker.expected_count(), row.queued ? 1u : 0u) << row.name;
        if (row.queued) expect_record(tracker.get_latest(), row.expected);
    }
}

class LetterPredicate : public ICharPredicate {
public:
    bool test(uint16_t unit) const override {
        return (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z');
    }
};

TEST(SelectionTracker, GatherAroundTheCursor) {
    FakeEditor editor;
    LetterPredicate letters;
    SelectionTracker tracker;
    editor.before = u16("say cat");
    editor.after = u16("s go");
    u16string out;
    EXPECT_TRUE(tracker.gather_before(&editor, letters, out, 0));
    EXPECT_EQ(out, u16("cat"));
    editor.before = u16("say dog, ");
    out.clear();
    EXPECT_TRUE(tracker.gather_before(&editor, letters, out, 2));
    EXPECT_EQ(out, u16("dog, "));
    out.clear();
    EXPECT_TRUE(tracker.gather_after(&editor, letters, out, 0));
    EXPECT_EQ(out, u16("s"));
    out.clear();
    EXPECT_TRUE(tracker.gather_after(&editor, letters, out, 1));
    EXPECT_TRUE(out.empty());
    editor.fail = true;
    EXPECT_FALSE(tracker.gather_before(&editor, letters, out, 0));
    EXPECT_FALSE(tracker.gather_after(&editor, letters, out, 0));
}

TEST(SelectionTracker, HostPositionsAtTheIntLimitsSaturate) {
    // Positions are the host's: predictions built from them stay within int.
    SelectionTracker tracker;
    tracker.reset(selection(INT_MAX - 1, INT_MAX - 1, -1, -1));
    CommitList commits;
    commits.add_text(u16("abc"), 1);
    commits.add_key(kKeySpace);
    tracker.expect(&commits, false);
    expect_record(tracker.get_latest(), selection(INT_MAX, INT_MAX, -1, -1));

    tracker.reset(selection(5, INT_MIN, -1, -1));
    CommitList keys;
    keys.add_key(0x20081);  // the prediction becomes the reported selection
    keys.add_key(kKeyDeleteBefore);
    tracker.expect(&keys, false);
    expect_record(tracker.get_latest(), selection(INT_MIN, INT_MIN, -1, -1));

    tracker.reset(selection(INT_MIN + 1, INT_MIN + 1, INT_MIN, INT_MAX));
    RangedText empty;
    tracker.expect_inline(empty, false);
    EXPECT_EQ(tracker.get_latest().start, INT_MIN);
    tracker.reset(selection(INT_MAX, INT_MAX, -1, -1));
    RangedText text;
    text.set_text(u16("ab"));
    text.add_range({0, 2, 1});
    text.set_erase_before(-4);
    tracker.expect_inline(text, false);
    expect_record(tracker.get_latest(), selection(INT_MAX, INT_MAX, INT_MAX, INT_MAX));
}

TEST(SelectionRecord, Lengths) {
    EXPECT_EQ(selection(3, 7, 1, 2).get_length(), 4);
    EXPECT_EQ(selection(3, 7, 1, 2).get_selected_length(), 5);
    EXPECT_EQ(selection(-1, 7, 1, 2).get_selected_length(), -1);
    EXPECT_EQ(selection(3, -1, 1, 2).get_length(), -1);
    EXPECT_EQ(selection(-2, INT_MAX, 0, 0).get_length(), INT_MAX);
    EXPECT_EQ(selection(0, INT_MAX, INT_MIN, INT_MAX).get_selected_length(), INT_MAX);
    EXPECT_EQ(selection(INT_MAX, INT_MIN, 0, 0).get_selected_length(), INT_MIN);
}
