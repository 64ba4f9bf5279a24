// The display texts and the commit list as the host reads them from the shared library over the
// real core.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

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
        call_void(storage, "addStream", "(Ljava/lang/String;[B)V", kvtest::java_string("en"),
                  kvtest::java_bytes(kLanguageScript));
        call_void(settings, "enableLanguage", "(Ljava/lang/String;)V", kvtest::java_string("en"));
    }
    void start() { call_void(engine, "initialImeCore", kInitSignature, settings, storage, config, os); }

    jobject engine, settings, storage, config, os;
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

TEST(DisplayTextsTest, SelectedCandidateReachesTheHostAsACommit) {
    Host host;
    host.install_language();
    host.start();
    call_void(host.engine, "fireStartInputOperation", "(II)V", 0, 1);
    call_void(host.engine, "processEvent", "()V");
    call_void(host.engine, "fireAddCandidateOperation", "(Ljava/lang/String;)V",
              kvtest::java_string("hello"));
    call_void(host.engine, "fireAddCandidateEndOperation", "()V");
    call_void(host.engine, "processEvent", "()V");
    kvtest::clear_calls(host.engine);
    call_void(host.engine, "fireSelectCandidateOperation", "(I)V", 0);
    call_void(host.engine, "processEvent", "()V");
    for (const std::string& call : kvtest::recorded_calls(host.engine)) std::printf("%s\n", call.c_str());
    ASSERT_GE(call_int(host.engine, "getCommitCount", "()I"), 1);
    EXPECT_EQ(1, call_int(host.engine, "getCommitType", "(I)I", 0));
    EXPECT_EQ("hello", kvtest::native_string(static_cast<jstring>(
                           call_object(host.engine, "getCommitText", "(I)Ljava/lang/String;", 0))));
}
