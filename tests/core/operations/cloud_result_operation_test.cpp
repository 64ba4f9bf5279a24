#include "core/operations/cloud_result_operation.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CloudResultRecord record(unsigned short n) {
    return CloudResultRecord{u16string{'c', n}, u16string{'e', n}, u16string{'t', n}};
}

TEST(CloudResultOperationTest, TheTwentyFirstResultIsRefused) {
    CloudResultOperation op;
    for (unsigned short i = 0; i < 20; ++i) EXPECT_EQ(op.add_result(record(i)), 1);
    EXPECT_EQ(op.add_result(record(20)), 0);
    ASSERT_EQ(op.get_result_count(), 20u);
    EXPECT_EQ(op.get_results()[19].candidate, (u16string{'c', 19}));
    EXPECT_EQ(op.get_results()[19].evidence, (u16string{'e', 19}));
    EXPECT_EQ(op.get_results()[19].tag, (u16string{'t', 19}));

    op.reset();
    EXPECT_EQ(op.get_result_count(), 0u);
    EXPECT_EQ(op.add_result(record(1)), 1);
}

TEST(CloudResultOperationTest, ACloneSharesTheRecordsAndNeverFreesThem) {
    CloudResultOperation op;
    op.set_text(u16string{'n', 'i'});
    op.add_result(record(3));
    {
        std::unique_ptr<keyvane::IOperation> copy(op.clone());
        auto* clone = static_cast<CloudResultOperation*>(copy.get());
        EXPECT_EQ(clone->get_results(), op.get_results());
        EXPECT_EQ(clone->get_result_count(), 1u);
        EXPECT_EQ(clone->get_text(), (u16string{'n', 'i'}));
    }
    EXPECT_EQ(op.get_results()[0].candidate, (u16string{'c', 3}));
    EXPECT_EQ(op.add_result(record(4)), 1);
}

}  // namespace
