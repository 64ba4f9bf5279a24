// The natives of com.quenlo.inkwarden5.func.HandWriteManager, found by the VM by their names.
#include <jni.h>

// The handwriting data this engine serves are of type 2 and none are native.
static constexpr jint kHandwriteDataType = 2;

extern "C" JNIEXPORT jint JNICALL
Java_com_quenlo_inkwarden5_func_HandWriteManager_getType(JNIEnv*, jobject) {
    return kHandwriteDataType;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_com_quenlo_inkwarden5_func_HandWriteManager_hasNativeData(JNIEnv*, jobject) {
    return JNI_FALSE;
}
