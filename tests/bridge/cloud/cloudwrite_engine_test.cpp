#include "bridge/cloud/cloudwrite_engine.h"

#include <android/log.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/log_capture.h"
#include "support/cloudwrite/cloudwrite_control.h"
#include "support/cloudwrite/stand_in_files.h"

namespace fs = std::filesystem;
using keyvane::CloudwriteConfig;
using keyvane::CloudwriteEngine;
using keyvane::IExternalEngine;
using u16 = std::basic_string<unsigned short>;

namespace {

class FakeOwner : public keyvane::ICloudwriteOwner {
public:
    std::string files_dir;
    std::string cloud_folder = "/data/hwr";
    CloudwriteConfig config;
    std::string get_files_dir() override { return files_dir; }
    std::string get_cloud_folder() override { return cloud_folder; }
    CloudwriteConfig get_cloud_config() override { return config; }
};

bool library_loaded() {
    void* handle = dlopen("libcloudwrite_oem.so", RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
}

u16 units(std::initializer_list<unsigned short> list) {
    return u16(list);
}

class CloudwriteEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        cwtest_reset();
        dir_ = kvtest::make_stand_in_files_dir(
            "cloudwrite_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        owner_.files_dir = dir_.string();
        owner_.config.server_host = "hwr.example.test";
        owner_.config.app_key = "0123456789abcdef";
        owner_.config.dylib_sha256 = kvtest::sha256_of(dir_ / "libcloudwrite_oem.so");
        owner_.config.extlib_sha256 = kvtest::sha256_of(dir_ / "libcurl_oem.so");
        data_.count = 1;
        data_.resources[0] = {resource_, 3, 1, sizeof resource_};
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A started engine with an open session.
    std::unique_ptr<CloudwriteEngine> ready_engine() {
        auto engine = std::make_unique<CloudwriteEngine>(&owner_);
        EXPECT_EQ(0, engine->initialize(&data_));
        return engine;
    }

    fs::path dir_;
    FakeOwner owner_;
    IExternalEngine::EngineDataT data_{};
    char resource_[16] = "resource";
};

void set_candidates(std::initializer_list<u16> texts) {
    CwControl* c = cwtest_control();
    c->candidate_count = 0;
    for (const u16& text : texts) {
        CwCandidate& out = c->candidates[c->candidate_count++];
        out.length = static_cast<uint32_t>(text.size());
        std::memcpy(out.text, text.data(), text.size() * 2);
    }
}

struct Recognition {
    int answer;
    unsigned int n;
    std::vector<u16> results;
};

Recognition recognise(CloudwriteEngine& engine, std::vector<short> points) {
    unsigned short buffers[10][32] = {};
    unsigned short* results[10];
    for (int i = 0; i < 10; ++i) results[i] = buffers[i];
    Recognition r;
    r.n = 99;
    r.answer = engine.recog_exec(points.data(), static_cast<unsigned>(points.size()), results, r.n);
    for (unsigned i = 0; i < r.n && i < 10; ++i) r.results.emplace_back(buffers[i]);
    return r;
}

const std::vector<short> kTap = {10, 20, 10, 20, -1, 0, -1, -1};
const std::vector<short> kStroke = {10, 20, 30, 40, -1, 0, -1, -1};

u16 word(int i) {
    return units({static_cast<unsigned short>('a' + i)});
}

}  // namespace

TEST_F(CloudwriteEngineTest, ResultsFollowTapAndDigitRules) {
    const u16 dot = units({'.'});
    struct Row {
        const char* name;
        std::vector<short> points;
        int candidates;  // -1: no record; else that many one-letter words
        std::vector<u16> extra;
        std::vector<u16> expected;
    };
    std::vector<u16> ten_words, nine_words;
    for (int i = 0; i < 10; ++i) ten_words.push_back(word(i));
    nine_words.assign(ten_words.begin(), ten_words.begin() + 9);
    std::vector<u16> tap_ten = {dot};
    tap_ten.insert(tap_ten.end(), nine_words.begin(), nine_words.end());
    const u16 long_word(40, 'x');
    const std::vector<Row> rows = {
        {"tap without record", kTap, -1, {}, {dot}},
        {"stroke without record", kStroke, -1, {}, {}},
        {"tap with ten", kTap, 10, {}, tap_ten},
        {"eleven without tap", kStroke, 11, {}, ten_words},
        {"full-width digit", kStroke, 0, {units({0xFF13})}, {units({'3'})}},
        {"two full-width digits", kStroke, 0, {units({0xFF11, 0xFF12})}, {units({0xFF11, 0xFF12})}},
        {"long word cut to 31", kStroke, 0, {long_word}, {u16(31, 'x')}},
        {"tap with one", kTap, 0, {units({'o'})}, {dot, units({'o'})}},
    };
    auto engine = ready_engine();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CwControl* c = cwtest_control();
        c->no_record = row.candidates < 0;
        std::vector<u16> texts;
        for (int i = 0; i < row.candidates; ++i) texts.push_back(word(i));
        texts.insert(texts.end(), row.extra.begin(), row.extra.end());
        c->candidate_count = 0;
        for (const u16& t : texts) {
            CwCandidate& out = c->candidates[c->candidate_count++];
            out.length = static_cast<uint32_t>(t.size());
            std::memcpy(out.text, t.data(), t.size() * 2);
        }
        Recognition r = recognise(*engine, row.points);
        EXPECT_EQ(0, r.answer);
        EXPECT_EQ(row.expected.size(), r.n);
        EXPECT_EQ(row.expected, r.results);
    }
}

