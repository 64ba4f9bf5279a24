#include "core/processors/composing_display_processor.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/change_flags.h"
#include "core/key_id_registry.h"
#include "tests/core/processors/pipeline_fixture.h"

static std::vector<u16string> texts_of(CandidateList& list) {
    std::vector<u16string> texts;
    for (int i = 0; list.get_item(i) != nullptr; ++i) texts.push_back(list.get_item(i)->get_text());
    return texts;
}

TEST(ComposingDisplayProcessorTest, TextsExistBeforeAnyEvent) {
    PipelineFixture f;
    ASSERT_NE(f.environment.inline_text, nullptr);
    ASSERT_NE(f.environment.explicit_text, nullptr);
    EXPECT_TRUE(f.inline_text().get_text().empty());
    EXPECT_EQ(f.inline_text().get_range_count(), 0);
}

TEST(ComposingDisplayProcessorTest, KeyShowsCaseFilteredListAndPlainDisplay) {
    PipelineFixture f;
    f.surface.set_inline({3});
    f.results->add_word("hello");
    f.results->add_word("help");
    f.tri_status.statuses[0] = 3;
    f.type_key('h');
    f.type_key('e');
    EXPECT_EQ(texts_of(f.main()), (std::vector<u16string>{u16("heLLO"), u16("heLP")}));
    EXPECT_TRUE(f.main().is_visible());
    EXPECT_EQ(f.inline_text().get_text(), u16("he"));
    const int r = static_cast<int>(f.environment.pending_input->display_text(&f.traits).size());
    std::vector<TextRange> expected;
    if (r > 0) expected.push_back({0, r, 2});
    if (r < 2) expected.push_back({r, 2, 1});
    EXPECT_EQ(ranges_of(f.inline_text()), expected);
    EXPECT_NE(f.environment.get_changed() & kChangedInline, 0u);
}

TEST(ComposingDisplayProcessorTest, CandidateDisplayShowsTheDefaultWord) {
    PipelineFixture f;
    f.surface.set_inline({1, 3});
    f.surface.additional = {1, 2, 0, 0};  // default to item 0
    f.results->add_word("hello", 1, "he");
    f.type_key('h');
    f.type_key('e');
    ASSERT_NE(f.main().get_default_item(), nullptr);
    EXPECT_EQ(f.inline_text().get_text(), u16("hello"));
    const int r = static_cast<int>(f.environment.pending_input->display_text(&f.traits).size());
    std::vector<TextRange> expected;
    if (r > 0) expected.push_back({0, r, 2});
    if (r < 2) expected.push_back({r, 2, 1});
    expected.push_back({2, 5, 4});
    EXPECT_EQ(ranges_of(f.inline_text()), expected);
}

TEST(ComposingDisplayProcessorTest, WithoutDefaultTheNextStrategyRuns) {
    PipelineFixture f;
    f.surface.set_inline({1, 3});
    f.surface.additional = {0};
    f.results->add_word("hello", 1, "he");
    f.type_key('h');
    EXPECT_EQ(f.main().get_default_item(), nullptr);
    EXPECT_EQ(f.inline_text().get_text(), u16("h"));
}

TEST(ComposingDisplayProcessorTest, ClearStrategyEndsTheList) {
    PipelineFixture f;
    f.surface.set_inline({0, 3});
    f.type_key('h');
    EXPECT_TRUE(f.inline_text().get_text().empty());
    EXPECT_EQ(f.inline_text().get_range_count(), 0);
}

TEST(ComposingDisplayProcessorTest, IdenticalRebuildRaisesNoFlag) {
    PipelineFixture f;
    f.surface.set_inline({3});
    f.type_key('h');
    IProcessor* display = f.pipeline->find_processor(kComposingDisplayProcessor);
    f.environment.reset_for_operation();
    EXPECT_FALSE(display->process());
    EXPECT_EQ(f.environment.get_changed() & (kChangedInline | kChangedExplicit), 0u);
    // A commit in the same round reports a non-empty text again.
    f.environment.set_changed(kChangedCommit);
    EXPECT_TRUE(display->process());
    EXPECT_NE(f.environment.get_changed() & kChangedInline, 0u);
    EXPECT_EQ(f.environment.get_changed() & kChangedExplicit, 0u);
}

TEST(ComposingDisplayProcessorTest, RawPolicyShowsTheCompositionTagged112) {
    PipelineFixture f;
    f.surface.set_inline({0});
    PendingInput& input = *f.environment.pending_input;
    input.append_record(InputRecord{'h', 0, 0, 0}, PendingPart::kComposing);
    input.update_ranges();
    IProcessor* display = f.pipeline->find_processor(kComposingDisplayProcessor);
    f.environment.input_policy = 8;
    display->process();
    EXPECT_EQ(f.inline_text().get_text(), u16("h"));
    EXPECT_EQ(ranges_of(f.inline_text()), (std::vector<TextRange>{{0, 1, 1}}));
    EXPECT_EQ(f.environment.pending_input->get_parts().back().tag, 112);
}

// Builds the display once from the pending input a case sets up.
struct DisplayCase {
    const char* name;
    std::vector<int> strategy;
    std::function<void(PipelineFixture&)> setup;
    const char* text;
    std::vector<TextRange> ranges;
};

static void add_records(PendingInput& input, const char* codes, uint32_t kind) {
    for (const char* c = codes; *c != '\0'; ++c) {
        input.append_record(InputRecord{static_cast<uint32_t>(*c), 0, 0, 0}, kind);
    }
    input.update_ranges();
}

