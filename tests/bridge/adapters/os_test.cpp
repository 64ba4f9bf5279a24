#include "bridge/adapters/os.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

using kvtest::jni_env;

namespace {

TEST(OSTest, TimersAndTicksGoToTheHost) {
    jobject host = kvtest::new_object("com/quenlo/inkwarden5/engine/OS");
    kvtest::call_void(host, "setTickCount", "(J)V", static_cast<jlong>(0x123456789ABLL));
    OS os(jni_env(), host);

    EXPECT_EQ(os.start_timer(reinterpret_cast<void*>(intptr_t{1}), 1000, 77), 1);
    EXPECT_EQ(os.start_timer(reinterpret_cast<void*>(intptr_t{-3}), 20, 0), 2);
    os.kill_timer(1);
    EXPECT_EQ(static_cast<uint32_t>(os.get_tick_count()), 0x456789ABu);
    keyvane::IOS::ResouceUsage usage;
    usage.memory = 5;
    EXPECT_EQ(os.get_resource_usage(usage), 0);
    EXPECT_EQ(usage.memory, 5u);
    EXPECT_EQ(kvtest::recorded_calls(host),
              (std::vector<std::string>{"startTimer(1, 1000)", "startTimer(-3, 20)",
                                        "killTimer(1)", "getTickCount()"}));
}

}  // namespace
