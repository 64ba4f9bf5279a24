// Handwriting end to end: the host's strokes through the natives into the real core, recognised
// by the cloud adapter over the test recognition library, the results read back as the
// handwriting list (kind 4) with the first one committed, and another one chosen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bridge/engine.h"
#include "bridge/natives/native_support.h"
#include "bridge_host.h"
#include "support/cloudwrite/cloudwrite_control.h"
#include "support/cloudwrite/stand_in_files.h"
#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

namespace fs = std::filesystem;
using kvtest::call_int;
using kvtest::call_object;
using kvtest::call_void;
using kvtest::java_string;
using kvtest::jni_env;

namespace {

const char kContrailSig[] = "(Lcom/quenlo/inkwarden5/engine/MoveContrail;)V";
const char kFilterItemSig[] =
    "(ILcom/quenlo/inkwarden5/engine/FilterItem;)Lcom/quenlo/inkwarden5/engine/FilterItem;";
// MoveContrail actions: the point ends a stroke, the point ends the writing.
constexpr int kStrokeEnd = 1;
constexpr int kWritingEnd = 10;
constexpr int kCommitText = 1;
constexpr int kFilterKindHandwriting = 4;
constexpr int kSupportsHandwriting = 16;
constexpr int kSourceHandwriting = 1;

const char kLanguageScript[] =
    "return { short_name = \"H\", support_keyboard = { 1, 2 }, support_mode = 3,\n"
    "  surfaces = { { surface_id = \"pad\", surface_type = 1 } },\n"
    "  handwrite = { engine_type = 1003,\n"
    "    files = { { file_name = \"hw.res\", file_type = 1, load_mode = 3 } } } }\n";
const char kSurfaceScript[] = "return { surface_type = 1, on_handwrite = function() end }\n";

jintArray int_array(const std::vector<int>& values) {
    jintArray array = jni_env()->NewIntArray(static_cast<jsize>(values.size()));
    jni_env()->SetIntArrayRegion(array, 0, static_cast<jsize>(values.size()),
                                 reinterpret_cast<const jint*>(values.data()));
    return array;
}

jobject new_contrail(const std::vector<int>& xs, const std::vector<int>& ys,
                     const std::vector<int>& actions) {
    jclass cls = kvtest::find_class("com/quenlo/inkwarden5/engine/MoveContrail");
    jmethodID init = jni_env()->GetMethodID(cls, "<init>", "(II[I[I[I)V");
    return jni_env()->NewObject(cls, init, 320, 320, int_array(xs), int_array(ys),
                                int_array(actions));
}

void set_candidate(int i, const std::u16string& text) {
    CwCandidate& candidate = cwtest_control()->candidates[i];
    std::memcpy(candidate.text, text.data(), text.size() * 2);
    candidate.length = static_cast<uint32_t>(text.size());
}

std::string string_of(jobject text) {
    return text != nullptr ? kvtest::native_string(static_cast<jstring>(text)) : "(null)";
}

// A host with one installed language written for handwriting, its scripts served from a files
// directory that also holds the test recognition libraries.
class HandwriteHost {
public:
    HandwriteHost() {
        cwtest_reset();
        dir_ = kvtest::make_stand_in_files_dir("engine_handwrite_" + std::to_string(getpid()));
        call_void(storage, "setFilesDir", "(Ljava/lang/String;)V", java_string(dir_));
        call_void(storage, "setHandWriteFolder", "(Ljava/lang/String;)V", java_string("/data/hw"));
        set_cloud("cloud.app_key", "0123456789abcdef");
        set_cloud("cloud.server_host", "hwr.example.test");
        set_cloud("cloud.server_port", "8443");
        set_cloud("cloud.sha256.libcloudwrite_oem.so",
                  kvtest::sha256_of(dir_ / "libcloudwrite_oem.so"));
        set_cloud("cloud.sha256.libcurl_oem.so", kvtest::sha256_of(dir_ / "libcurl_oem.so"));

        serve_script("hw", kLanguageScript);
        serve_script("pad", kSurfaceScript);
        call_void(storage, "addStream", "(Ljava/lang/String;[B)V", java_string("hw.res"),
                  kvtest::java_bytes("resource"));
        call_void(storage, "setInstalledLanguageIds", "([Ljava/lang/String;)V",
                  kvtest::java_strings({"hw"}));
        call_void(bridge.settings, "enableLanguage", "(Ljava/lang/String;)V", java_string("hw"));
        bridge.engine->init_engine(jni_env());
    }
    ~HandwriteHost() {
        imeCoreHandle = nullptr;
        bridge.engine.reset();
        call_void(storage, "closeAll", "()V");
        fs::remove_all(dir_);
    }

