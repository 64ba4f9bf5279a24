#include "core/duplicate_filter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/core_fakes/host_fakes.h"

// The list's items as the filter guards them, with one item "go" already held.
class DuplicateFilterTest : public ::testing::Test {
protected:
    DuplicateFilterTest() : held(nullptr, u16("go"), 4) {  // tag group 2
        held.set_prediction(u16("went"));
        held.set_flag4(1);
        held.set_priority(1);
        items.push_back(&held);
    }

    // Offers "go" with the given prediction, aux text 4, source and flag 4.
    int offer(const char* prediction, const char* aux_text4, int source, uint8_t flag4) {
        u16string text = u16("go");
        return filter.filter(text, u16(prediction), u16(aux_text4), source, 0, 0, flag4, u16(""),
                             7, 9, 5);
    }

    CandidateItem held;
    std::vector<CandidateItem*> items;
    DuplicateFilter filter{&items};
};

TEST_F(DuplicateFilterTest, DictionaryFormReplacesTheHeldOneWhateverItsGroup) {
    // Offered prediction and aux text 4 are the text itself, the held ones are not.
    EXPECT_EQ(offer("go", "go", 107, 0), 0);  // tag group 5, worse than 2
    EXPECT_EQ(held.get_source(), 107);
    EXPECT_EQ(held.get_prediction(), u16("go"));
    EXPECT_EQ(held.get_priority(), 9);
    EXPECT_EQ(held.get_aux_int1(), 7);
    EXPECT_EQ(held.get_aux_int2(), 5);
    EXPECT_EQ(held.get_flag4(), 0);
}

TEST_F(DuplicateFilterTest, WithoutReplacingAWorseGroupChangesNoRanking) {
    struct Row {
        const char* prediction;
        const char* aux_text4;
        uint8_t flag4;
        uint8_t held_flag4;
    };
    const Row rows[] = {
        {"go", "", 1, 1},    // aux text 4 is not the text: no replacement
        {"x", "go", 1, 1},   // prediction is not the text
        {"go", "", 0, 0},    // a clear flag 4 is always taken
    };
    for (const Row& row : rows) {
        held.set_flag4(1);
        EXPECT_EQ(offer(row.prediction, row.aux_text4, 107, row.flag4), 0);
        EXPECT_EQ(held.get_source(), 4) << row.prediction;
        EXPECT_EQ(held.get_prediction(), u16("went")) << row.prediction;
        EXPECT_EQ(held.get_priority(), 1) << row.prediction;
        EXPECT_EQ(held.get_flag4(), row.held_flag4) << row.prediction;
    }
}

TEST_F(DuplicateFilterTest, HeldDictionaryFormIsNotReplaced) {
    held.set_prediction(u16("go"));
    EXPECT_EQ(offer("go", "go", 107, 0), 0);
    EXPECT_EQ(held.get_source(), 4);
    // A new text is accepted.
    u16string other = u16("gone");
    EXPECT_EQ(filter.filter(other, other, other, 1, 0, 0, 0, other, 0, 0, 0), 1);
}
