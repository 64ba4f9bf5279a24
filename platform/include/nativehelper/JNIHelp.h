// The native helper's conversion of a java.io.FileDescriptor into its descriptor number.
#pragma once

#include <jni.h>

#ifdef __cplusplus
extern "C" {
#endif

// The descriptor held by the object, or -1 for null (or an object without the "fd" field).
int jniGetFDFromFileDescriptor(JNIEnv* env, jobject fileDescriptor);

#ifdef __cplusplus
}
#endif
