#include "core/pending_input.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/core_fakes/char_traits_fake.h"
#include "support/core_fakes/host_fakes.h"

static InputRecord record(uint32_t code, uint32_t group = 0) {
    InputRecord r;
    r.code = code;
    r.key_group = group;
    return r;
}

static void append_text(PendingInput& input, const char* text, uint32_t kind) {
    for (const char* p = text; *p != '\0'; ++p) input.append_record(record(*p), kind);
}

struct Span {
    uint32_t kind;
    uint32_t begin;
    uint32_t end;
};

static std::vector<Span> spans(const PendingInput& input) {
    std::vector<Span> result;
    for (const PendingPart& part : input.get_parts())
        result.push_back({part.kind, part.begin, part.end});
    return result;
}

static void expect_spans(const PendingInput& input, const std::vector<Span>& expected) {
    std::vector<Span> actual = spans(input);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].kind, expected[i].kind) << "part " << i;
        EXPECT_EQ(actual[i].begin, expected[i].begin) << "part " << i;
        EXPECT_EQ(actual[i].end, expected[i].end) << "part " << i;
    }
}

TEST(PendingInput, AppendingCreatesOneComposingPartWithBothRanges) {
    PendingInput input;
    append_text(input, "abc", PendingPart::kComposing);
    expect_spans(input, {{PendingPart::kComposing, 0, 3}});
    EXPECT_TRUE(input.has_part(PendingPart::kComposing));
    EXPECT_EQ(input.get_composing_first(), input.get_resolved().data());
    EXPECT_EQ(input.get_last_input_mark() - input.get_composing_first(), 3);
    EXPECT_EQ(input.get_composing_typed_last() - input.get_composing_typed_first(), 3);
    EXPECT_EQ(input.get_input_size(), 3);
}

TEST(PendingInput, ChangePartKindSplitsOffTheRecordsBeyondKeep) {
    PendingInput input;
    append_text(input, "abcde", PendingPart::kComposing);
    input.set_part_tag(7);
    input.change_part_kind(PendingPart::kSelected, PendingPart::kComposing, 2);
    expect_spans(input, {{PendingPart::kSelected, 0, 2}, {PendingPart::kComposing, 2, 5}});
    EXPECT_EQ(input.get_parts()[1].tag, 7);
    EXPECT_EQ(input.get_parts()[1].b, -1);
    // The composing ranges now cover the split-off records.
    EXPECT_EQ(input.get_composing_first(), input.get_resolved().data() + 2);
    EXPECT_EQ(input.get_part_kinds(), PendingPart::kSelected | PendingPart::kComposing);
}

TEST(PendingInput, ChangePartKindDoesNothingForEqualBitsOrNoPart) {
    PendingInput input;
    append_text(input, "ab", PendingPart::kComposing);
    input.change_part_kind(PendingPart::kComposing, PendingPart::kComposing, 0);
    input.change_part_kind(PendingPart::kCommit, PendingPart::kSelected, -1);
    expect_spans(input, {{PendingPart::kComposing, 0, 2}});
}

TEST(PendingInput, ChangePartKindOfSelectedTakesTheLastSelected) {
    PendingInput input;
    append_text(input, "ab", PendingPart::kSelected);
    append_text(input, "c", PendingPart::kComposing);
    append_text(input, "de", PendingPart::kSelected);
    input.change_part_kind(PendingPart::kCommit, PendingPart::kSelected, -1);
    expect_spans(input, {{PendingPart::kSelected, 0, 2},
                         {PendingPart::kComposing, 2, 3},
                         {PendingPart::kCommit, 3, 5}});
}

TEST(PendingInput, MergingLeavesOneComposingPart) {
    PendingInput input;
    append_text(input, "ab", PendingPart::kComposing);
    append_text(input, "c", PendingPart::kSelected);
    append_text(input, "de", PendingPart::kComposing);
    // Turning the selected part into a composing one merges all three.
    input.change_part_kind(PendingPart::kComposing, PendingPart::kSelected, -1);
    expect_spans(input, {{PendingPart::kComposing, 0, 5}});
}

