// main of every JVM test binary.
#include <gtest/gtest.h>

#include "support/jvm/jvm_harness.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!kvtest::start_java_vm()) return 1;
    kvtest::install_jvm_listener();
    // The VM is left running: destroying it waits for its threads and gains nothing at exit.
    return RUN_ALL_TESTS();
}
