// The cloud recogniser as the Engine loads it: configuration from the host, and update
// notifications from the library's own thread reaching the host listener.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "bridge/cloud/cloudwrite_engine.h"
#include "bridge_host.h"
#include "platform/log_capture.h"
#include "support/cloudwrite/cloudwrite_control.h"
#include "support/cloudwrite/stand_in_files.h"
#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

namespace fs = std::filesystem;
using kvtest::call_void;
using kvtest::java_string;
using kvtest::jni_env;
using kvtest::sha256_of;

namespace {

const char kListenerSig[] = "(Lcom/quenlo/inkwarden5/func/CloudHandwriteUpdateListener;)V";

void set_cloud(jobject config, const char* name, const std::string& value) {
    call_void(config, "setCloudSetting", "(Ljava/lang/String;Ljava/lang/String;)V",
              java_string(name), java_string(value));
}

// A host whose files directory holds the test recognition libraries, with their digests, key and
// server in its configuration; the recogniser is loaded and started.
class CloudHost {
public:
    CloudHost() {
        cwtest_reset();
        dir_ = kvtest::make_stand_in_files_dir("engine_cloud_" + std::to_string(getpid()));
        call_void(host.storage, "setFilesDir", "(Ljava/lang/String;)V", java_string(dir_));
        call_void(host.storage, "setHandWriteFolder", "(Ljava/lang/String;)V",
                  java_string("/data/hwr"));
        set_cloud(host.config, "cloud.app_key", "0123456789abcdef");
        set_cloud(host.config, "cloud.server_host", "hwr.example.test");
        set_cloud(host.config, "cloud.server_port", "8443");
        set_cloud(host.config, "cloud.sha256.libcloudwrite_oem.so",
                  sha256_of(dir_ / "libcloudwrite_oem.so"));
        set_cloud(host.config, "cloud.sha256.libcurl_oem.so", sha256_of(dir_ / "libcurl_oem.so"));
        data_.count = 1;
        data_.resources[0] = {resource_, 3, 1, sizeof resource_};
    }
    ~CloudHost() { fs::remove_all(dir_); }

    int start() {
        if (host.engine->get_handwrite_engine() == nullptr) host.engine->load_external_engine();
        return host.engine->get_handwrite_engine()->initialize(&data_);
    }

    BridgeHost host;

private:
    fs::path dir_;
    keyvane::IExternalEngine::EngineDataT data_{};
    char resource_[8] = "res";
};

jobject new_listener() {
    return kvtest::new_object("kvtest/RecordingUpdateListener");
}

std::vector<int> states_of(jobject listener) {
    auto* array = static_cast<jintArray>(kvtest::call_object(listener, "states", "()[I"));
    std::vector<int> out(static_cast<size_t>(jni_env()->GetArrayLength(array)));
    jni_env()->GetIntArrayRegion(array, 0, static_cast<jsize>(out.size()),
                                 reinterpret_cast<jint*>(out.data()));
    return out;
}

bool wait_for(const std::function<bool()>& done) {
    for (int i = 0; i < 400; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

}  // namespace

TEST(EngineCloudTest, StartsWithTheHostsConfiguration) {
    CloudHost cloud;
    ASSERT_EQ(0, cloud.start());
    CwControl* c = cwtest_control();
    EXPECT_STREQ("hwr.example.test", c->init_host);
    EXPECT_EQ(8443, c->init_port);
    EXPECT_STREQ("/data/hwr", c->init_folder);
    EXPECT_EQ(0, std::memcmp("0123456789abcdef\0", c->init_config, 17));
    EXPECT_EQ(2, c->init_config[256]);
}

TEST(EngineCloudTest, UnconfiguredDigestsKeepTheLibraryOut) {
    CloudHost cloud;
    set_cloud(cloud.host.config, "cloud.sha256.libcloudwrite_oem.so", std::string(64, '0'));
    EXPECT_EQ(-1, cloud.start());
    EXPECT_EQ(0, cwtest_control()->init_calls);
}

TEST(EngineCloudTest, NotificationFromTheLibraryThreadReachesTheListener) {
    CloudHost cloud;
    ASSERT_EQ(0, cloud.start());
    CwControl* c = cwtest_control();
    c->update_states[0] = 3;
    c->update_states[1] = 5;
    c->update_state_count = 2;
    jobject listener = new_listener();
    call_void(cloud.host.marovia, "cloudHandwriteUpdate", kListenerSig, listener);
    EXPECT_EQ(1, c->update_calls);
    EXPECT_TRUE(wait_for([&] { return states_of(listener).size() == 2; }));
    EXPECT_EQ((std::vector<int>{3, 5}), states_of(listener));
    EXPECT_TRUE(kvtest::call_bool(listener, "heardOnOtherThread", "()Z"));
}

TEST(EngineCloudTest, ClearedListenerHearsNothingMore) {
    CloudHost cloud;
    ASSERT_EQ(0, cloud.start());
    CwControl* c = cwtest_control();
    c->update_states[0] = 3;
    c->update_state_count = 1;
    c->notify_delay_ms = 50;
    jobject listener = new_listener();
    call_void(cloud.host.marovia, "cloudHandwriteUpdate", kListenerSig, listener);
    call_void(cloud.host.marovia, "cloudHandwriteUpdate", kListenerSig, nullptr);
    EXPECT_TRUE(wait_for([] { return cwtest_notifications_sent() == 1; }));
    EXPECT_EQ(std::vector<int>{}, states_of(listener));
}

TEST(EngineCloudTest, WithoutRecogniserTheListenerIsIgnored) {
    CloudHost cloud;
    jobject listener = new_listener();
    call_void(cloud.host.marovia, "cloudHandwriteUpdate", kListenerSig, listener);
    EXPECT_EQ(0, cwtest_control()->update_calls);
}

TEST(EngineCloudTest, UnloadDuringANotificationIsSafe) {
    CloudHost cloud;
    ASSERT_EQ(0, cloud.start());
    CwControl* c = cwtest_control();
    c->update_states[0] = 1;
    c->update_states[1] = 2;
    c->update_state_count = 2;
    c->notify_delay_ms = 10;
    jobject listener = new_listener();
    call_void(listener, "holdFor", "(I)V", 150);
    call_void(cloud.host.marovia, "cloudHandwriteUpdate", kListenerSig, listener);
    ASSERT_TRUE(wait_for([&] { return kvtest::call_bool(listener, "isInside", "()Z") != 0; }));
    // The host drops the recogniser while the listener is still inside the first notification;
    // the second one comes after the adapter is gone and reaches nobody.
    call_void(cloud.host.marovia, "reloadHandwriteEngine", "()V");
    EXPECT_EQ(2, cwtest_notifications_sent());
    EXPECT_EQ(std::vector<int>{1}, states_of(listener));
    EXPECT_EQ(1, c->free_calls);
    cloud.host.engine.reset();
}

TEST(EngineCloudTest, NotificationIsLoggedWithTheEngineAsContext) {
    CloudHost cloud;
    ASSERT_EQ(0, cloud.start());
    CwControl* c = cwtest_control();
    c->update_states[0] = 6;
    c->update_state_count = 1;
    platform::LogCapture log;
    jobject listener = new_listener();
    call_void(cloud.host.marovia, "cloudHandwriteUpdate", kListenerSig, listener);
    ASSERT_TRUE(wait_for([&] { return states_of(listener).size() == 1; }));
    char expected[64];
    std::snprintf(expected, sizeof expected, "cloud_handwrite_update_callback(%p, 6)",
                  static_cast<void*>(cloud.host.engine.get()));
    EXPECT_EQ(1, log.count("jni/ENGINE", expected));
}
