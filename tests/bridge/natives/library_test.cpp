// The shared library as the host loads it: its exports, its registration under -Xcheck:jni, and
// an engine over the real core.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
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

std::vector<std::string> exported_symbols() {
    std::vector<std::string> out;
    std::string command = std::string("nm -D --defined-only ") + KV_MAROVIA_PATH;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        char address[64], kind[8], name[400];
        if (std::sscanf(line, "%63s %7s %399s", address, kind, name) == 3) out.push_back(name);
    }
    pclose(pipe);
    return out;
}

// The VM loads the library for the application's classes, calling its JNI_OnLoad.
void load_library() {
    static bool loaded = false;
    if (loaded) return;
    jclass loader = kvtest::find_class("kvtest/NativeLoader");
    jmethodID load = jni_env()->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V");
    jni_env()->CallStaticVoidMethod(loader, load, kvtest::java_string(KV_MAROVIA_PATH));
    ASSERT_FALSE(jni_env()->ExceptionCheck());
    loaded = true;
}

const char kEngineClass[] = "com/quenlo/inkwarden5/engine/Marovia";
const char kInitSignature[] =
    "(Lcom/quenlo/inkwarden5/engine/Settings;Lcom/quenlo/inkwarden5/engine/Storage;"
    "Lcom/quenlo/inkwarden5/engine/Config;Lcom/quenlo/inkwarden5/engine/OS;)V";
// One language with no dictionary files, so that commits have a current language.
const char kLanguageScript[] =
    "return { short_name = \"EN\", full_name = \"English\", support_keyboard = { 1, 2, 4 },"
    " support_mode = 7, categories = { [0] = \"en\" } }";

// A host over the real core, with one language of no files when asked.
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

