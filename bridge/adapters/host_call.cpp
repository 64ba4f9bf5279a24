#include "bridge/adapters/host_call.h"

#include <android/log.h>

static const char kTag[] = "jni/ENGINE";

// The exception's toString, which may itself throw; then only its absence is reported.
static std::string describe(JNIEnv* env, jthrowable error) {
    std::string text;
    jclass cls = env->GetObjectClass(error);
    jmethodID to_string = env->GetMethodID(cls, "toString", "()Ljava/lang/String;");
    env->DeleteLocalRef(cls);
    if (to_string == nullptr) {
        env->ExceptionClear();
        return text;
    }
    auto message = static_cast<jstring>(env->CallObjectMethod(error, to_string));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return text;
    }
    text = host_utf_string(env, message);
    env->DeleteLocalRef(message);
    return text;
}

bool host_call_failed(JNIEnv* env, const char* what) {
    if (!env->ExceptionCheck()) return false;
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = describe(env, error);
    env->DeleteLocalRef(error);
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s threw %s", what,
                        text.empty() ? "an exception" : text.c_str());
    return true;
}

jmethodID host_method(JNIEnv* env, jclass cls, const char* name, const char* signature) {
    if (cls == nullptr) return nullptr;
    jmethodID id = env->GetMethodID(cls, name, signature);
    if (host_call_failed(env, name)) return nullptr;
    return id;
}

jstring host_new_string(JNIEnv* env, const std::string& text) {
    jstring result = env->NewStringUTF(text.c_str());
    if (host_call_failed(env, "NewStringUTF")) return nullptr;
    return result;
}

std::string host_utf_string(JNIEnv* env, jstring text) {
    if (text == nullptr) return std::string();
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (chars == nullptr) {
        host_call_failed(env, "GetStringUTFChars");
        return std::string();
    }
    std::string result(chars);
    env->ReleaseStringUTFChars(text, chars);
    return result;
}

u16string host_u16_string(JNIEnv* env, jstring text) {
    if (text == nullptr) return u16string();
    jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (chars == nullptr) {
        host_call_failed(env, "GetStringChars");
        return u16string();
    }
    u16string result(chars, chars + length);
    env->ReleaseStringChars(text, chars);
    return result;
}
