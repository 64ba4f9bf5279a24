#include "support/jvm/java_objects.h"

#include <gtest/gtest.h>

#include "support/jvm/jvm_harness.h"

namespace kvtest {

static bool failed(JNIEnv* env, const std::string& what) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    ADD_FAILURE() << "Java exception in " << what;
    return true;
}

namespace detail {

jmethodID method_of(jobject object, const char* name, const char* signature) {
    JNIEnv* env = jni_env();
    jclass cls = env->GetObjectClass(object);
    jmethodID id = env->GetMethodID(cls, name, signature);
    env->DeleteLocalRef(cls);
    if (failed(env, std::string("lookup of ") + name + signature)) return nullptr;
    return id;
}

bool call_threw(const char* name) {
    return failed(jni_env(), name);
}

}  // namespace detail

jclass find_class(const char* name) {
    JNIEnv* env = jni_env();
    jclass cls = env->FindClass(name);
    if (failed(env, std::string("FindClass ") + name)) return nullptr;
    return cls;
}

jobject new_object(const char* class_name) {
    JNIEnv* env = jni_env();
    jclass cls = find_class(class_name);
    if (cls == nullptr) return nullptr;
    jmethodID constructor = env->GetMethodID(cls, "<init>", "()V");
    if (failed(env, std::string(class_name) + " constructor")) return nullptr;
    jobject object = env->NewObject(cls, constructor);
    if (failed(env, std::string("new ") + class_name)) return nullptr;
    return object;
}

jstring java_string(const std::string& modified_utf8) {
    return jni_env()->NewStringUTF(modified_utf8.c_str());
}

std::string native_string(jstring text) {
    if (text == nullptr) {
        ADD_FAILURE() << "a null string where a string was expected";
        return std::string();
    }
    JNIEnv* env = jni_env();
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string result(chars);
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

std::string string_of(jobject text) {
    return text == nullptr ? "<null>" : native_string(static_cast<jstring>(text));
}

jbyteArray java_bytes(const std::string& bytes) {
    JNIEnv* env = jni_env();
    jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()),
                            reinterpret_cast<const jbyte*>(bytes.data()));
    return array;
}

jobjectArray java_strings(const std::vector<std::string>& texts) {
    JNIEnv* env = jni_env();
    jclass string_class = find_class("java/lang/String");
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(texts.size()), string_class, nullptr);
    for (size_t i = 0; i < texts.size(); ++i) {
        jstring text = java_string(texts[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        env->DeleteLocalRef(text);
    }
    return array;
}

std::vector<std::string> recorded_calls(jobject host) {
    JNIEnv* env = jni_env();
    std::vector<std::string> calls;
    auto array = static_cast<jobjectArray>(call_object(host, "calls", "()[Ljava/lang/String;"));
    if (array == nullptr) return calls;
    jsize n = env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto call = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        calls.push_back(native_string(call));
        env->DeleteLocalRef(call);
    }
    env->DeleteLocalRef(array);
    return calls;
}

int call_count(jobject host, const char* method) {
    jstring name = java_string(method);
    int n = call_int(host, "count", "(Ljava/lang/String;)I", name);
    jni_env()->DeleteLocalRef(name);
    return n;
}

void clear_calls(jobject host) { call_void(host, "clearCalls", "()V"); }

// Tells the host how to answer calls of `method` from now on.
static void set_answer(jobject host, const char* setter, const char* method) {
    jstring name = java_string(method);
    call_void(host, setter, "(Ljava/lang/String;)V", name);
    jni_env()->DeleteLocalRef(name);
}

void throw_on(jobject host, const char* method) {
    set_answer(host, "throwOn", method);
}

void answer_null(jobject host, const char* method) {
    set_answer(host, "answerNull", method);
}

}  // namespace kvtest
