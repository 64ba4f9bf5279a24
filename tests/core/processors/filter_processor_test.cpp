#include "core/processors/filter_processor.h"

#include <gtest/gtest.h>

#include "core/change_flags.h"
#include "tests/core/processors/pipeline_fixture.h"

static std::vector<u16string> texts_of(const FilterList* list) {
    std::vector<u16string> texts;
    for (int i = 0; i < list->get_size(); ++i) texts.push_back(list->get_item(i)->get_text());
    return texts;
}

TEST(FilterProcessorTest, ListsArePublishedFromTheStart) {
    PipelineFixture f;
    ASSERT_NE(f.environment.spelling_filters, nullptr);
    ASSERT_NE(f.environment.correction_filters, nullptr);
    EXPECT_EQ(f.environment.spelling_filters->get_type(), 2);
    EXPECT_EQ(f.environment.correction_filters->get_type(), 3);
}

TEST(FilterProcessorTest, SyllableChoicesRebuildBothListsAndFlagOnlyChanges) {
    PipelineFixture f;
    TestEngine& engine = f.use_dictionary();
    engine.set_choices({"ab", "abc", "b", "ab"}, {"b"});
    f.type_key('a');
    EXPECT_EQ(texts_of(f.environment.spelling_filters),
              (std::vector<u16string>{u16("abc"), u16("ab"), u16("b")}));
    EXPECT_EQ(texts_of(f.environment.correction_filters), (std::vector<u16string>{u16("b")}));
    EXPECT_NE(f.environment.get_changed() & kChangedFilters, 0u);
    EXPECT_NE(f.environment.get_changed() & kChangedCorrections, 0u);

    f.environment.reset_for_operation();
    f.type_key('b');
    EXPECT_EQ(f.environment.get_changed() & (kChangedFilters | kChangedCorrections), 0u);

    f.environment.reset_for_operation();
    engine.set_choices({"ab", "abd"}, {"b"});
    f.type_key('d');
    EXPECT_NE(f.environment.get_changed() & kChangedFilters, 0u);
    EXPECT_EQ(f.environment.get_changed() & kChangedCorrections, 0u);
}

TEST(FilterProcessorTest, PickedSpellingStaysWhileComposing) {
    PipelineFixture f;
    TestEngine& engine = f.use_dictionary();
    engine.set_choices({"ab", "cd"}, {});
    f.type_key('a');
    f.environment.spelling_filters->set_active_index(1);
    engine.set_choices({"xy"}, {});
    IProcessor* filters = f.pipeline->find_processor(kFilterProcessor);
    filters->begin_round();
    EXPECT_FALSE(filters->process());
    EXPECT_EQ(texts_of(f.environment.spelling_filters),
              (std::vector<u16string>{u16("ab"), u16("cd")}));

    f.environment.pending_input->remove_parts(PendingPart::kAllKinds);
    f.environment.reset_for_operation();
    filters->begin_round();
    EXPECT_TRUE(filters->process());
    EXPECT_EQ(f.environment.spelling_filters->get_size(), 0);
    EXPECT_NE(f.environment.get_changed() & kChangedFilters, 0u);
}

TEST(FilterProcessorTest, FocusChangeResetsTheActiveSpelling) {
    PipelineFixture f;
    TestEngine& engine = f.use_dictionary();
    engine.set_choices({"ab", "cd", "ef"}, {});
    f.type_key('a');
    f.environment.reset_for_operation();
    ChangeFocusEvent focus(1);
    f.pipeline->post_event(focus);
    EXPECT_EQ(f.environment.spelling_filters->get_active_index(), 0);
    EXPECT_NE(f.environment.get_changed() & kChangedFilterActive, 0u);
}
