#include "bridge/adapters/system_config.h"

#include <gtest/gtest.h>

#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

using kvtest::call_void;
using kvtest::jni_env;

namespace {

TEST(SystemConfigTest, HostValuesAndFixedAnswers) {
    jobject host = kvtest::new_object("com/quenlo/inkwarden5/engine/Config");
    call_void(host, "setOrientation", "(I)V", 2);
    call_void(host, "setInternalEditor", "(Z)V", JNI_TRUE);
    SystemConfig config(jni_env(), host);

    EXPECT_EQ(config.get_orientation(), 2);
    EXPECT_TRUE(config.use_internal_editor());
    EXPECT_FALSE(config.dedicate_numkey_exist());
    EXPECT_FALSE(config.nevigation_key_exist());
    EXPECT_EQ(config.update_select_action(), 0);
    EXPECT_EQ(config.get_batch_mode(), 1);
    EXPECT_EQ(config.handwrite_engine_type(), 1003);
    EXPECT_EQ(kvtest::recorded_calls(host),
              (std::vector<std::string>{"getOrientation()", "useInternalEditor()"}));
}

TEST(SystemConfigTest, TheLocaleReferenceSeesLaterValues) {
    jobject host = kvtest::new_object("com/quenlo/inkwarden5/engine/Config");
    call_void(host, "setLocaleLanguage", "(Ljava/lang/String;)V", kvtest::java_string("zh"));
    SystemConfig config(jni_env(), host);

    const u16string& locale = config.get_locale();
    EXPECT_EQ(locale, (u16string{'z', 'h'}));
    call_void(host, "setLocaleLanguage", "(Ljava/lang/String;)V", kvtest::java_string("ko"));
    config.get_locale();
    EXPECT_EQ(locale, (u16string{'k', 'o'}));
    kvtest::answer_null(host, "getLocaleLanguage");
    EXPECT_TRUE(config.get_locale().empty());
}

}  // namespace