TEST(PendingInput, RemovingTheLastRecordOfAOneRecordPartRemovesThePart) {
    PendingInput input;
    input.append_record(record('a'), PendingPart::kComposing);
    input.remove_last_record();
    EXPECT_TRUE(input.get_parts().empty());
    EXPECT_EQ(input.get_part_kinds(), 0u);
    EXPECT_EQ(input.get_input_size(), 0);
    input.remove_last_record();  // nothing left: no effect
    EXPECT_EQ(input.get_input_size(), 0);
}

TEST(PendingInput, ConfirmPartsCommitsTextsAndDropsBareParts) {
    PendingInput input;
    append_text(input, "ab", PendingPart::kSelected);
    input.set_part_text(PendingInput::kCandidateText, u16("AB"));
    append_text(input, "cd", PendingPart::kComposing);
    input.set_signal_code(5);
    input.confirm_parts(PendingPart::kTrace | PendingPart::kComposing | PendingPart::kSelected);
    expect_spans(input, {{PendingPart::kCommit, 0, 2}});
    EXPECT_EQ(input.get_input_size(), 2);
    EXPECT_EQ(input.get_signal_code(), 5);
}

TEST(PendingInput, ConfirmPartsTakesTheSecondTextWhenNoCandidateText) {
    PendingInput input;
    append_text(input, "ab", PendingPart::kComposing);
    input.set_part_text(PendingInput::kSecondText, u16("ab'"));
    input.confirm_parts(PendingPart::kComposing);
    ASSERT_EQ(input.get_parts().size(), 1u);
    EXPECT_EQ(input.get_parts()[0].kind, static_cast<uint32_t>(PendingPart::kCommit));
    EXPECT_EQ(*input.get_parts()[0].candidate_text, u16("ab'"));
}

TEST(PendingInput, ConfirmingAComposingPartWithoutTextsRemovesItsRecords) {
    PendingInput input;
    append_text(input, "abc", PendingPart::kComposing);
    input.confirm_parts(PendingPart::kTrace | PendingPart::kComposing | PendingPart::kSelected);
    EXPECT_TRUE(input.get_parts().empty());
    EXPECT_EQ(input.get_input_size(), 0);
}

TEST(PendingInput, ResolveNextStopsAtTheNextKeyId) {
    PendingInput input;
    input.append_record(record(0x10002), PendingPart::kComposing);
    input.append_record(record('a'), PendingPart::kComposing);
    input.append_record(record(0x10003), PendingPart::kComposing);
    EXPECT_FALSE(input.is_resolved());
    input.resolve_next('x');
    EXPECT_EQ(input.get_resolve_cursor(), 2u);
    EXPECT_EQ(input.get_resolved()[0].code, static_cast<uint32_t>('x'));
    EXPECT_EQ(input.get_typed()[0].code, 0x10002u);
    EXPECT_TRUE(input.has_key_id_input());
    EXPECT_EQ(input.get_current_record().code, 0x10003u);

    input.resolve_next('y');
    EXPECT_TRUE(input.is_resolved());
    EXPECT_EQ(input.get_current_record().code, 0u);
    input.resolve_next('z');  // at the end: nothing to resolve
    EXPECT_EQ(input.get_resolve_cursor(), 3u);

    input.unresolve_last();
    EXPECT_EQ(input.get_resolve_cursor(), 2u);
    EXPECT_EQ(input.get_resolved()[2].code, 0x10003u);
    input.unresolve_last();
    EXPECT_EQ(input.get_resolve_cursor(), 0u);
    EXPECT_EQ(input.get_resolved()[0].code, 0x10002u);
    input.unresolve_last();  // at 0: stays
    EXPECT_EQ(input.get_resolve_cursor(), 0u);
    EXPECT_FALSE(input.has_key_id_input());
}