TEST(LibraryTest, TextsAnswerFromTheStart) {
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

TEST(LibraryTest, CommitReachesTheHostAsAnUpdate) {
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

TEST(LibraryTest, ExportsOnlyTheJniEntryPoints) {
    int java = 0;
    std::set<std::string> others;
    for (const std::string& name : exported_symbols()) {
        if (name.rfind("Java_", 0) == 0) {
            ++java;
        } else {
            others.insert(name);
        }
    }
    EXPECT_EQ(124, java);
    EXPECT_EQ(std::set<std::string>{"JNI_OnLoad"}, others);
}

TEST(LibraryTest, LoadsAndRegistersUnderCheckJni) {
    load_library();
    void* library = dlopen(KV_MAROVIA_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, library);
    auto on_load = reinterpret_cast<jint (*)(JavaVM*, void*)>(dlsym(library, "JNI_OnLoad"));
    ASSERT_NE(nullptr, on_load);
    EXPECT_EQ(0x10004, on_load(kvtest::java_vm(), nullptr));
    dlclose(library);

    jobject manager = kvtest::new_object("com/quenlo/inkwarden5/func/HandWriteManager");
    EXPECT_EQ(2, call_int(manager, "getType", "()I"));
    EXPECT_FALSE(kvtest::call_bool(manager, "hasNativeData", "()Z"));
    jobject marovia = kvtest::new_object("com/quenlo/inkwarden5/engine/Marovia");
    EXPECT_EQ(0, call_int(marovia, "getNerithTicks", "()I"));
    EXPECT_EQ(nullptr, call_object(marovia, "getInlineText", "()Ljava/lang/String;"));
}

TEST(LibraryTest, InitialImeCoreBuildsTheEngineOverTheRealCore) {
    load_library();
    jobject marovia = kvtest::new_object("com/quenlo/inkwarden5/engine/Marovia");
    jobject settings = kvtest::new_object("com/quenlo/inkwarden5/engine/Settings");
    jobject storage = kvtest::new_object("com/quenlo/inkwarden5/engine/Storage");
    jobject config = kvtest::new_object("com/quenlo/inkwarden5/engine/Config");
    jobject os = kvtest::new_object("com/quenlo/inkwarden5/engine/OS");
    call_void(marovia, "initialImeCore",
              "(Lcom/quenlo/inkwarden5/engine/Settings;Lcom/quenlo/inkwarden5/engine/Storage;"
              "Lcom/quenlo/inkwarden5/engine/Config;Lcom/quenlo/inkwarden5/engine/OS;)V",
              settings, storage, config, os);
    // Without installed languages there is nothing to show, but every answer is a real one: an
    // empty text, not none.
    EXPECT_EQ("", kvtest::string_of(call_object(marovia, "getInlineText", "()Ljava/lang/String;")));
    EXPECT_EQ(1003, call_int(marovia, "getHandwriteEngineType", "()I"));
    EXPECT_EQ(0, call_int(marovia, "getCommitCount", "()I"));
    call_void(marovia, "fireStartInputOperation", "(II)V", 0, 1);
    call_void(marovia, "processEvent", "()V");
    call_void(marovia, "unInitialImeCore", "()V");
    call_void(marovia, "unInitialImeCore", "()V");
    EXPECT_EQ(nullptr, call_object(marovia, "getInlineText", "()Ljava/lang/String;"));
}

TEST(LibraryTest, ASampleLanguageBecomesCurrentOverTheRealCore) {
    load_library();
    jobject marovia = kvtest::new_object("com/quenlo/inkwarden5/engine/Marovia");
    jobject settings = kvtest::new_object("com/quenlo/inkwarden5/engine/Settings");
    jobject storage = kvtest::new_object("com/quenlo/inkwarden5/engine/Storage");
    jobject config = kvtest::new_object("com/quenlo/inkwarden5/engine/Config");
    jobject os = kvtest::new_object("com/quenlo/inkwarden5/engine/OS");
    // The sample scripts under the names the script host asks for.
    for (const char* name :
         {"config.lua", "inkwarden.lua", "testlang", "testlang_traits", "qwerty", "numbers"}) {
        const std::string path = std::string(KV_SCRIPT_SAMPLES_DIR) + "/" + name;
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        call_void(storage, "serve", "(Ljava/lang/String;Ljava/lang/String;JJ)V",
                  kvtest::java_string(name), kvtest::java_string(path), jlong{0},
                  static_cast<jlong>(in.tellg()));
    }
    call_void(storage, "setInstalledLanguageIds", "([Ljava/lang/String;)V",
              kvtest::java_strings({"testlang"}));
    call_void(settings, "enableLanguage", "(Ljava/lang/String;)V",
              kvtest::java_string("testlang"));
    call_void(marovia, "initialImeCore",
              "(Lcom/quenlo/inkwarden5/engine/Settings;Lcom/quenlo/inkwarden5/engine/Storage;"
              "Lcom/quenlo/inkwarden5/engine/Config;Lcom/quenlo/inkwarden5/engine/OS;)V",
              settings, storage, config, os);
    EXPECT_EQ(1, call_int(marovia, "getEnabledLanguageCount", "()I"));
    EXPECT_EQ(nullptr, call_object(marovia, "getCurrentLanguageId", "()Ljava/lang/String;"));
    call_void(marovia, "fireStartInputOperation", "(II)V", 0, 1);
    call_void(marovia, "processEvent", "()V");
    EXPECT_EQ("testlang", kvtest::native_string(static_cast<jstring>(call_object(
                              marovia, "getCurrentLanguageId", "()Ljava/lang/String;"))));
    EXPECT_EQ("TL", kvtest::native_string(static_cast<jstring>(call_object(
                        marovia, "getCurrentLanguageShortName", "()Ljava/lang/String;"))));
    EXPECT_EQ("testlang", kvtest::native_string(static_cast<jstring>(call_object(
                              marovia, "getEnabledLanguageId", "(I)Ljava/lang/String;", 0))));
    call_void(marovia, "unInitialImeCore", "()V");
    call_void(storage, "closeAll", "()V");
}
