// The natives over the real Engine and core, as initialImeCore builds them: the wiring from the
// host's calls through the queue into the Driver, and host callbacks that shut the engine down
// while it drains.
#include <gtest/gtest.h>

#include <climits>

#include "bridge/engine.h"
#include "bridge/natives/native_support.h"
#include "core/driver/driver.h"
#include "core/operations/cloud_result_operation.h"
#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

using kvtest::call_bool;
using kvtest::call_int;
using kvtest::call_object;
using kvtest::call_void;
using kvtest::jni_env;
using kvtest::recorded_calls;
using kvtest::string_of;

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

const char kInitSig[] =
    "(Lcom/quenlo/inkwarden5/engine/Settings;Lcom/quenlo/inkwarden5/engine/Storage;"
    "Lcom/quenlo/inkwarden5/engine/Config;Lcom/quenlo/inkwarden5/engine/OS;)V";
const char kCloudResultSig[] =
    "(Ljava/lang/String;[Lcom/quenlo/inkwarden5/engine/skyrel/CloudResult;)V";
constexpr int kInputStarted = 2;

// A host whose engine the natives built over the real core; shut down at the end.
struct RealHost {
    RealHost() {
        EXPECT_EQ(0x10004, JNI_OnLoad(kvtest::java_vm(), nullptr));
        marovia = kvtest::new_object("com/quenlo/inkwarden5/engine/Marovia");
        settings = kvtest::new_object("com/quenlo/inkwarden5/engine/Settings");
        storage = kvtest::new_object("com/quenlo/inkwarden5/engine/Storage");
        config = kvtest::new_object("com/quenlo/inkwarden5/engine/Config");
        os = kvtest::new_object("com/quenlo/inkwarden5/engine/OS");
        start();
    }
    ~RealHost() { call_void(marovia, "unInitialImeCore", "()V"); }

    void start() { call_void(marovia, "initialImeCore", kInitSig, settings, storage, config, os); }
    void commit(const char* text) {
        call_void(marovia, "fireCommitOperation", "(Ljava/lang/String;)V",
                  kvtest::java_string(text));
    }
    void drain() { call_void(marovia, "processEvent", "()V"); }
    int update_results() const { return kvtest::call_count(marovia, "updateResult"); }

    jobject marovia, settings, storage, config, os;
};

jstring long_java_string(size_t units) {
    std::vector<jchar> text(units, u'x');
    return jni_env()->NewString(text.data(), static_cast<jsize>(units));
}

TEST(RealDriverTest, StartInputCommitAndSelectionUpdateReachTheDriver) {
    RealHost host;
    ASSERT_NE(imeCoreHandle, nullptr);
    IDriver* driver = imeCoreHandle->get_driver();
    call_void(host.marovia, "fireStartInputOperation", "(II)V", 0, 1);
    host.drain();
    EXPECT_EQ(driver->get_input_view_state(), kInputStarted);

    host.commit("ab");
    host.drain();
    EXPECT_EQ(1, call_int(host.marovia, "getCommitCount", "()I"));
    EXPECT_EQ("ab",
              string_of(call_object(host.marovia, "getCommitText", "(I)Ljava/lang/String;", 0)));
    EXPECT_EQ("<null>",
              string_of(call_object(host.marovia, "getCommitText", "(I)Ljava/lang/String;", 1)));
    EXPECT_EQ(1, host.update_results());

    // No surface is loaded: the driver takes the update and reports nothing, whatever the ints.
    call_void(host.marovia, "fireUpdateSelectionOperation", "(IIIIIII)V", INT_MIN, INT_MAX, 2, 2,
              -1, -1, INT_MIN);
    EXPECT_EQ(1u, imeCoreHandle->get_queue_size());
    host.drain();
    EXPECT_EQ(0u, imeCoreHandle->get_queue_size());
    EXPECT_EQ(1, host.update_results());
    EXPECT_EQ("", string_of(call_object(host.marovia, "getInlineText", "()Ljava/lang/String;")));
}

