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

IDriver* native_driver() {
    return imeCoreHandle == nullptr ? nullptr : imeCoreHandle->get_driver();
}

jstring native_u16_result(JNIEnv* env, const u16string& text) {
    jstring out = env->NewString(reinterpret_cast<const jchar*>(text.data()),
                                 static_cast<jsize>(text.size()));
    if (host_call_failed(env, "NewString")) return nullptr;
    return out;
}

void native_release_methods(JNIEnv* env) {
    if (s_jString != nullptr) env->DeleteGlobalRef(s_jString);
    s_jString = nullptr;
}

struct CachedMethod {
    const char* class_name;
    const char* name;
    const char* signature;
    jmethodID* out_id;
};

// The host methods the natives call back, looked up once per initialisation.
static const CachedMethod kCachedMethods[] = {
    {"com/quenlo/inkwarden5/ui/SoftKeyInfo", "update",
     "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
     &s_jKeyInfo_update},
    {"com/quenlo/inkwarden5/engine/CandidateItem", "setData", "(ILjava/lang/String;IZZZ)V",
     &s_jCandidateItem_setData},
    {"com/quenlo/inkwarden5/engine/FilterItem", "setData", "(ILjava/lang/String;I)V",
     &s_jFilterItem_setData},
    {"com/quenlo/inkwarden5/engine/ExplicitInfo", "reset", "()V", &s_jExplicitInfo_reset},
    {"com/quenlo/inkwarden5/engine/ExplicitInfo", "setData", "(III)V", &s_jExplicitInfo_setData},
    {"com/quenlo/inkwarden5/engine/MoveContrail", "size", "()I", &jmethodSize},
    {"com/quenlo/inkwarden5/engine/MoveContrail", "getCanvasWidth", "()I", &jmethodGetWidth},
    {"com/quenlo/inkwarden5/engine/MoveContrail", "getCanvasHeight", "()I", &jmethodGetHeight},
    {"com/quenlo/inkwarden5/engine/MoveContrail", "getX", "(I)I", &jmethodGetX},
    {"com/quenlo/inkwarden5/engine/MoveContrail", "getY", "(I)I", &jmethodGetY},
    {"com/quenlo/inkwarden5/engine/MoveContrail", "getAction", "(I)I", &jmethodGetAction},
    {"com/quenlo/inkwarden5/engine/skyrel/CloudFeedback", "setData",
     "(Ljava/lang/String;Ljava/lang/String;)V", &s_jCloudFeedback_setData},
    {"com/quenlo/inkwarden5/engine/skyrel/CloudParameters", "setData",
     "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
     "String;[I)V",
     &s_jCloudParameters_setData},
    {"com/quenlo/inkwarden5/engine/skyrel/CloudResult", "getCandidate", "()Ljava/lang/String;",
     &jmethodGetCandidate},
    {"com/quenlo/inkwarden5/engine/skyrel/CloudResult", "getEvidence", "()Ljava/lang/String;",
     &jmethodGetEvidence},
    {"com/quenlo/inkwarden5/engine/skyrel/CloudResult", "getTag", "()Ljava/lang/String;",
     &jmethodGetTag},
};

// A missing class or method leaves its id null; the natives that need it then answer "none".
void native_cache_methods(JNIEnv* env) {
    native_release_methods(env);
    for (const CachedMethod& m : kCachedMethods) {
        *m.out_id = nullptr;
        jclass cls = env->FindClass(m.class_name);
        if (cls == nullptr) {
            host_call_failed(env, m.class_name);
            continue;
        }
        *m.out_id = host_method(env, cls, m.name, m.signature);
        env->DeleteLocalRef(cls);
    }
    jclass string_class = env->FindClass("java/lang/String");
    if (string_class == nullptr) {
        host_call_failed(env, "java/lang/String");
        return;
    }
    s_jString = static_cast<jclass>(env->NewGlobalRef(string_class));
    env->DeleteLocalRef(string_class);
}
