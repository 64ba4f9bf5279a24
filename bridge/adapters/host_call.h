// Calls into the Java host. Every call is followed by host_call_failed: a host that throws is
// logged and its exception cleared, and the caller answers its "none" value, so a misbehaving
// host never leaves an exception pending for the next JNI call.
#pragma once

#include <jni.h>

#include <string>

#include "core/u16string.h"

// True when an exception is pending after the call named by what; it is logged and cleared.
bool host_call_failed(JNIEnv* env, const char* what);

// The method id, or null (logged, exception cleared) when the class lacks the method.
jmethodID host_method(JNIEnv* env, jclass cls, const char* name, const char* signature);

// A Java string of the 8-bit text, or null (logged) when the VM cannot make one.
jstring host_new_string(JNIEnv* env, const std::string& text);

// The modified UTF-8 bytes of a Java string; null gives an empty string.
std::string host_utf_string(JNIEnv* env, jstring text);

// The UTF-16 units of a Java string, an embedded U+0000 included; null gives an empty string.
u16string host_u16_string(JNIEnv* env, jstring text);