TEST(RealDriverTest, BopomofoToneOfAnyIntIsAnsweredWithoutOverflow) {
    RealHost host;
    for (int tone : {INT_MIN, INT_MIN + 1, -1, 0, 1, 5, 6, INT_MAX}) {
        EXPECT_FALSE(call_bool(host.marovia, "isBopomofoTone", "(I)Z", tone)) << tone;
    }
}

TEST(RealDriverTest, ShutDownFromUpdateResultWaitsForTheDrainToEnd) {
    RealHost host;
    call_void(host.marovia, "shutDownAtNextUpdate", "()V");
    host.commit("ab");
    host.commit("cd");
    host.drain();
    EXPECT_EQ(nullptr, imeCoreHandle);
    // The natives meanwhile answered as without an engine; the second commit was never run.
    const std::vector<std::string> calls = recorded_calls(host.marovia);
    EXPECT_EQ(1, host.update_results());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "afterShutDown(null, 0, false)"), calls.end());
    EXPECT_EQ(nullptr, call_object(host.marovia, "getInlineText", "()Ljava/lang/String;"));
    host.drain();  // without an engine: nothing
    host.start();
    EXPECT_EQ(0, call_int(host.marovia, "getCommitCount", "()I"));
}

TEST(RealDriverTest, RestartFromUpdateResultReplacesTheEngineAfterTheDrain) {
    RealHost host;
    Engine* first = imeCoreHandle;
    call_void(host.marovia, "restartAtNextUpdate", kInitSig, host.settings, host.storage,
              host.config, host.os);
    host.commit("ab");
    host.commit("cd");
    host.drain();
    ASSERT_NE(nullptr, imeCoreHandle);
    EXPECT_NE(first, imeCoreHandle);
    const std::vector<std::string> calls = recorded_calls(host.marovia);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "afterRestart(, 0)"), calls.end());
    EXPECT_EQ(0u, imeCoreHandle->get_queue_size());
    // The new engine works.
    host.commit("ef");
    host.drain();
    EXPECT_EQ("ef",
              string_of(call_object(host.marovia, "getCommitText", "(I)Ljava/lang/String;", 0)));
}

TEST(RealDriverTest, LargeCloudResultsAreReleasedAfterUse) {
    RealHost host;
    jclass result_class = kvtest::find_class("com/quenlo/inkwarden5/engine/skyrel/CloudResult");
    jmethodID make = jni_env()->GetMethodID(
        result_class, "<init>", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    jobjectArray results = jni_env()->NewObjectArray(4, result_class, nullptr);
    const size_t big = 1000000;
    for (jsize i = 0; i < 3; ++i) {
        jstring text = long_java_string(big);
        jobject result = jni_env()->NewObject(result_class, make, text, text, text);
        jni_env()->SetObjectArrayElement(results, i, result);
        jni_env()->DeleteLocalRef(result);
        jni_env()->DeleteLocalRef(text);
    }
    jstring small = kvtest::java_string("ni");
    jobject last = jni_env()->NewObject(result_class, make, small, small, small);
    jni_env()->SetObjectArrayElement(results, 3, last);

    CloudResultOperation* op = imeCoreHandle->get_cloud_result_operation();
    call_void(host.marovia, "fireCloudResultOperation", kCloudResultSig, long_java_string(big),
              results);
    ASSERT_EQ(4u, op->get_result_count());
    EXPECT_EQ(big, op->get_results()[0].candidate.size());
    host.drain();
    size_t held = op->get_text().capacity();
    for (uint32_t i = 0; i < CloudResultOperation::kMaxResults; ++i) {
        const CloudResultRecord& record = op->get_results()[i];
        held += record.candidate.capacity() + record.evidence.capacity() + record.tag.capacity();
    }
    EXPECT_LT(held, 64u * 1024u);
    // The small texts keep their room.
    EXPECT_EQ(u"ni",
              std::u16string(op->get_results()[3].tag.begin(), op->get_results()[3].tag.end()));
}

}  // namespace
