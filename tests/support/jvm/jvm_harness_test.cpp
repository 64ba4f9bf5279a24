// The harness must see what -Xcheck:jni reports, or every JVM test would pass blindly.
#include "support/jvm/jvm_harness.h"

#include <gtest/gtest.h>

#include "support/jvm/java_objects.h"

namespace {

TEST(JvmHarnessTest, ACallWithoutAnExceptionCheckIsSeen) {
    kvtest::expect_jni_warnings();
    JNIEnv* env = kvtest::jni_env();
    jobject os = kvtest::new_object("com/quenlo/inkwarden5/engine/OS");
    jclass cls = env->GetObjectClass(os);
    jmethodID get_tick_count = env->GetMethodID(cls, "getTickCount", "()J");
    env->CallLongMethod(os, get_tick_count);
    env->CallLongMethod(os, get_tick_count);
    env->ExceptionCheck();
}

TEST(JvmHarnessTest, TestClassesAreOnTheClassPath) {
    for (const char* name : {"com/quenlo/inkwarden5/engine/Marovia",
                             "com/quenlo/inkwarden5/engine/Storage", "kvtest/Recorded"}) {
        EXPECT_NE(kvtest::find_class(name), nullptr) << name;
    }
}

}  // namespace
