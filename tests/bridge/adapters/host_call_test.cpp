// A host method that throws: the adapter logs the exception, clears it and answers its "none"
// value (the harness fails any test that leaves an exception pending or draws a JNI warning).
#include "bridge/adapters/host_call.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "bridge/adapters/editor_info.h"
#include "bridge/adapters/os.h"
#include "bridge/adapters/settings.h"
#include "bridge/adapters/storage.h"
#include "bridge/adapters/system_config.h"
#include "platform/log_capture.h"
#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"
#include "support/temp_file.h"

using kvtest::jni_env;

namespace {

const char kEngineTag[] = "jni/ENGINE";

struct Row {
    const char* host_class;
    const char* throwing;
    // Builds the adapter over the host object, calls it and answers the result as text.
    std::function<std::string(jobject)> call;
    std::string none;
};

std::string yes_no(bool value) { return value ? "true" : "false"; }

jobject marovia_with_editor(jobject editor) {
    jobject marovia = kvtest::new_object("com/quenlo/inkwarden5/engine/Marovia");
    kvtest::call_void(marovia, "setEditor", "(Lcom/quenlo/inkwarden5/engine/Editor;)V", editor);
    return marovia;
}

TEST(HostCallTest, AThrowingHostMethodIsLoggedClearedAndAnswersNone) {
    const char* settings = "com/quenlo/inkwarden5/engine/Settings";
    const char* config = "com/quenlo/inkwarden5/engine/Config";
    const char* os = "com/quenlo/inkwarden5/engine/OS";
    const char* storage = "com/quenlo/inkwarden5/engine/Storage";
    const char* editor = "com/quenlo/inkwarden5/engine/Editor";
    const Row rows[] = {
        {settings, "getBoolSetting",
         [](jobject h) { return yes_no(Settings(jni_env(), h).get_bool_setting(2)); }, "false"},
        {settings, "getBoolSetting",
         [](jobject h) { return yes_no(Settings(jni_env(), h).get_bool_setting(2, 4, "en")); },
         "false"},
        {settings, "getIntSetting",
         [](jobject h) { return std::to_string(Settings(jni_env(), h).get_int_setting(4)); },
         "0"},
        {settings, "getIntSetting",
         [](jobject h) {
             return std::to_string(Settings(jni_env(), h).get_int_setting(4, 9, "en"));
         },
         "0"},
        {settings, "getStringSetting",
         [](jobject h) { return "[" + Settings(jni_env(), h).get_string_setting(10) + "]"; },
         "[]"},
        {settings, "getStringSetting",
         [](jobject h) {
             return "[" + Settings(jni_env(), h).get_string_setting(16, 3, "zh") + "]";
         },
         "[]"},
        {settings, "setBoolSetting",
         [](jobject h) {
             Settings s(jni_env(), h);
             s.set_bool_setting(1, true);
             s.set_bool_setting(1, 2, "ko", true);
             return std::string("done");
         },
         "done"},
        {settings, "setIntSetting",
         [](jobject h) {
             Settings s(jni_env(), h);
             s.set_int_setting(3, 1);
             s.set_int_setting(3, 1, "ko", 1);
             return std::string("done");
         },
         "done"},
        {settings, "setStringSetting",
         [](jobject h) {
             Settings s(jni_env(), h);
             s.set_string_setting(35, "x");
             s.set_string_setting(49, 2, "ko", "x");
             return std::string("done");
         },
         "done"},
        {settings, "isLanguageEnabled",
         [](jobject h) { return yes_no(Settings(jni_env(), h).language_enabled("en")); },
         "false"},
        {config, "getOrientation",
         [](jobject h) { return std::to_string(SystemConfig(jni_env(), h).get_orientation()); },
         "0"},
        {config, "useInternalEditor",
         [](jobject h) { return yes_no(SystemConfig(jni_env(), h).use_internal_editor()); },
         "false"},
        {config, "getLocaleLanguage",
         [](jobject h) {
             return std::to_string(SystemConfig(jni_env(), h).get_locale().size());
         },
         "0"},
        {os, "startTimer",
         [](jobject h) { return std::to_string(OS(jni_env(), h).start_timer(nullptr, 10, 0)); },
         "0"},
        {os, "getTickCount",
         [](jobject h) { return std::to_string(OS(jni_env(), h).get_tick_count()); }, "0"},
        {os, "killTimer",
         [](jobject h) {
             OS(jni_env(), h).kill_timer(3);
             return std::string("done");
         },
         "done"},
        {storage, "openFile",
         [](jobject h) {
             return yes_no(Storage(jni_env(), h).open_file("a.kvc", 1) == nullptr);
         },
         "true"},
        {storage, "loadFile",
         [](jobject h) {
             char* data = nullptr;
             return std::to_string(Storage(jni_env(), h).load_file("config", &data));
         },
         "-1"},
        {storage, "getInstalledLanguageIds",
         [](jobject h) {
             return std::to_string(Storage(jni_env(), h).get_installed_language_ids(nullptr, 0));
         },
         "0"},
        {storage, "removeCheckerFile",
         [](jobject h) {
             Storage(jni_env(), h).remove_checker_file();
             return std::string("done");
         },
         "done"},
        {editor, "getTextBeforeCursor",
         [](jobject h) {
             unsigned short buf[8];
             EditorInfo info(jni_env(), marovia_with_editor(h));
             return std::to_string(info.get_text_before_cursor(4, buf));
         },
         "-1"},
        {editor, "getTextAfterCursor",
         [](jobject h) {
             unsigned short buf[8];
             EditorInfo info(jni_env(), marovia_with_editor(h));
             return std::to_string(info.get_text_after_cursor(4, buf));
         },
         "-1"},
        {editor, "getCurrentCursor",
         [](jobject h) {
             return std::to_string(
                 EditorInfo(jni_env(), marovia_with_editor(h)).get_current_cursor());
         },
         "0"},
    };
    for (const Row& row : rows) {
        jobject host = kvtest::new_object(row.host_class);
        kvtest::throw_on(host, row.throwing);
        platform::LogCapture log;
        EXPECT_EQ(row.call(host), row.none) << row.throwing;
        EXPECT_GE(log.count(kEngineTag, "scripted failure of"), 1) << row.throwing;
        EXPECT_FALSE(jni_env()->ExceptionCheck()) << row.throwing;
        jni_env()->DeleteLocalRef(host);
    }
}

TEST(HostCallTest, AThrowingGetEditorCountsAsNoEditor) {
    jobject marovia = kvtest::new_object("com/quenlo/inkwarden5/engine/Marovia");
    kvtest::throw_on(marovia, "getEditor");
    EditorInfo info(jni_env(), marovia);
    platform::LogCapture log;
    unsigned short buf[4] = {9, 9, 9, 9};
    EXPECT_EQ(info.get_text_before_cursor(3, buf), 0);
    EXPECT_EQ(info.get_current_cursor(), 0);
    EXPECT_EQ(buf[0], 9);
    EXPECT_EQ(log.count(kEngineTag, "Marovia.getEditor"), 2);
}

TEST(HostCallTest, AFailedBoolReadIsNotCached) {
    jobject host = kvtest::new_object("com/quenlo/inkwarden5/engine/Settings");
    kvtest::throw_on(host, "getBoolSetting");
    platform::LogCapture log;
    Settings settings(jni_env(), host);
    settings.get_bool_setting(5);
    settings.get_bool_setting(5);
    EXPECT_EQ(kvtest::call_count(host, "getBoolSetting"), 2);
}

TEST(HostCallTest, AHostWithoutAMethodIsLoggedAtConstruction) {
    // A plain object has none of the host methods: every lookup fails, every call answers none.
    jobject not_a_host = kvtest::new_object("java/lang/Object");
    platform::LogCapture log;
    Settings settings(jni_env(), not_a_host);
    EXPECT_FALSE(settings.get_bool_setting(1));
    EXPECT_EQ(settings.get_string_setting(10), "");
    Storage storage(jni_env(), not_a_host);
    EXPECT_EQ(storage.open_file("a.kvc", 1), nullptr);
    EXPECT_GE(log.count(kEngineTag, "NoSuchMethodError"), 13);
}

}  // namespace
