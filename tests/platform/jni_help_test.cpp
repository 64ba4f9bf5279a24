#include <nativehelper/JNIHelp.h>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"
#include "support/temp_file.h"

namespace {

TEST(JniHelpTest, AFileDescriptorGivesItsNumber) {
    kvtest::TempFile fixture("contents");
    JNIEnv* env = kvtest::jni_env();
    jclass cls = kvtest::find_class("java/io/RandomAccessFile");
    jmethodID constructor =
        env->GetMethodID(cls, "<init>", "(Ljava/lang/String;Ljava/lang/String;)V");
    jobject file = env->NewObject(cls, constructor, kvtest::java_string(fixture.path()),
                                  kvtest::java_string("r"));
    ASSERT_FALSE(env->ExceptionCheck());
    jobject descriptor = kvtest::call_object(file, "getFD", "()Ljava/io/FileDescriptor;");

    int fd = jniGetFDFromFileDescriptor(env, descriptor);
    ASSERT_GE(fd, 0);
    struct stat by_fd, by_path;
    ASSERT_EQ(fstat(fd, &by_fd), 0);
    ASSERT_EQ(stat(fixture.path().c_str(), &by_path), 0);
    EXPECT_EQ(by_fd.st_ino, by_path.st_ino);
    kvtest::call_void(file, "close", "()V");
}

TEST(JniHelpTest, NullAndForeignObjectsGiveMinusOne) {
    JNIEnv* env = kvtest::jni_env();
    EXPECT_EQ(jniGetFDFromFileDescriptor(env, nullptr), -1);
    EXPECT_EQ(jniGetFDFromFileDescriptor(env, kvtest::new_object("java/lang/Object")), -1);
    EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
