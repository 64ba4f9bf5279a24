// The external recogniser over the cloud handwriting recognition library, which is loaded at run
// time from the host's files directory after its bytes have been verified.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>

#include "bridge/cloud/cloudwrite_owner.h"
#include "bridge/cloud/hci_api.h"
#include "interfaces/external_engine.h"

namespace keyvane {

using HWR_UPDATE_STATE = HCI_UPDATE_STATE;

// The value of option 1003: who hears the library's update notifications.
struct HwrUpdateListener {
    void (*callback)(void* context, HWR_UPDATE_STATE state);
    void* context;
};

class CloudwriteEngine : public IExternalEngine {
public:
    static constexpr int kEngineType = 1003;
    static constexpr int kOptionWidth = 4;
    static constexpr int kOptionMode = 6;
    static constexpr int kOptionConfiguredMode = 1001;
    static constexpr int kOptionStartUpdate = 1002;
    static constexpr int kOptionUpdateListener = 1003;

    static const char* const L_DYSYM_NAME[9];
    static const char L_DYLIB_NAME[];
    static const char L_EXTLIB_NAME[];

    explicit CloudwriteEngine(ICloudwriteOwner* owner);
    ~CloudwriteEngine() override;
    CloudwriteEngine(const CloudwriteEngine&) = delete;
    CloudwriteEngine& operator=(const CloudwriteEngine&) = delete;

    int get_engine_type() override { return kEngineType; }
    int initialize(EngineDataT* data) override;
    int deinitialize() override;
    bool is_ready() override { return m_ready != 0; }
    int recog_exec(short* points, unsigned int count, unsigned short** results,
                   unsigned int& n) override;
    int confirm_recog_result(const std::basic_string<unsigned short>& text) override;
    bool is_user_word(const std::basic_string<unsigned short>&) const override { return false; }
    int add_user_word(const std::basic_string<unsigned short>&,
                      const std::basic_string<unsigned short>&, int) override {
        return 0;
    }
    int delete_user_word(const std::basic_string<unsigned short>&) override { return 0; }
    int set_option(int id, void* value) override;
    int get_option(int id, void* value) override;
    int get_error_code() override { return m_error_code; }

    static int get_hwr_width(int value) { return (value & 6) == 0 ? 1 : 0; }
    // Called by the library on a thread of its own.
    static void update_callback(HWR_UPDATE_STATE state);

private:
    bool load_dylib(const char* dylib, const char* extlib, const CloudwriteConfig& config);
    void unload_dylib();
    bool build_config_block(const CloudwriteConfig& config, unsigned char* out_block) const;

    ICloudwriteOwner* m_owner;
    unsigned char m_not_started = 1;
    unsigned char m_ready = 0;
    unsigned char m_configured_mode = 1;
    void* m_update_context = nullptr;
    void* m_resource = nullptr;
    int m_error_code = 0;
    void* m_dylib = nullptr;
    void* m_extlib = nullptr;
    hci_init_fn m_hci_init = nullptr;
    hci_free_fn m_hci_free = nullptr;
    hci_session_start_fn m_hci_session_start = nullptr;
    hci_session_stop_fn m_hci_session_stop = nullptr;
    hci_hwr_recog_fn m_hci_hwr_recog = nullptr;
    hci_hwr_release_fn m_hci_hwr_release = nullptr;
    hci_hwr_config_fn m_hci_hwr_config = nullptr;
    hci_hwr_confirm_fn m_hci_hwr_confirm = nullptr;
    hci_update_fn m_hci_update = nullptr;
    int m_session = 0;
    int m_mode = 0;
    void (*m_update_callback)(void*, HWR_UPDATE_STATE) = nullptr;

    // m_this and every adapter's update callback and context are read by the library's thread;
    // the lock guards them and the count lets a dying adapter wait out a notification in flight.
    static std::mutex s_update_lock;
    static std::condition_variable s_update_idle;
    static int s_updates_in_flight;
    static CloudwriteEngine* m_this;
};

}  // namespace keyvane
