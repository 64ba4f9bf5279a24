#include "core/processors/composing_display_processor.h"

#include <gtest/gtest.h>

#include "core/change_flags.h"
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
