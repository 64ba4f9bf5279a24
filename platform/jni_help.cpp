#include <nativehelper/JNIHelp.h>

extern "C" int jniGetFDFromFileDescriptor(JNIEnv* env, jobject fileDescriptor) {
    if (fileDescriptor == nullptr) return -1;
    jclass cls = env->GetObjectClass(fileDescriptor);
    // OpenJDK keeps the number in the private int field "fd".
    jfieldID fd_field = env->GetFieldID(cls, "fd", "I");
    env->DeleteLocalRef(cls);
    if (fd_field == nullptr) {
        env->ExceptionClear();
        return -1;
    }
    return env->GetIntField(fileDescriptor, fd_field);
}
