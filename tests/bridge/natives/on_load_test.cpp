// JNI_OnLoad against a scripted VM: one registration call of 122 natives, and each failure logged.
#include <android/log.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <cstring>
#include <string>

#include "platform/log_capture.h"

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

struct Script {
    jint get_env_answer = JNI_OK;
    bool class_found = true;
    jint register_answer = 0;
    std::string class_asked;
    int register_calls = 0;
    jint registered_count = 0;
    bool names_set = true;
};

Script* g_script = nullptr;
JNIEnv* g_env = nullptr;
jclass const kClass = reinterpret_cast<jclass>(0x1234);

jint JNICALL get_env(JavaVM*, void** out_env, jint version) {
    if (version != JNI_VERSION_1_4) return JNI_EVERSION;
    *out_env = g_env;
    return g_script->get_env_answer;
}

jclass JNICALL find_class(JNIEnv*, const char* name) {
    g_script->class_asked = name;
    return g_script->class_found ? kClass : nullptr;
}

jint JNICALL register_natives(JNIEnv*, jclass cls, const JNINativeMethod* methods, jint count) {
    ++g_script->register_calls;
    g_script->registered_count = count;
    for (jint i = 0; i < count; ++i) {
        if (methods[i].name == nullptr || methods[i].signature == nullptr ||
            methods[i].fnPtr == nullptr) {
            g_script->names_set = false;
        }
    }
    return cls == kClass ? g_script->register_answer : -1;
}

jboolean JNICALL exception_check(JNIEnv*) { return JNI_FALSE; }
void JNICALL exception_clear(JNIEnv*) {}
void JNICALL delete_local_ref(JNIEnv*, jobject) {}

}  // namespace

TEST(OnLoadTest, RegistersOnceOrLogsWhyNot) {
    struct Row {
        const char* name;
        Script script;
        jint answer;
        const char* logged;
        int register_calls;
    };
    Script failing_env;
    failing_env.get_env_answer = JNI_EDETACHED;
    Script no_class;
    no_class.class_found = false;
    Script refused;
    refused.register_answer = -1;
    const Row rows[] = {
        {"registered", Script{}, 0x10004, nullptr, 1},
        {"no environment", failing_env, -1, "GetEnv failed.", 0},
        {"no host class", no_class, -1, "jni marovia native registration failed.", 0},
        {"registration refused", refused, -1, "jni marovia native registration failed.", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Script script = row.script;
        g_script = &script;
        JNINativeInterface_ env_table;
        std::memset(&env_table, 0, sizeof env_table);
        env_table.FindClass = find_class;
        env_table.RegisterNatives = register_natives;
        env_table.ExceptionCheck = exception_check;
        env_table.ExceptionClear = exception_clear;
        env_table.DeleteLocalRef = delete_local_ref;
        JNIEnv env;
        env.functions = &env_table;
        g_env = &env;
        JNIInvokeInterface_ vm_table;
        std::memset(&vm_table, 0, sizeof vm_table);
        vm_table.GetEnv = get_env;
        JavaVM vm;
        vm.functions = &vm_table;

        platform::LogCapture log;
        EXPECT_EQ(row.answer, JNI_OnLoad(&vm, nullptr));
        EXPECT_EQ(row.register_calls, script.register_calls);
        if (row.register_calls > 0) {
            EXPECT_EQ(122, script.registered_count);
            EXPECT_TRUE(script.names_set);
            EXPECT_EQ("com/quenlo/inkwarden5/engine/Marovia", script.class_asked);
        }
        if (row.logged == nullptr) {
            EXPECT_TRUE(log.lines().empty());
        } else {
            ASSERT_EQ(1u, log.lines().size());
            EXPECT_EQ(ANDROID_LOG_ERROR, log.lines()[0].priority);
            EXPECT_EQ("JNI_OnLoad", log.lines()[0].tag);
            EXPECT_EQ(row.logged, log.lines()[0].text);
        }
    }
    g_script = nullptr;
}
