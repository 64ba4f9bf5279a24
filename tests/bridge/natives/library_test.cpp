// The shared library as the host loads it: its exports, its registration under -Xcheck:jni, and
// an engine over the real core.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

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

}  // namespace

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
    // Without installed languages there is nothing to show, but every answer is a real one.
    EXPECT_EQ("", kvtest::native_string(static_cast<jstring>(
                      call_object(marovia, "getInlineText", "()Ljava/lang/String;"))));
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
