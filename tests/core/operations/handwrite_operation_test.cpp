#include "core/operations/handwrite_operation.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

void fill_without_markers(HandWriteOperation& op, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        ASSERT_EQ(op.add_point(static_cast<short>(i % 300), static_cast<short>(i % 200), 0), 1);
    }
}

TEST(HandWriteOperationTest, TheEightThousandthPointClosesTheInput) {
    HandWriteOperation op;
    fill_without_markers(op, HandWriteOperation::kMaxPoints);

    ASSERT_EQ(op.get_point_count(), 8002u);
    const uint16_t* p = op.get_points();
    EXPECT_EQ(p[7999 * 2], 7999 % 300);
    EXPECT_EQ(p[7999 * 2 + 1], 7999 % 200);
    EXPECT_EQ(p[8000 * 2], 0xFFFF);
    EXPECT_EQ(p[8000 * 2 + 1], 0xFFFF);
    EXPECT_EQ(p[8001 * 2], 0xFFFE);
    EXPECT_EQ(p[8001 * 2 + 1], 0xFFFE);
    EXPECT_EQ(op.get_last_marker(), -2);

    EXPECT_EQ(op.add_point(1, 1, 0), 0);
    EXPECT_EQ(op.add_point(1, 1, -1), 0);
    EXPECT_EQ(op.get_point_count(), 8002u);
}

TEST(HandWriteOperationTest, AMarkerOnTheLastPointStaysInsideTheBuffer) {
    HandWriteOperation op;
    fill_without_markers(op, HandWriteOperation::kMaxPoints - 1);
    EXPECT_EQ(op.add_point(5, 6, -2), 1);
    EXPECT_EQ(op.get_point_count(), 8001u);
    EXPECT_EQ(op.get_last_marker(), -2);
    EXPECT_EQ(op.add_point(1, 1, 0), 0);
}

TEST(HandWriteOperationTest, AMarkerStoresItsOwnPair) {
    HandWriteOperation op;
    EXPECT_EQ(op.add_point(10, 20, 0), 1);
    EXPECT_EQ(op.add_point(11, 21, -1), 1);
    EXPECT_EQ(op.get_point_count(), 3u);
    EXPECT_EQ(op.get_last_marker(), -1);
    const uint16_t expected[] = {10, 20, 11, 21, 0xFFFF, 0xFFFF};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(op.get_points()[i], expected[i]) << i;

    op.reset();
    EXPECT_EQ(op.get_point_count(), 0u);
    EXPECT_EQ(op.get_last_marker(), 0);
}

TEST(HandWriteOperationTest, CanvasSizeKeepsSixteenBits) {
    HandWriteOperation op;
    uint16_t width = 1, height = 1;
    op.get_canvas_size(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    op.set_canvas_size(1080, -1);
    op.get_canvas_size(width, height);
    EXPECT_EQ(width, 1080);
    EXPECT_EQ(height, 0xFFFF);
}

TEST(HandWriteOperationTest, ACloneSharesTheBufferAndNeverFreesIt) {
    HandWriteOperation op;
    op.set_canvas_size(320, 480);
    op.add_point(7, 8, -1);
    {
        std::unique_ptr<keyvane::IOperation> copy(op.clone());
        auto* clone = static_cast<HandWriteOperation*>(copy.get());
        EXPECT_EQ(clone->get_points(), op.get_points());
        EXPECT_EQ(clone->get_point_count(), 2u);
        EXPECT_EQ(clone->get_last_marker(), -1);
        uint16_t width, height;
        clone->get_canvas_size(width, height);
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 480);
    }
    // The persistent operation's buffer survives the clone (the sanitizer build checks this).
    EXPECT_EQ(op.add_point(9, 9, 0), 1);
    EXPECT_EQ(op.get_points()[0], 7);
    EXPECT_EQ(op.get_points()[4], 9);
}

}  // namespace