TEST(ComposingDisplayProcessorTest, StrategiesBuildTheirDisplays) {
    auto plain_parts = [](PipelineFixture& f) {
        PendingInput& input = *f.environment.pending_input;
        input.set_signal_code('X');
        add_records(input, "a", PendingPart::kSelected);
        input.set_part_text(PendingInput::kCandidateText, u16("AB"));
        add_records(input, "cd", PendingPart::kComposing);
        input.set_stroke_filter(u16("s"));
    };
    auto spaced_default = [](PipelineFixture& f) {
        add_records(*f.environment.pending_input, "hello", PendingPart::kComposing);
        f.main().add_spelled_item(u16("hello"), u16("hello"), u16("hel lo "), 0);
        f.main().set_default_index(0);
    };
    const DisplayCase cases[] = {
        {"plain", {3}, plain_parts, "XABcds", {{0, 1, 6}, {1, 3, 3}, {3, 5, 1}, {5, 6, 7}}},
        {"plain with a key resolved",
         {3},
         [](PipelineFixture& f) {
             KeyIdRegistry& keys = *f.environment.key_registry;
             const uint32_t ab = keys.register_label(KeyLabel(u16("ab"), u16string(), u16string()));
             const uint32_t bc = keys.register_label(KeyLabel(u16("bc"), u16string(), u16string()));
             PendingInput& input = *f.environment.pending_input;
             for (uint32_t code : {ab, bc}) {
                 input.append_record(InputRecord{code, 0, 0, 0}, PendingPart::kComposing);
             }
             input.resolve_next('a');  // the first key as "a"; the second waits
         },
         "ab",
         {{0, 1, 2}, {1, 2, 1}}},
        {"mixed without default",
         {2},
         [](PipelineFixture& f) {
             add_records(*f.environment.pending_input, "abc", PendingPart::kComposing);
             f.environment.pending_input->set_filter_text(u16("Ab"));
         },
         "abc",
         {{0, 2, 1}, {2, 3, 1}}},
        {"mixed drops the trailing space", {2}, spaced_default, "hel lo", {{0, 6, 1}}},
        {"trace-only mixed falls through", {5, 3}, spaced_default, "hello", {{0, 5, 1}}},
        {"mixed under the other schemes", {6, 3}, spaced_default, "hel lo", {{0, 6, 1}}},
        {"mixed off for scheme 1",
         {6, 3},
         [&spaced_default](PipelineFixture& f) {
             spaced_default(f);
             f.settings.ints[51] = 1;
         },
         "hello",
         {{0, 5, 1}}},
        {"unknown values are skipped", {9, -1, 3}, spaced_default, "hello", {{0, 5, 1}}},
    };
    for (const DisplayCase& c : cases) {
        PipelineFixture f;
        f.surface.set_inline(c.strategy);
        c.setup(f);
        f.pipeline->find_processor(kComposingDisplayProcessor)->process();
        EXPECT_EQ(f.inline_text().get_text(), u16(c.text)) << c.name;
        EXPECT_EQ(ranges_of(f.inline_text()), c.ranges) << c.name;
    }
}

TEST(ComposingDisplayProcessorTest, ContextTextsAreShownAndErasedOnACorrection) {
    for (bool correction : {false, true}) {
        PipelineFixture f;
        PendingInput& input = *f.environment.pending_input;
        input.set_context_before(u16("ab"));
        input.set_context_after(u16("cde"));
        TriStatusEvent status(1, 2);
        if (correction) f.environment.set_current_event(&status);
        f.pipeline->find_processor(kComposingDisplayProcessor)->process();
        EXPECT_EQ(f.inline_text().get_text(), u16("abcde"));
        EXPECT_EQ(ranges_of(f.inline_text()), (std::vector<TextRange>{{0, 2, 5}, {2, 5, 5}}));
        EXPECT_EQ(f.inline_text().get_erase_before(), correction ? 2 : 0);
        EXPECT_EQ(f.inline_text().get_erase_after(), correction ? 3 : 0);
        f.environment.clear_current_event();
    }
}

TEST(ComposingDisplayProcessorTest, ShiftDuringATraceKeepsTheDisplay) {
    PipelineFixture f;
    f.surface.set_inline({1});
    add_records(*f.environment.pending_input, "ab", PendingPart::kTrace);
    f.main().add_item(u16("about"), 1, 0);
    f.main().set_default_index(0);
    IProcessor* display = f.pipeline->find_processor(kComposingDisplayProcessor);
    display->process();
    EXPECT_EQ(f.inline_text().get_text(), u16("about"));
    f.main().clear();
    f.main().add_item(u16("above"), 1, 0);
    f.main().set_default_index(0);
    TriStatusEvent shift(0, 2);
    f.environment.set_current_event(&shift);
    display->process();
    EXPECT_EQ(f.inline_text().get_text(), u16("about"));
    TriStatusEvent held(0, 6);
    f.environment.set_current_event(&held);
    display->process();
    EXPECT_EQ(f.inline_text().get_text(), u16("above"));
    f.environment.clear_current_event();
}

TEST(ComposingDisplayProcessorTest, ExplicitTextShowsTheSelectedParts) {
    PipelineFixture f;
    PendingInput& input = *f.environment.pending_input;
    add_records(input, "a", PendingPart::kSelected);
    input.set_part_text(PendingInput::kCandidateText, u16("word"));
    IProcessor* display = f.pipeline->find_processor(kComposingDisplayProcessor);
    EXPECT_TRUE(display->process());
    EXPECT_EQ(f.explicit_text().get_text(), u16("word"));
    EXPECT_EQ(ranges_of(f.explicit_text()), (std::vector<TextRange>{{0, 4, 3}}));
    EXPECT_NE(f.environment.get_changed() & kChangedExplicit, 0u);
}
