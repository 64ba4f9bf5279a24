// Making and driving Java objects from a test. Everything answers local references (freed with
// the test's frame); a missing class or method, or a Java exception, fails the running test.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

#include "support/jvm/jvm_harness.h"

namespace kvtest {

jclass find_class(const char* name);
// An object made with the class's no-argument constructor; name as "com/quenlo/.../Storage".
jobject new_object(const char* class_name);

jstring java_string(const std::string& modified_utf8);
// The text of a Java string; a null string fails the running test (use string_of where null is a
// possible answer).
std::string native_string(jstring text);
// The text of a Java string, or "<null>" for a null one, so that null and "" compare apart.
std::string string_of(jobject text);
jbyteArray java_bytes(const std::string& bytes);
jobjectArray java_strings(const std::vector<std::string>& texts);

namespace detail {

// The id of an instance method; null, with the running test failed, when it is missing.
jmethodID method_of(jobject object, const char* name, const char* signature);
// Whether the call of `name` threw; the exception is cleared and fails the running test.
bool call_threw(const char* name);

// One call through a JNIEnv Call<Type>Method; fallback stands for a missing method or a throw.
template <typename Result, typename... Args>
Result call_method(Result (JNIEnv::*call)(jobject, jmethodID, ...), Result fallback, jobject object,
                   const char* name, const char* signature, Args... args) {
    jmethodID id = method_of(object, name, signature);
    if (id == nullptr) return fallback;
    Result result = (jni_env()->*call)(object, id, args...);
    return call_threw(name) ? fallback : result;
}

}  // namespace detail

// Calls of an instance method by name and JNI signature; the arguments pass as to JNI's own
// Call<Type>Method.
template <typename... Args>
void call_void(jobject object, const char* name, const char* signature, Args... args) {
    jmethodID id = detail::method_of(object, name, signature);
    if (id == nullptr) return;
    jni_env()->CallVoidMethod(object, id, args...);
    detail::call_threw(name);
}
template <typename... Args>
jint call_int(jobject object, const char* name, const char* signature, Args... args) {
    return detail::call_method<jint>(&JNIEnv::CallIntMethod, 0, object, name, signature, args...);
}
template <typename... Args>
jboolean call_bool(jobject object, const char* name, const char* signature, Args... args) {
    return detail::call_method<jboolean>(&JNIEnv::CallBooleanMethod, JNI_FALSE, object, name,
                                         signature, args...);
}
template <typename... Args>
jlong call_long(jobject object, const char* name, const char* signature, Args... args) {
    return detail::call_method<jlong>(&JNIEnv::CallLongMethod, 0, object, name, signature, args...);
}
template <typename... Args>
jobject call_object(jobject object, const char* name, const char* signature, Args... args) {
    return detail::call_method<jobject>(&JNIEnv::CallObjectMethod, nullptr, object, name, signature,
                                        args...);
}

// The calls a test host object (a kvtest.Recorded) has received, as "name(arg, ...)".
std::vector<std::string> recorded_calls(jobject host);
int call_count(jobject host, const char* method);
void clear_calls(jobject host);
// Makes the host method throw (or answer null) from now on.
void throw_on(jobject host, const char* method);
void answer_null(jobject host, const char* method);

}  // namespace kvtest
