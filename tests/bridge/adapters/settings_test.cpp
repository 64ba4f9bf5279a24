#include "bridge/adapters/settings.h"

#include <gtest/gtest.h>

#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

using kvtest::call_count;
using kvtest::call_void;
using kvtest::jni_env;
using kvtest::recorded_calls;

namespace {

jobject new_host_settings() { return kvtest::new_object("com/quenlo/inkwarden5/engine/Settings"); }

void put_bool(jobject host, int id, bool value) {
    call_void(host, "putBool", "(IZ)V", id, static_cast<jboolean>(value));
}

TEST(SettingsTest, BoolReadsAreCachedUntilTheHostReportsAChange) {
    jobject host = new_host_settings();
    put_bool(host, 2, true);
    put_bool(host, 7, false);
    Settings settings(jni_env(), host);

    EXPECT_TRUE(settings.get_bool_setting(2));
    EXPECT_FALSE(settings.get_bool_setting(7));
    EXPECT_TRUE(settings.get_bool_setting(2));
    EXPECT_FALSE(settings.get_bool_setting(7));
    EXPECT_EQ(call_count(host, "getBoolSetting"), 2);

    put_bool(host, 2, false);
    put_bool(host, 7, true);
    settings.changed(2);
    EXPECT_FALSE(settings.get_bool_setting(2));
    EXPECT_FALSE(settings.get_bool_setting(7));  // still cached
    EXPECT_EQ(call_count(host, "getBoolSetting"), 3);

    settings.cache_reset();
    EXPECT_FALSE(settings.get_bool_setting(2));
    EXPECT_TRUE(settings.get_bool_setting(7));
    EXPECT_EQ(call_count(host, "getBoolSetting"), 5);
}

TEST(SettingsTest, BoolWriteUpdatesTheCacheAndTheHost) {
    jobject host = new_host_settings();
    Settings settings(jni_env(), host);

    settings.set_bool_setting(12, true);
    EXPECT_TRUE(settings.get_bool_setting(12));
    EXPECT_EQ(call_count(host, "getBoolSetting"), 0);
    EXPECT_EQ(recorded_calls(host), std::vector<std::string>{"setBoolSetting(12, true, false)"});
}

TEST(SettingsTest, LongFormWithALanguageAlwaysAsksTheHostAndLeavesTheCache) {
    jobject host = new_host_settings();
    jstring language = kvtest::java_string("zh_CN");
    call_void(host, "putBool", "(IILjava/lang/String;Z)V", 2, 4, language, JNI_TRUE);
    put_bool(host, 2, false);
    Settings settings(jni_env(), host);

    EXPECT_FALSE(settings.get_bool_setting(2));
    EXPECT_TRUE(settings.get_bool_setting(2, 4, "zh_CN"));
    EXPECT_TRUE(settings.get_bool_setting(2, 4, "zh_CN"));
    EXPECT_FALSE(settings.get_bool_setting(2));
    EXPECT_EQ(call_count(host, "getBoolSetting"), 3);

    settings.set_bool_setting(2, 4, "zh_CN", false);
    EXPECT_FALSE(settings.get_bool_setting(2));  // the cached short value is untouched
    EXPECT_EQ(recorded_calls(host).back(), "setBoolSetting(2, false, 4, zh_CN, null, false)");
}

TEST(SettingsTest, LongFormWithAnEmptyLanguageIsTheShortForm) {
    jobject host = new_host_settings();
    put_bool(host, 30, true);
    call_void(host, "putInt", "(II)V", 4, 3);
    call_void(host, "putString", "(ILjava/lang/String;)V", 16, kvtest::java_string("cell a"));
    Settings settings(jni_env(), host);

    EXPECT_TRUE(settings.get_bool_setting(30, 5, ""));
    EXPECT_TRUE(settings.get_bool_setting(30));
    EXPECT_EQ(settings.get_int_setting(4, 9, ""), 3);
    EXPECT_EQ(settings.get_string_setting(16, 3, ""), "cell a");
    settings.set_bool_setting(31, 5, "", true);
    settings.set_int_setting(3, 1, "", 2);
    settings.set_string_setting(35, 0, "", "stats");
    EXPECT_TRUE(settings.get_bool_setting(31));

    EXPECT_EQ(recorded_calls(host),
              (std::vector<std::string>{"getBoolSetting(30)", "getIntSetting(4)",
                                        "getStringSetting(16)", "setBoolSetting(31, true, false)",
                                        "setIntSetting(3, 2, false)",
                                        "setStringSetting(35, stats, false)"}));
}

TEST(SettingsTest, IntAndStringSettingsAreNeverCached) {
    jobject host = new_host_settings();
    call_void(host, "putInt", "(II)V", 51, 2);
    Settings settings(jni_env(), host);

    EXPECT_EQ(settings.get_int_setting(51), 2);
    EXPECT_EQ(settings.get_int_setting(51), 2);
    EXPECT_EQ(settings.get_string_setting(10), "");
    EXPECT_EQ(settings.get_string_setting(10), "");
    EXPECT_EQ(call_count(host, "getIntSetting"), 2);
    EXPECT_EQ(call_count(host, "getStringSetting"), 2);
}

TEST(SettingsTest, LongFormsPassCategoryLanguageAndANullConfig) {
    jobject host = new_host_settings();
    jstring language = kvtest::java_string("en_US");
    call_void(host, "putInt", "(IILjava/lang/String;I)V", 4, 9, language, 2);
    call_void(host, "putString", "(IILjava/lang/String;Ljava/lang/String;)V", 49, 2, language,
              kvtest::java_string("fr de"));
    Settings settings(jni_env(), host);

    EXPECT_EQ(settings.get_int_setting(4, 9, "en_US"), 2);
    EXPECT_EQ(settings.get_string_setting(49, 2, "en_US"), "fr de");
    settings.set_int_setting(3, 1, "en_US", 5);
    settings.set_string_setting(49, 2, "en_US", "it");

    EXPECT_EQ(recorded_calls(host),
              (std::vector<std::string>{"getIntSetting(4, 9, en_US, null)",
                                        "getStringSetting(49, 2, en_US, null)",
                                        "setIntSetting(3, 5, 1, en_US, null, false)",
                                        "setStringSetting(49, it, 2, en_US, null, false)"}));
}

TEST(SettingsTest, NullStringsBecomeEmpty) {
    jobject host = new_host_settings();
    kvtest::answer_null(host, "getStringSetting");
    Settings settings(jni_env(), host);

    EXPECT_EQ(settings.get_string_setting(10), "");
    EXPECT_EQ(settings.get_string_setting(16, 3, "zh_CN"), "");
}

TEST(SettingsTest, LanguageEnabledAsksTheHostAndConstantsNeedNoHost) {
    jobject host = new_host_settings();
    call_void(host, "enableLanguage", "(Ljava/lang/String;)V", kvtest::java_string("ko"));
    Settings settings(jni_env(), host);

    EXPECT_TRUE(settings.language_enabled("ko"));
    EXPECT_FALSE(settings.language_enabled("hi"));
    EXPECT_TRUE(settings.setting_exist(-5));
    EXPECT_TRUE(settings.setting_exist(99));
    EXPECT_TRUE(settings.symbol_enabled(""));
    EXPECT_EQ(recorded_calls(host),
              (std::vector<std::string>{"isLanguageEnabled(ko)", "isLanguageEnabled(hi)"}));
}

}  // namespace