TEST_F(CloudwriteEngineTest, RecognitionZeroesPointsAndUsesSession) {
    auto engine = ready_engine();
    set_candidates({units({'a'})});
    std::vector<short> points = kStroke;
    unsigned short buffers[10][32] = {};
    unsigned short* results[10];
    for (int i = 0; i < 10; ++i) results[i] = buffers[i];
    unsigned int n = 0;
    ASSERT_EQ(0, engine->recog_exec(points.data(), 8, results, n));
    EXPECT_EQ(std::vector<short>(8, 0), points);
    CwControl* c = cwtest_control();
    EXPECT_EQ(16u, c->recog_bytes);
    EXPECT_EQ(0, std::memcmp(c->recog_points, kStroke.data(), 16));
    EXPECT_EQ(1, c->recog_calls);  // the configured mode succeeded: no second call
    EXPECT_EQ(7, c->recog_sessions[0]);
    EXPECT_EQ(1, c->release_calls);
}

TEST_F(CloudwriteEngineTest, RefusedModeAnswersOneAndDeliversModeZeroResult) {
    auto engine = ready_engine();
    int two = 2;
    ASSERT_EQ(0, engine->set_option(CloudwriteEngine::kOptionMode, &two));  // mode 1
    cwtest_control()->refused_mode = 1;
    set_candidates({units({'z'})});
    Recognition r = recognise(*engine, kStroke);
    EXPECT_EQ(1, r.answer);
    EXPECT_EQ(1, engine->get_error_code());
    EXPECT_EQ(std::vector<u16>{units({'z'})}, r.results);
    CwControl* c = cwtest_control();
    ASSERT_EQ(2, c->recog_calls);
    EXPECT_EQ(1, c->recog_modes[0]);
    EXPECT_EQ(0, c->recog_modes[1]);
    // The next recognition starts with a clean error code.
    c->refused_mode = -1;
    recognise(*engine, kStroke);
    EXPECT_EQ(0, engine->get_error_code());
}

TEST_F(CloudwriteEngineTest, StartUpPassesBlockHostPortAndFolder) {
    owner_.config.server_port = 8080;
    auto engine = ready_engine();
    CwControl* c = cwtest_control();
    ASSERT_EQ(1, c->init_calls);
    unsigned char expected[260] = {};
    std::memcpy(expected, "0123456789abcdef", 16);
    expected[256] = 2;
    EXPECT_EQ(0, std::memcmp(expected, c->init_config, sizeof expected));
    EXPECT_STREQ("hwr.example.test", c->init_host);
    EXPECT_EQ(8080, c->init_port);
    EXPECT_STREQ("/data/hwr", c->init_folder);
    EXPECT_EQ(7, c->init_extra[0]);
    EXPECT_EQ(7, c->init_extra[1]);
    EXPECT_EQ(42, c->needed_library_answer);
    EXPECT_TRUE(engine->is_ready());
    EXPECT_EQ(CloudwriteEngine::kEngineType, engine->get_engine_type());
}

