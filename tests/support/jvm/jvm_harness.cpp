#include "support/jvm/jvm_harness.h"

#include <gtest/gtest.h>
#include <stdarg.h>
#include <stdio.h>

#include <mutex>

namespace kvtest {

namespace {

// Markers of what -Xcheck:jni reports about a native's misuse of JNI.
const char* const kWarningMarkers[] = {
    "WARNING in native method",
    "FATAL ERROR in native method",
    "WARNING: JNI local refs",
};

constexpr jint kLocalFrameCapacity = 512;

JavaVM* g_vm = nullptr;
bool g_warnings_expected = false;
JNIEnv* g_env = nullptr;

std::mutex g_output_mutex;
std::string g_partial_line;
std::vector<std::string> g_warnings;

void scan_line(const std::string& line) {
    for (const char* marker : kWarningMarkers) {
        if (line.find(marker) != std::string::npos) {
            g_warnings.push_back(line);
            return;
        }
    }
}

// Every line the VM prints passes through here, so a warning is seen even when the VM aborts
// right after printing it.
jint JNICALL vm_vfprintf(FILE* stream, const char* format, va_list args) {
    char buffer[4096];
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n < 0) return n;
    size_t length = static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1;
    fwrite(buffer, 1, length, stream);
    fflush(stream);

    std::lock_guard<std::mutex> lock(g_output_mutex);
    g_partial_line.append(buffer, length);
    size_t newline;
    while ((newline = g_partial_line.find('\n')) != std::string::npos) {
        scan_line(g_partial_line.substr(0, newline));
        g_partial_line.erase(0, newline + 1);
    }
    // A fatal error is followed by an abort, perhaps before its newline.
    if (g_partial_line.find("FATAL ERROR in native method") != std::string::npos) {
        scan_line(g_partial_line);
        g_partial_line.clear();
    }
    return n;
}

size_t warning_count() {
    std::lock_guard<std::mutex> lock(g_output_mutex);
    return g_warnings.size();
}

class JvmListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        warnings_before_ = warning_count();
        g_warnings_expected = false;
        frame_open_ = g_env->PushLocalFrame(kLocalFrameCapacity) == JNI_OK;
    }

    // Runs before the result printer, so the failures below still count for the test.
    void OnTestEnd(const ::testing::TestInfo&) override {
        if (g_env->ExceptionCheck()) {
            g_env->ExceptionDescribe();
            g_env->ExceptionClear();
            ADD_FAILURE() << "the test left a Java exception pending";
        }
        if (frame_open_) g_env->PopLocalFrame(nullptr);
        std::vector<std::string> all = jni_warnings();
        if (g_warnings_expected) {
            EXPECT_GT(all.size(), warnings_before_) << "no JNI warning was seen";
            return;
        }
        for (size_t i = warnings_before_; i < all.size(); ++i) {
            ADD_FAILURE() << "the JVM reported: " << all[i];
        }
    }

private:
    size_t warnings_before_ = 0;
    bool frame_open_ = false;
};

}  // namespace

JavaVM* java_vm() { return g_vm; }

JNIEnv* jni_env() { return g_env; }

std::vector<std::string> jni_warnings() {
    std::lock_guard<std::mutex> lock(g_output_mutex);
    return g_warnings;
}

void expect_jni_warnings() { g_warnings_expected = true; }

bool start_java_vm() {
    std::string class_path = std::string("-Djava.class.path=") + KV_TEST_CLASSPATH;
    JavaVMOption options[] = {
        {const_cast<char*>(class_path.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vm_vfprintf)},
        // Several test binaries run at once: keep each VM small.
        {const_cast<char*>("-Xmx128m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-XX:TieredStopAtLevel=1"), nullptr},
    };
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    jint result = JNI_CreateJavaVM(&g_vm, &env, &args);
    if (result != JNI_OK) {
        fprintf(stderr, "JNI_CreateJavaVM failed: %d\n", result);
        return false;
    }
    g_env = static_cast<JNIEnv*>(env);
    return true;
}

void install_jvm_listener() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new JvmListener);
}

}  // namespace kvtest
