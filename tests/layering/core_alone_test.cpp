// Links every object of the core with only the layers below it (the whole archive, not just what
// this file calls): a reference from the core to the script host or the bridge fails the link.
#include <gtest/gtest.h>

#include "core/driver/core_holder.h"
#include "core/driver/driver.h"

TEST(CoreAloneTest, BuildsACoreWithoutScripts) {
    CoreHolder* holder = create_core_holder(nullptr);
    ASSERT_NE(holder, nullptr);
    EXPECT_NE(holder->get_driver(), nullptr);
    delete_core_holder(holder);
}