TEST_F(CloudwriteEngineTest, DefaultPortIs80) {
    auto engine = ready_engine();
    EXPECT_EQ(80, cwtest_control()->init_port);
}

TEST_F(CloudwriteEngineTest, UnverifiedLibrariesCountAsMissing) {
    struct Row {
        const char* name;
        std::function<void(FakeOwner&, const fs::path&)> spoil;
    };
    const std::vector<Row> rows = {
        {"tampered recognition library",
         [](FakeOwner&, const fs::path& dir) {
             std::fstream f(dir / "libcloudwrite_oem.so",
                            std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(-1, std::ios::end);
             f.put('\x5a');
         }},
        {"no digest for the needed library",
         [](FakeOwner& owner, const fs::path&) { owner.config.extlib_sha256.clear(); }},
        {"malformed digest",
         [](FakeOwner& owner, const fs::path&) { owner.config.dylib_sha256 = "xyz"; }},
        {"symbolic link",
         [](FakeOwner& owner, const fs::path& dir) {
             fs::rename(dir / "libcurl_oem.so", dir / "real_curl.so");
             fs::create_symlink(dir / "real_curl.so", dir / "libcurl_oem.so");
         }},
        {"missing file",
         [](FakeOwner&, const fs::path& dir) { fs::remove(dir / "libcloudwrite_oem.so"); }},
        {"empty files directory",
         [](FakeOwner& owner, const fs::path&) { owner.files_dir.clear(); }},
        {"no application key",
         [](FakeOwner& owner, const fs::path&) { owner.config.app_key.clear(); }},
    };
    const FakeOwner good = owner_;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        row.spoil(owner_, dir_);
        CloudwriteEngine engine(&owner_);
        EXPECT_EQ(-1, engine.initialize(&data_));
        EXPECT_EQ(0, cwtest_control()->init_calls);
        EXPECT_FALSE(library_loaded());
        int v = 0;
        EXPECT_EQ(-1, engine.set_option(CloudwriteEngine::kOptionWidth, &v));
        EXPECT_EQ(-1, engine.confirm_recog_result(units({'a'})));
        EXPECT_EQ(-1, recognise(engine, kStroke).answer);
    }
}

TEST_F(CloudwriteEngineTest, ResourceErrorChangesNothing) {
    CloudwriteEngine engine(&owner_);
    EXPECT_EQ(-1, engine.initialize(nullptr));
    IExternalEngine::EngineDataT file_name = data_;
    file_name.resources[0].kind = 1;
    EXPECT_EQ(-1, engine.initialize(&file_name));
    IExternalEngine::EngineDataT empty = data_;
    empty.count = 0;
    EXPECT_EQ(-1, engine.initialize(&empty));
    EXPECT_FALSE(library_loaded());
}

TEST_F(CloudwriteEngineTest, FailedStartClosesTheLibrariesBeforeTheNextLoad) {
    cwtest_control()->init_answer = 5;
    CloudwriteEngine engine(&owner_);
    EXPECT_EQ(-1, engine.initialize(&data_));
    EXPECT_FALSE(library_loaded());
    cwtest_control()->init_answer = 0;
    EXPECT_EQ(0, engine.initialize(&data_));
    EXPECT_EQ(2, cwtest_control()->init_calls);
    EXPECT_TRUE(library_loaded());
}

TEST_F(CloudwriteEngineTest, SecondInitializeOpensSessionWithoutRestart) {
    auto engine = ready_engine();
    EXPECT_EQ(0, engine->initialize(&data_));
    EXPECT_EQ(1, cwtest_control()->init_calls);
    EXPECT_EQ(2, cwtest_control()->session_start_calls);
    EXPECT_EQ(0, engine->deinitialize());
    EXPECT_FALSE(engine->is_ready());
    EXPECT_EQ(7, cwtest_control()->last_stopped_session);
    engine.reset();
    EXPECT_EQ(1, cwtest_control()->free_calls);
    EXPECT_FALSE(library_loaded());
}

