// Making and driving Java objects from a test. Everything answers local references (freed with
// the test's frame); a missing class or method, or a Java exception, fails the running test.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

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

// Calls of an instance method by name and JNI signature.
void call_void(jobject object, const char* name, const char* signature, ...);
jint call_int(jobject object, const char* name, const char* signature, ...);
jboolean call_bool(jobject object, const char* name, const char* signature, ...);
jlong call_long(jobject object, const char* name, const char* signature, ...);
jobject call_object(jobject object, const char* name, const char* signature, ...);

// The calls a test host object (a kvtest.Recorded) has received, as "name(arg, ...)".
std::vector<std::string> recorded_calls(jobject host);
int call_count(jobject host, const char* method);
void clear_calls(jobject host);
// Makes the host method throw (or answer null) from now on.
void throw_on(jobject host, const char* method);
void answer_null(jobject host, const char* method);

}  // namespace kvtest
