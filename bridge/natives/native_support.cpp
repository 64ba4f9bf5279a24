#include "bridge/natives/native_support.h"

#include "bridge/adapters/host_call.h"
#include "bridge/engine.h"

Engine* imeCoreHandle = nullptr;

jclass s_jString = nullptr;
jmethodID s_jKeyInfo_update = nullptr;
jmethodID s_jCandidateItem_setData = nullptr;
jmethodID s_jFilterItem_setData = nullptr;
jmethodID s_jExplicitInfo_reset = nullptr;
jmethodID s_jExplicitInfo_setData = nullptr;
jmethodID jmethodSize = nullptr;
jmethodID jmethodGetWidth = nullptr;
jmethodID jmethodGetHeight = nullptr;
jmethodID jmethodGetX = nullptr;
jmethodID jmethodGetY = nullptr;
jmethodID jmethodGetAction = nullptr;
jmethodID s_jCloudFeedback_setData = nullptr;
jmethodID s_jCloudParameters_setData = nullptr;
jmethodID jmethodGetCandidate = nullptr;
jmethodID jmethodGetEvidence = nullptr;
jmethodID jmethodGetTag = nullptr;

IDriver* native_driver() { return imeCoreHandle == nullptr ? nullptr : imeCoreHandle->get_driver(); }

u16string native_u16_argument(JNIEnv* env, jstring text) {
    if (text == nullptr) return u16string();
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (chars == nullptr) {
        host_call_failed(env, "GetStringChars");
        return u16string();
    }
    u16string out(reinterpret_cast<const unsigned short*>(chars), static_cast<size_t>(length));
    env->ReleaseStringChars(text, chars);
    return out;
}

std::string native_utf_argument(JNIEnv* env, jstring text) {
    if (text == nullptr) return std::string();
    const char* bytes = env->GetStringUTFChars(text, nullptr);
    if (bytes == nullptr) {
        host_call_failed(env, "GetStringUTFChars");
        return std::string();
    }
    std::string out(bytes);
    env->ReleaseStringUTFChars(text, bytes);
    return out;
}

jstring native_u16_result(JNIEnv* env, const u16string& text) {
    jstring out = env->NewString(reinterpret_cast<const jchar*>(text.data()),
                                 static_cast<jsize>(text.size()));
    if (host_call_failed(env, "NewString")) return nullptr;
    return out;
}

jstring native_utf_result(JNIEnv* env, const std::string& text) {
    jstring out = env->NewStringUTF(text.c_str());
    if (host_call_failed(env, "NewStringUTF")) return nullptr;
    return out;
}