TEST_F(CloudwriteEngineTest, SessionStartFailureDeinitialises) {
    cwtest_control()->session_start_answer = 3;
    CloudwriteEngine engine(&owner_);
    EXPECT_EQ(-1, engine.initialize(&data_));
    EXPECT_FALSE(engine.is_ready());
    EXPECT_EQ(0, cwtest_control()->session_stop_calls);
}

TEST_F(CloudwriteEngineTest, OptionsAnswerByIdAndState) {
    CloudwriteEngine unloaded(&owner_);
    unsigned char flag = 0;
    EXPECT_EQ(-1, unloaded.set_option(CloudwriteEngine::kOptionConfiguredMode, &flag));
    EXPECT_EQ(-1, unloaded.set_option(CloudwriteEngine::kOptionUpdateListener, nullptr));

    auto engine = ready_engine();
    int v = 5;
    EXPECT_EQ(-1, engine->set_option(5, &v));
    EXPECT_EQ(-1, engine->set_option(77, &v));
    struct Row {
        int value;
        int width;
    };
    for (Row row : {Row{0, 1}, Row{1, 1}, Row{2, 0}, Row{4, 0}, Row{8, 1}}) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(0, engine->set_option(CloudwriteEngine::kOptionWidth, &row.value));
        CwControl* c = cwtest_control();
        EXPECT_EQ(7, c->config_args[0]);
        EXPECT_EQ(10, c->config_args[1]);
        EXPECT_EQ(row.width, c->config_args[2]);
        EXPECT_EQ(1, c->config_args[3]);
        EXPECT_EQ(row.value, c->config_args[4]);
        EXPECT_EQ(static_cast<void*>(resource_), c->config_resource);
    }
    short pair[2] = {};
    EXPECT_EQ(0, engine->get_option(2, pair));
    EXPECT_EQ(-1, pair[0]);
    EXPECT_EQ(-1, pair[1]);
    EXPECT_EQ(0, engine->get_option(3, pair));
    EXPECT_EQ(-1, pair[0]);
    EXPECT_EQ(0, pair[1]);
    EXPECT_EQ(-1, engine->get_option(4, pair));

    // With the configured mode off the library is asked in mode 0 only.
    EXPECT_EQ(0, engine->set_option(CloudwriteEngine::kOptionConfiguredMode, &flag));
    int three = 3;
    engine->set_option(CloudwriteEngine::kOptionMode, &three);
    cwtest_control()->refused_mode = 2;
    EXPECT_EQ(0, recognise(*engine, kStroke).answer);
    EXPECT_EQ(1, cwtest_control()->recog_calls);
    EXPECT_EQ(0, cwtest_control()->recog_modes[0]);
}

TEST_F(CloudwriteEngineTest, ConfirmAnswersMinusOneForAnyLibraryError) {
    auto engine = ready_engine();
    for (int library_answer : {0, 1, -4}) {
        cwtest_control()->confirm_answer = library_answer;
        EXPECT_EQ(library_answer == 0 ? 0 : -1, engine->confirm_recog_result(units({'h', 'i'})));
    }
    EXPECT_EQ(2u, cwtest_control()->confirm_length);
    EXPECT_EQ('h', cwtest_control()->confirm_text[0]);
}

namespace {

struct Heard {
    std::atomic<int> calls{0};
    std::atomic<int> last_state{-1};
    std::atomic<bool> foreign_thread{false};
    std::thread::id host;
    int hold_ms = 0;
};

void on_update(void* context, keyvane::HWR_UPDATE_STATE state) {
    Heard* heard = static_cast<Heard*>(context);
    heard->foreign_thread = std::this_thread::get_id() != heard->host;
    std::this_thread::sleep_for(std::chrono::milliseconds(heard->hold_ms));
    heard->last_state = state;
    ++heard->calls;
}

}  // namespace