    void process() { call_void(marovia, "processEvent", "()V"); }
    void write(const std::vector<int>& xs, const std::vector<int>& ys,
               const std::vector<int>& actions) {
        call_void(marovia, "fireHandwriteOperation", kContrailSig, new_contrail(xs, ys, actions));
        process();
    }
    std::vector<std::string> filter_texts() {
        std::vector<std::string> texts;
        const int size = call_int(marovia, "getFilterSize", "()I");
        for (int i = 0; i < size; ++i) {
            jobject record = kvtest::new_object("com/quenlo/inkwarden5/engine/FilterItem");
            jobject filled = call_object(marovia, "getFilterItem", kFilterItemSig, i, record);
            jfieldID text = jni_env()->GetFieldID(jni_env()->GetObjectClass(record), "text",
                                                  "Ljava/lang/String;");
            texts.push_back(filled != nullptr ? string_of(jni_env()->GetObjectField(record, text))
                                              : "(none)");
        }
        return texts;
    }
    // The commit list as text: "<" a key that deletes before the cursor, else the text.
    std::vector<std::string> commits() {
        std::vector<std::string> out;
        const int count = call_int(marovia, "getCommitCount", "()I");
        for (int i = 0; i < count; ++i) {
            if (call_int(marovia, "getCommitType", "(I)I", i) == kCommitText) {
                out.push_back(
                    string_of(call_object(marovia, "getCommitText", "(I)Ljava/lang/String;", i)));
            } else {
                const int key = call_int(marovia, "getCommitKeyEvent", "(I)I", i);
                out.push_back(key == 0x20008 ? "<" : "key " + std::to_string(key));
            }
        }
        return out;
    }

    BridgeHost bridge{BridgeHost::RealCore{}};
    jobject marovia = bridge.marovia;
    jobject storage = bridge.storage;

private:
    void set_cloud(const char* name, const std::string& value) {
        call_void(bridge.config, "setCloudSetting", "(Ljava/lang/String;Ljava/lang/String;)V",
                  java_string(name), java_string(value));
    }
    void serve_script(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        call_void(storage, "serve", "(Ljava/lang/String;Ljava/lang/String;JJ)V", java_string(name),
                  java_string(path.string()), static_cast<jlong>(0),
                  static_cast<jlong>(text.size()));
    }

    fs::path dir_;
};

}  // namespace

TEST(EngineHandwriteTest, StrokesBecomeTheHandwritingListWithTheFirstCommitted) {
    HandwriteHost host;
    call_void(host.marovia, "fireStartInputOperation", "(II)V", 0, 0);
    call_void(host.marovia, "fireStartInputViewOperation", "(II)V", 0, 0);
    host.process();
    CwControl* c = cwtest_control();
    ASSERT_EQ(1, c->init_calls);
    ASSERT_EQ(1, c->session_start_calls);
    EXPECT_NE(0,
              call_int(host.marovia, "getSurfaceSupportedOperation", "()I") & kSupportsHandwriting);

    set_candidate(0, u"\u4e2d");
    set_candidate(1, u"\u7533");
    set_candidate(2, u"ab");
    c->candidate_count = 3;
    kvtest::clear_calls(host.marovia);
    // Two strokes, the last point closing the writing.
    host.write({10, 20, 30, 40, 0}, {10, 20, 30, 40, 0},
               {0, kStrokeEnd, 0, kStrokeEnd, kWritingEnd});
    const short handed[] = {10, 10, 20, 20, -1, 0, 30, 30, 40, 40, -1, 0, -1, -1};
    EXPECT_EQ(sizeof handed, c->recog_bytes);
    EXPECT_EQ(0, std::memcmp(handed, c->recog_points, sizeof handed));

    EXPECT_EQ(kFilterKindHandwriting, call_int(host.marovia, "getFilterType", "()I"));
    EXPECT_EQ((std::vector<std::string>{"\xe4\xb8\xad", "\xe7\x94\xb3", "ab"}),
              host.filter_texts());
    EXPECT_EQ(std::vector<std::string>{"\xe4\xb8\xad"}, host.commits());
    bool reported = false;
    for (const std::string& call : kvtest::recorded_calls(host.marovia)) {
        if (call.rfind("updateResult(", 0) == 0 &&
            call.find(", " + std::to_string(kSourceHandwriting) + ")") != std::string::npos) {
            reported = true;
        }
    }
    EXPECT_TRUE(reported);

    // Another result replaces the one committed: one unit deleted, then the new text.
    call_void(host.marovia, "fireSelectFilterOperation", "(I)V", 2);
    host.process();
    EXPECT_EQ((std::vector<std::string>{"<", "ab"}), host.commits());
    EXPECT_EQ(3u, host.filter_texts().size());

    // The next writing confirms the word chosen before listing its own results.
    set_candidate(0, u"q");
    c->candidate_count = 1;
    host.write({5, 6, 0}, {5, 6, 0}, {0, kStrokeEnd, kWritingEnd});
    EXPECT_EQ(1, c->confirm_calls);
    EXPECT_EQ(2u, c->confirm_length);
    EXPECT_EQ(std::vector<std::string>{"q"}, host.commits());
}
