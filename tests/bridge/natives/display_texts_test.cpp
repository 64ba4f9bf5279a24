// The display texts and the commit list as the host reads them from the shared library over the
// real core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"
#include "support/temp_file.h"

using kvtest::call_int;
using kvtest::call_object;
using kvtest::call_void;
using kvtest::jni_env;

namespace {

const char kEngineClass[] = "com/quenlo/inkwarden5/engine/Marovia";
const char kInitSignature[] =
    "(Lcom/quenlo/inkwarden5/engine/Settings;Lcom/quenlo/inkwarden5/engine/Storage;"
    "Lcom/quenlo/inkwarden5/engine/Config;Lcom/quenlo/inkwarden5/engine/OS;)V";
// One language with no dictionary files, so that commits have a current language.
const char kLanguageScript[] =
    "return { short_name = \"EN\", full_name = \"English\", support_keyboard = { 1, 2, 4 },"
    " support_mode = 7, categories = { [0] = \"en\" } }";

void load_library() {
    static bool loaded = false;
    if (loaded) return;
    jclass loader = kvtest::find_class("kvtest/NativeLoader");
    jmethodID load = jni_env()->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V");
    jni_env()->CallStaticVoidMethod(loader, load, kvtest::java_string(KV_MAROVIA_PATH));
    ASSERT_FALSE(jni_env()->ExceptionCheck());
    loaded = true;
}

struct Host {
    Host() {
        load_library();
        engine = kvtest::new_object(kEngineClass);
        settings = kvtest::new_object("com/quenlo/inkwarden5/engine/Settings");
        storage = kvtest::new_object("com/quenlo/inkwarden5/engine/Storage");
        config = kvtest::new_object("com/quenlo/inkwarden5/engine/Config");
        os = kvtest::new_object("com/quenlo/inkwarden5/engine/OS");
    }
    ~Host() { call_void(engine, "unInitialImeCore", "()V"); }

    void install_language() {
        call_void(storage, "setInstalledLanguageIds", "([Ljava/lang/String;)V",
                  kvtest::java_strings({"en"}));
        call_void(storage, "serve", "(Ljava/lang/String;Ljava/lang/String;JJ)V",
                  kvtest::java_string("en"), kvtest::java_string(script.path()), jlong{0},
                  static_cast<jlong>(sizeof kLanguageScript - 1));
        call_void(settings, "enableLanguage", "(Ljava/lang/String;)V", kvtest::java_string("en"));
    }
    void start() {
        call_void(engine, "initialImeCore", kInitSignature, settings, storage, config, os);
    }

    jobject engine, settings, storage, config, os;
    kvtest::TempFile script{kLanguageScript, "en"};
};

}  // namespace

TEST(DisplayTextsTest, TextsAnswerFromTheStart) {
    Host host;
    host.start();
    jobject text = call_object(host.engine, "getInlineText", "()Ljava/lang/String;");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ("", kvtest::native_string(static_cast<jstring>(text)));
    jobject info = kvtest::new_object("com/quenlo/inkwarden5/engine/ExplicitInfo");
    jobject answer = call_object(host.engine, "getInlineInfo",
                                 "(Lcom/quenlo/inkwarden5/engine/ExplicitInfo;)"
                                 "Lcom/quenlo/inkwarden5/engine/ExplicitInfo;",
                                 info);
    EXPECT_TRUE(jni_env()->IsSameObject(answer, info));
    EXPECT_EQ(kvtest::recorded_calls(info), std::vector<std::string>{"reset()"});
}

TEST(DisplayTextsTest, CommitReachesTheHostAsAnUpdate) {
    Host host;
    host.install_language();
    host.start();
    call_void(host.engine, "fireStartInputOperation", "(II)V", 0, 1);
    call_void(host.engine, "processEvent", "()V");
    kvtest::clear_calls(host.engine);
    call_void(host.engine, "fireCommitOperation", "(Ljava/lang/String;)V",
              kvtest::java_string("hello"));
    call_void(host.engine, "processEvent", "()V");
    const std::vector<std::string> calls = kvtest::recorded_calls(host.engine);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("updateResult(", 0), 0u) << calls[0];
    const int flags = std::stoi(calls[0].substr(calls[0].find('(') + 1));
    EXPECT_NE(flags & 0x400, 0) << calls[0];
    ASSERT_EQ(1, call_int(host.engine, "getCommitCount", "()I"));
    EXPECT_EQ(1, call_int(host.engine, "getCommitType", "(I)I", 0));
    EXPECT_EQ("hello", kvtest::native_string(static_cast<jstring>(
                           call_object(host.engine, "getCommitText", "(I)Ljava/lang/String;", 0))));
    // Past the list each item answers its none.
    EXPECT_EQ(0, call_int(host.engine, "getCommitType", "(I)I", 1));
}