TEST(PendingInput, InsertedCommitPartGoesBeforeTheComposingPart) {
    PendingInput input;
    append_text(input, "ab", PendingPart::kComposing);
    input.insert_commit_part(u16("x"), 106);
    expect_spans(input, {{PendingPart::kCommit, 0, 0}, {PendingPart::kComposing, 0, 2}});
    EXPECT_EQ(input.get_part_tag(PendingPart::kCommit, 0), 106);
    // Without composing or selected parts it goes last.
    PendingInput empty;
    empty.insert_commit_part(u16("y"), 1);
    empty.insert_commit_part(u16("z"), 2);
    EXPECT_EQ(empty.get_part_tag(PendingPart::kCommit, 1), 2);
}

TEST(PendingInput, PartLookupWalksConsecutivePartsOfTheMask) {
    PendingInput input;
    append_text(input, "a", PendingPart::kSelected);
    input.set_part_ints(1, 2, static_cast<intptr_t>(0x7fff00001234), 4);
    input.set_part_text(PendingInput::kThirdText, u16("A"));
    input.ensure_part(PendingPart::kCommit);  // a break in the selected run
    input.append_record(record('z'), PendingPart::kCommit);
    append_text(input, "bc", PendingPart::kSelected);
    input.set_part_tag(9);

    EXPECT_EQ(input.count_parts(PendingPart::kSelected), 1);
    EXPECT_EQ(input.count_parts(PendingPart::kSelected | PendingPart::kCommit), 3);
    EXPECT_EQ(input.get_part_tag(PendingPart::kSelected | PendingPart::kCommit, 2), 9);
    EXPECT_EQ(input.get_part_tag(PendingPart::kSelected, 1), 0);
    EXPECT_EQ(input.get_part_tag(PendingPart::kSelected, -1), 0);

    int a = 0, b = 0, d = 0;
    intptr_t c = 0;
    input.get_part_ints(PendingPart::kSelected, 0, a, b, c, d);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, static_cast<intptr_t>(0x7fff00001234));  // a 64-bit handle survives
    EXPECT_EQ(d, 4);
    a = 42;
    input.get_part_ints(PendingPart::kTrace, 0, a, b, c, d);
    EXPECT_EQ(a, 42);

    SharedText third = input.get_part_text(PendingPart::kSelected, PendingInput::kThirdText, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(*third, u16("A"));
    EXPECT_EQ(input.get_part_text(PendingPart::kSelected, 8, 0), nullptr);

    const InputRecord* begin =
        input.part_begin(PendingPart::kSelected | PendingPart::kCommit, PendingInput::kResolved, 2);
    const InputRecord* end =
        input.part_end(PendingPart::kSelected | PendingPart::kCommit, PendingInput::kResolved, 2);
    ASSERT_EQ(end - begin, 2);
    EXPECT_EQ(begin->code, static_cast<uint32_t>('b'));
    EXPECT_EQ(input.part_begin(PendingPart::kTrace, PendingInput::kTyped, 0),
              input.sequence_end(PendingInput::kTyped));
    EXPECT_EQ(input.part_begin(PendingPart::kSelected, 7, 0),
              input.sequence_end(PendingInput::kTyped));
    EXPECT_EQ(input.find_last_part(PendingPart::kSelected, PendingInput::kTyped)->code,
              static_cast<uint32_t>('c'));
    EXPECT_EQ(input.find_last_part(PendingPart::kTrace, PendingInput::kResolved),
              input.sequence_end(PendingInput::kResolved));
}

TEST(PendingInput, RemovePartsShiftsLaterPartsAndResetsTheSignal) {
    PendingInput input;
    input.insert_commit_part(u16("x"), 1);
    append_text(input, "ab", PendingPart::kSelected);
    append_text(input, "cde", PendingPart::kComposing);
    input.set_signal_code(3);
    input.remove_parts(PendingPart::kSelected);
    expect_spans(input, {{PendingPart::kCommit, 0, 0}, {PendingPart::kComposing, 0, 3}});
    EXPECT_EQ(input.get_typed()[0].code, static_cast<uint32_t>('c'));
    EXPECT_EQ(input.get_signal_code(), 3);
    input.remove_parts(PendingPart::kAllKinds);
    EXPECT_EQ(input.get_signal_code(), 0);
    EXPECT_EQ(input.get_input_size(), 0);
}

