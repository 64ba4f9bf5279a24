// Registration of the Marovia natives, start-up and shut-down of the engine, and the natives that
// answer constants.
#include "bridge/natives/marovia_natives.h"

#include <android/log.h>
#include <jni.h>

#include "bridge/adapters/host_call.h"
#include "bridge/engine.h"
#include "bridge/natives/native_support.h"

static const char kOnLoadTag[] = "JNI_OnLoad";
static const char kMaroviaClass[] = "com/quenlo/inkwarden5/engine/Marovia";

// JNINativeMethod takes non-const strings; the table's strings are never written.
#define KV_NATIVE(name, signature, symbol)                     \
    {                                                          \
        const_cast<char*>(name), const_cast<char*>(signature), \
            reinterpret_cast<void*>(&MAROVIA_SYMBOL(symbol))   \
    }
#define MAROVIA_ROW(ret, name, signature, params) KV_NATIVE(#name, signature, name),
#define MAROVIA_OVERLOAD_ROW(ret, name, suffix, signature, params) \
    KV_NATIVE(#name, signature, MAROVIA_OVERLOAD_SYMBOL(name, suffix)),

static const JNINativeMethod kMaroviaMethods[] = {
#include "bridge/natives/marovia_natives_table.inc"
};

#undef MAROVIA_ROW
#undef MAROVIA_OVERLOAD_ROW

static constexpr jint kMaroviaMethodCount = 122;
static_assert(sizeof kMaroviaMethods / sizeof kMaroviaMethods[0] == kMaroviaMethodCount,
              "the host class declares 122 natives");

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
        __android_log_print(ANDROID_LOG_ERROR, kOnLoadTag, "GetEnv failed.");
        return -1;
    }
    jclass marovia = env->FindClass(kMaroviaClass);
    if (marovia == nullptr ||
        env->RegisterNatives(marovia, kMaroviaMethods, kMaroviaMethodCount) < 0) {
        if (env->ExceptionCheck()) env->ExceptionClear();
        __android_log_print(ANDROID_LOG_ERROR, kOnLoadTag,
                            "jni marovia native registration failed.");
        if (marovia != nullptr) env->DeleteLocalRef(marovia);
        return -1;
    }
    env->DeleteLocalRef(marovia);
    return JNI_VERSION_1_4;
}

MAROVIA_NATIVE(void, initialImeCore)
(JNIEnv* env, jobject self, jobject settings, jobject storage, jobject config, jobject os) {
    if (settings == nullptr || storage == nullptr || config == nullptr || os == nullptr) return;
    // A second start without a shut-down replaces the running engine. Called from one of the
    // engine's own callbacks, the old engine goes once its drain ends; the natives reach the
    // new one from now on.
    Engine* previous = imeCoreHandle;
    imeCoreHandle = nullptr;
    Engine::retire(previous);
    native_cache_methods(env);
    Engine* engine = new Engine(env, self, settings, storage, config, os);
    imeCoreHandle = engine;
    // May end with the engine gone, when the host shuts it down from a start-up callback.
    engine->init_engine(env);
}

MAROVIA_NATIVE(void, unInitialImeCore)(JNIEnv* env, jobject self) {
    native_release_methods(env);
    // Until a draining engine is gone the natives answer as without one.
    Engine* engine = imeCoreHandle;
    imeCoreHandle = nullptr;
    Engine::retire(engine);
}

MAROVIA_NATIVE(void, printPerformanceData)(JNIEnv* env, jobject self, jlong a0) {}

MAROVIA_NATIVE(jint, getMaroviaTicks)(JNIEnv* env, jobject self) {
    return 0;
}

MAROVIA_NATIVE(jint, getNerithTicks)(JNIEnv* env, jobject self) {
    return 0;
}

MAROVIA_NATIVE(jint, getCallbackTicks)(JNIEnv* env, jobject self) {
    return 0;
}
