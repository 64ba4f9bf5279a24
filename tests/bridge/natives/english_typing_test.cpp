// English typed through the real natives over the real core in a real JVM: the demo's English
// scripts and the image tool's files, served by the host's storage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

using kvtest::call_int;
using kvtest::call_object;
using kvtest::call_void;
using kvtest::java_string;
using kvtest::jni_env;

namespace {

const char kInitSignature[] =
    "(Lcom/quenlo/inkwarden5/engine/Settings;Lcom/quenlo/inkwarden5/engine/Storage;"
    "Lcom/quenlo/inkwarden5/engine/Config;Lcom/quenlo/inkwarden5/engine/OS;)V";

void load_library() {
    static bool loaded = false;
    if (loaded) return;
    jclass loader = kvtest::find_class("kvtest/NativeLoader");
    jmethodID load = jni_env()->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V");
    jni_env()->CallStaticVoidMethod(loader, load, java_string(KV_MAROVIA_PATH));
    ASSERT_FALSE(jni_env()->ExceptionCheck());
    loaded = true;
}

std::string text_of(jobject marovia, const char* method) {
    auto* text = static_cast<jstring>(call_object(marovia, method, "()Ljava/lang/String;"));
    return text != nullptr ? kvtest::native_string(text) : "(null)";
}

struct EnglishHost {
    EnglishHost() {
        load_library();
        marovia = kvtest::new_object("com/quenlo/inkwarden5/engine/Marovia");
        settings = kvtest::new_object("com/quenlo/inkwarden5/engine/Settings");
        storage = kvtest::new_object("com/quenlo/inkwarden5/engine/Storage");
        config = kvtest::new_object("com/quenlo/inkwarden5/engine/Config");
        os = kvtest::new_object("com/quenlo/inkwarden5/engine/OS");
        // The writable files are copies: the engine writes learned data into them.
        folder = std::filesystem::temp_directory_path() /
                 ("kv_english_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string samples = KV_SCRIPT_SAMPLES_DIR;
        const std::string demo = KV_DEMO_ENGLISH_DIR;
        const std::string images = KV_ENGLISH_DIR;
        const std::vector<std::pair<std::string, std::string>> files = {
            {"config.lua", samples + "/config.lua"}, {"inkwarden.lua", samples + "/inkwarden.lua"},
            {"en", demo + "/en.lua"},                {"en_qwerty", demo + "/en_qwerty.lua"},
            {"en_traits", demo + "/en_traits.lua"},  {"w_en.rom", images + "/w_en.rom"},
            {"w_en.ram", images + "/w_en.ram"},      {"western_en.usr", images + "/western_en.usr"},
        };
        for (const auto& [name, source] : files) {
            const std::filesystem::path copy = folder / name;
            std::filesystem::copy_file(source, copy,
                                       std::filesystem::copy_options::overwrite_existing);
            call_void(storage, "serve", "(Ljava/lang/String;Ljava/lang/String;JJ)V",
                      java_string(name), java_string(copy.string()), jlong{0},
                      static_cast<jlong>(std::filesystem::file_size(copy)));
        }
        call_void(storage, "setInstalledLanguageIds", "([Ljava/lang/String;)V",
                  kvtest::java_strings({"en"}));
        call_void(settings, "enableLanguage", "(Ljava/lang/String;)V", java_string("en"));
        // Corrections at level 2 and the space after a selected word.
        call_void(settings, "setIntSetting", "(IIZ)V", 33, 2, JNI_FALSE);
        call_void(settings, "setBoolSetting", "(IZZ)V", 37, JNI_TRUE, JNI_FALSE);
        call_void(marovia, "initialImeCore", kInitSignature, settings, storage, config, os);
        // An editor of plain text (input type 0).
        call_void(marovia, "fireStartInputOperation", "(II)V", 0, 0);
        call_void(marovia, "processEvent", "()V");
        call_void(marovia, "fireStartInputViewOperation", "(II)V", 0, 0);
        call_void(marovia, "processEvent", "()V");
    }
    ~EnglishHost() {
        call_void(marovia, "unInitialImeCore", "()V");
        call_void(storage, "closeAll", "()V");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void type(const std::string& letters) {
        for (char c : letters) {
            const int id = call_int(marovia, "getKeyId", "(Ljava/lang/String;)I",
                                    java_string(std::string(1, c)));
            call_void(marovia, "fireKeyOperation", "(III)V", id, 0, 0);
            call_void(marovia, "processEvent", "()V");
        }
    }
    std::vector<std::string> candidates() {
        std::vector<std::string> out;
        if (!kvtest::call_bool(marovia, "hasCandidate", "()Z")) return out;
        const int first = call_int(marovia, "getCandidateFirstIndex", "()I");
        for (int i = first; i < first + 30; ++i) {
            jobject item = kvtest::new_object("com/quenlo/inkwarden5/engine/CandidateItem");
            jobject answer = call_object(marovia, "getCandidateItem",
                                         "(ILcom/quenlo/inkwarden5/engine/CandidateItem;)"
                                         "Lcom/quenlo/inkwarden5/engine/CandidateItem;",
                                         i, item);
            if (answer == nullptr) break;
            jclass type = jni_env()->GetObjectClass(answer);
            auto* text = static_cast<jstring>(jni_env()->GetObjectField(
                answer, jni_env()->GetFieldID(type, "text", "Ljava/lang/String;")));
            if (text == nullptr) break;
            out.push_back(kvtest::native_string(text));
        }
        return out;
    }

    // The texts of the last commit list.
    std::string committed() {
        std::string out;
        for (int i = 0; i < call_int(marovia, "getCommitCount", "()I"); ++i) {
            auto* text = static_cast<jstring>(
                call_object(marovia, "getCommitText", "(I)Ljava/lang/String;", i));
            if (text != nullptr) out += kvtest::native_string(text);
        }
        return out;
    }

    jobject marovia, settings, storage, config, os;
    std::filesystem::path folder;
};

// "helo" is corrected on the first page; the selected word is committed with its space.
TEST(EnglishTypingTest, TypedLettersComposeAndTheSelectedWordIsCommitted) {
    EnglishHost host;
    ASSERT_EQ(text_of(host.marovia, "getCurrentLanguageId"), "en");
    ASSERT_EQ(call_int(host.marovia, "getSurfaceType", "()I"), 1);
    host.type("helo");
    const std::vector<std::string> words = host.candidates();
    ASSERT_FALSE(words.empty());
    size_t chosen = 0;
    while (chosen < words.size() && words[chosen] != "hello") ++chosen;
    ASSERT_LT(chosen, words.size()) << ::testing::PrintToString(words);
    call_void(host.marovia, "fireSelectCandidateOperation", "(I)V",
              call_int(host.marovia, "getCandidateFirstIndex", "()I") + static_cast<int>(chosen));
    call_void(host.marovia, "processEvent", "()V");
    EXPECT_EQ(host.committed(), "hello ");
    // The next word starts a new composition.
    host.type("the");
    EXPECT_EQ(host.candidates().at(0), "the");
    call_void(host.marovia, "fireSelectCandidateOperation", "(I)V",
              call_int(host.marovia, "getCandidateFirstIndex", "()I"));
    call_void(host.marovia, "processEvent", "()V");
    EXPECT_EQ(host.committed(), "the ");
}

}  // namespace
