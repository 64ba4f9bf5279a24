#include "bridge_host.h"

#include <gtest/gtest.h>

#include "bridge/natives/native_support.h"
#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

void BridgeHost::make_host_objects() {
    JNIEnv* env = kvtest::jni_env();
    EXPECT_EQ(0x10004, JNI_OnLoad(kvtest::java_vm(), nullptr));
    native_cache_methods(env);
    marovia = kvtest::new_object("com/quenlo/inkwarden5/engine/Marovia");
    settings = kvtest::new_object("com/quenlo/inkwarden5/engine/Settings");
    storage = kvtest::new_object("com/quenlo/inkwarden5/engine/Storage");
    config = kvtest::new_object("com/quenlo/inkwarden5/engine/Config");
    os = kvtest::new_object("com/quenlo/inkwarden5/engine/OS");
}

BridgeHost::BridgeHost() {
    make_host_objects();
    driver = new FakeDriver();
    engine = std::make_unique<Engine>(kvtest::jni_env(), marovia, settings, storage, config, os,
                                      new FakeCoreHolder(driver), driver);
    imeCoreHandle = engine.get();
}

BridgeHost::BridgeHost(RealCore) {
    make_host_objects();
    driver = nullptr;
    engine = std::make_unique<Engine>(kvtest::jni_env(), marovia, settings, storage, config, os);
    imeCoreHandle = engine.get();
}

BridgeHost::~BridgeHost() {
    imeCoreHandle = nullptr;
    engine.reset();
    native_release_methods(kvtest::jni_env());
}

std::vector<std::string> queued_types(const Engine& engine) {
    std::vector<std::string> out;
    for (size_t i = 0; i < engine.get_queue_size(); ++i)
        out.emplace_back(engine.get_queued(i)->get_type());
    return out;
}
