// The test binary's one Java VM. It runs with -Xcheck:jni; every line the VM prints is watched,
// and a test during which it reports a JNI warning or fatal error fails. Each test runs in a
// local reference frame of its own and fails when it leaves a Java exception pending.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace kvtest {

JavaVM* java_vm();
// The environment of the main thread, on which the tests run.
JNIEnv* jni_env();

// JNI warnings and fatal errors the VM has printed so far, one line each.
std::vector<std::string> jni_warnings();

// The running test means to provoke JNI warnings: it fails unless at least one appears.
void expect_jni_warnings();

// Starts the VM with the test class path; false (with a message) when it cannot start.
bool start_java_vm();

// The gtest listener that opens and closes each test's local frame and fails the test on JNI
// warnings and pending exceptions; start_java_vm must have succeeded.
void install_jvm_listener();

}  // namespace kvtest