TEST(PendingInput, RemovingATracePartFreesTheTrace) {
    PendingInput input;
    const uint16_t trace[] = {10, 20, 30, 40};
    input.set_trace(trace, 4);
    input.append_record(record('a'), PendingPart::kTrace);
    input.remove_last_part();
    EXPECT_EQ(input.get_trace_count(), 0u);
    EXPECT_EQ(input.get_trace(), nullptr);
    EXPECT_TRUE(input.get_parts().empty());
}

TEST(PendingInput, CursorIsClampedWhenRecordsGo) {
    PendingInput input;
    append_text(input, "abc", PendingPart::kComposing);
    input.resolve_all();
    input.remove_last_record();
    EXPECT_EQ(input.get_resolve_cursor(), 2u);
    input.remove_last_part();
    EXPECT_EQ(input.get_resolve_cursor(), 0u);
}

TEST(PendingInput, DisplayTextUpperCasesMarkedCaseSensitiveRecords) {
    PendingInput input;
    InputRecord upper = record('a');
    upper.upper = 1;
    InputRecord digit = record('1');
    digit.upper = 1;
    input.append_record(upper, PendingPart::kComposing);
    input.append_record(record('b'), PendingPart::kComposing);
    input.append_record(digit, PendingPart::kComposing);
    input.append_record(record('c'), PendingPart::kComposing);
    FakeCharTraits traits;
    EXPECT_TRUE(input.display_text(&traits).empty());  // nothing resolved yet
    input.resolve_all();
    EXPECT_EQ(input.display_text(&traits), u16("Ab1c"));
    EXPECT_EQ(input.display_text(nullptr), u16("ab1c"));
}

TEST(PendingInput, LatestInputIsCharactersOverTheComposingRange) {
    PendingInput input;
    input.append_record(record(0x10002), PendingPart::kSelected);
    input.append_record(record('a'), PendingPart::kComposing);
    EXPECT_TRUE(input.latest_input_is_characters());
    input.append_record(record(0x10002), PendingPart::kComposing);
    EXPECT_FALSE(input.latest_input_is_characters());
}

TEST(PendingInput, TextsAndCounters) {
    PendingInput input;
    input.append_stroke('1');
    input.append_stroke('2');
    input.remove_last_stroke();
    EXPECT_EQ(input.get_stroke_filter(), u16("1"));
    input.set_context_before(u16("x"));
    input.set_context_case(1);
    EXPECT_FALSE(input.context_empty());
    input.clear_context();
    EXPECT_TRUE(input.context_empty());
    EXPECT_EQ(input.get_context_case(), 0);
}

TEST(PendingInput, ResolvedCopyIsWrittenThroughTheLastRecordOfAKind) {
    PendingInput input;
    input.append_record(record(0x10002), PendingPart::kComposing);
    InputRecord* resolved = input.find_last_part(PendingPart::kComposing, PendingInput::kResolved);
    ASSERT_NE(resolved, input.sequence_end(PendingInput::kResolved));
    resolved->upper = 1;
    EXPECT_EQ(input.get_resolved()[0].upper, 1);
    EXPECT_EQ(input.get_typed()[0].upper, 0);
}

TEST(PendingInput, RemoveLastRecordPassesOverRecordlessCommitParts) {
    PendingInput input;
    append_text(input, "ab", PendingPart::kComposing);
    input.set_part_text(PendingInput::kCandidateText, u16("AB"));
    input.confirm_parts(PendingPart::kComposing);
    input.insert_commit_part(u16("!"), 1);  // no composing part: goes last, without records
    input.remove_last_record();
    expect_spans(input, {{PendingPart::kCommit, 0, 1}, {PendingPart::kCommit, 0, 0}});
    EXPECT_EQ(input.get_input_size(), 1);
}