TEST_F(CloudwriteEngineTest, NotificationFromLibraryThreadReachesListener) {
    auto engine = ready_engine();
    Heard heard;
    heard.host = std::this_thread::get_id();
    keyvane::HwrUpdateListener listener = {on_update, &heard};
    ASSERT_EQ(0, engine->set_option(CloudwriteEngine::kOptionUpdateListener, &listener));
    CwControl* c = cwtest_control();
    c->update_states[0] = 4;
    c->update_state_count = 1;
    ASSERT_EQ(0, engine->set_option(CloudwriteEngine::kOptionStartUpdate, nullptr));
    for (int i = 0; i < 200 && heard.calls == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(1, heard.calls);
    EXPECT_EQ(4, heard.last_state);
    EXPECT_TRUE(heard.foreign_thread);
}

TEST_F(CloudwriteEngineTest, UpdateBeforeStartDoesNothing) {
    CloudwriteEngine engine(&owner_);
    cwtest_control()->init_answer = 1;
    engine.initialize(&data_);
    EXPECT_EQ(-1, engine.set_option(CloudwriteEngine::kOptionStartUpdate, nullptr));
    EXPECT_EQ(0, cwtest_control()->update_calls);
}

TEST_F(CloudwriteEngineTest, UnloadDuringNotificationWaitsAndLateOnesAreDropped) {
    auto engine = ready_engine();
    Heard heard;
    heard.hold_ms = 100;
    keyvane::HwrUpdateListener listener = {on_update, &heard};
    engine->set_option(CloudwriteEngine::kOptionUpdateListener, &listener);
    CwControl* c = cwtest_control();
    c->update_states[0] = 1;
    c->update_states[1] = 2;
    c->update_state_count = 2;
    c->notify_delay_ms = 20;
    engine->set_option(CloudwriteEngine::kOptionStartUpdate, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The first notification is inside the listener now; destruction waits for it, and the
    // second one, sent after the adapter is gone, reaches nobody.
    engine.reset();
    EXPECT_EQ(1, heard.calls);
    EXPECT_EQ(2, cwtest_notifications_sent());
    EXPECT_FALSE(library_loaded());
}

TEST_F(CloudwriteEngineTest, ClearedListenerHearsNothing) {
    auto engine = ready_engine();
    Heard heard;
    keyvane::HwrUpdateListener listener = {on_update, &heard};
    engine->set_option(CloudwriteEngine::kOptionUpdateListener, &listener);
    engine->set_option(CloudwriteEngine::kOptionUpdateListener, nullptr);
    CwControl* c = cwtest_control();
    c->update_states[0] = 1;
    c->update_state_count = 1;
    engine->set_option(CloudwriteEngine::kOptionStartUpdate, nullptr);
    engine.reset();  // joins the library's thread
    EXPECT_EQ(1, cwtest_notifications_sent());
    EXPECT_EQ(0, heard.calls);
}

TEST_F(CloudwriteEngineTest, ApplicationKeyNeverReachesTheLog) {
    platform::LogCapture log;
    { auto engine = ready_engine(); }
    owner_.config.dylib_sha256 = std::string(64, 'f');
    {
        CloudwriteEngine engine(&owner_);
        EXPECT_EQ(-1, engine.initialize(&data_));
    }
    owner_.config.dylib_sha256.clear();
    {
        CloudwriteEngine engine(&owner_);
        EXPECT_EQ(-1, engine.initialize(&data_));
    }
    EXPECT_FALSE(log.lines().empty());
    for (const platform::LogLine& line : log.lines()) {
        EXPECT_EQ(std::string::npos, line.text.find(owner_.config.app_key)) << line.text;
    }
}

TEST_F(CloudwriteEngineTest, RefusalsAreLoggedUnderTheAdaptersTag) {
    struct Row {
        const char* name;
        int session_start_answer;
        bool resource_ok;
        const char* logged;
    };
    const std::vector<Row> rows = {
        {"resource error", 0, false, "CloudEngine resource error"},
        {"session start failure", 3, true, "CloudEngine session start failed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cwtest_reset();
        cwtest_control()->session_start_answer = row.session_start_answer;
        IExternalEngine::EngineDataT data = data_;
        if (!row.resource_ok) data.resources[0].data = nullptr;
        platform::LogCapture log;
        {
            CloudwriteEngine engine(&owner_);
            EXPECT_EQ(-1, engine.initialize(&data));
        }
        std::vector<platform::LogLine> lines = log.lines();
        int found = 0;
        for (const platform::LogLine& line : lines) {
            if (line.text != row.logged) continue;
            ++found;
            EXPECT_EQ(ANDROID_LOG_DEBUG, line.priority);
            EXPECT_EQ("jni/CloudEngine", line.tag);
        }
        EXPECT_EQ(1, found);
    }
}
