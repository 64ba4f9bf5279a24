// The one native object behind the host class: it owns the core, the host adapters, the cloud
// recogniser and the operation queue. Natives queue operations; process_event drains them into
// the core and reports each result to the host.
#pragma once

#include <jni.h>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "bridge/cloud/cloudwrite_engine.h"
#include "interfaces/external_engine.h"
#include "interfaces/operation.h"
#include "core/u16string.h"

class ICoreHolder;
class IDriver;
class Settings;
class Storage;
class SystemConfig;
class OS;
class EditorInfo;
class HandWriteOperation;
class CloudResultOperation;

class Engine {
public:
    Engine(JNIEnv* env, jobject host, jobject settings, jobject storage, jobject config,
           jobject os);
    // Over a core made elsewhere (tests): the Engine owns core and talks to driver, or to the
    // core's own Driver when driver is null.
    Engine(JNIEnv* env, jobject host, jobject settings, jobject storage, jobject config, jobject os,
           ICoreHolder* core, IDriver* driver);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void init_engine(JNIEnv* env);
    void post_operation(keyvane::IOperation* op);
    void process_event();
    // Deletes the engine, or, while it is inside its start-up or a drain (a host callback shut
    // it down), once that ends: the current operation finishes, nothing more is processed or
    // reported. The caller drops its pointer either way.
    static void retire(Engine* engine);

    IDriver* get_driver() const { return m_driver; }
    keyvane::IExternalEngine* get_handwrite_engine() const { return m_handwrite_engine; }
    HandWriteOperation* get_handwrite_operation() const { return m_handwrite_operation; }
    CloudResultOperation* get_cloud_result_operation() const { return m_cloud_result_operation; }
    size_t get_queue_size() const { return m_queue.size(); }
    const keyvane::IOperation* get_queued(size_t i) const { return m_queue[i]; }

    void load_handwrite_engine();
    void unload_handwrite_engine();
    void reload_handwrite_engine();
    void load_external_engine() { load_handwrite_engine(); }
    void unload_external_engine() { unload_handwrite_engine(); }

    void cloud_handwrite_update(jobject listener);
    static void cloud_handwrite_update_callback(void* context, keyvane::HWR_UPDATE_STATE state);

    std::string get_files_dir();
    std::string get_cloud_folder();
    keyvane::CloudwriteConfig get_cloud_config();

    bool is_click_trans_mode() const { return m_click_trans_mode != 0; }
    void set_click_trans_mode(bool on) { m_click_trans_mode = on ? 1 : 0; }

    void fire_start_input_operation(int caps_mode, int input_type);
    void fire_start_input_view_operation(int caps_mode, int input_type);
    void fire_finish_input_view_operation();
    void fire_finish_input_operation();
    void fire_cleanup_operation();
    void fire_update_selection_operation(int old_start, int old_end, int new_start, int new_end,
                                         int composing_start, int composing_end, int mode);
    void fire_config_changed_operation(int value);
    void fire_handwrite_operation();
    void fire_slip_operation(int direction);
    void fire_key_operation(int key_id, int action, int extra);
    void fire_settings_changed_operation(int id);
    void fire_timer_operation(int first, int second);
    void fire_candidate_operation(int index, int action);
    void fire_cloud_candidate_operation(int index, int action);
    void fire_userword_operation(int index, int action);
    void fire_dialect_operation(int index, int action);
    void fire_add_candidate_operation(const u16string& text, int action);
    void fire_add_candidate_operation(int action);
    void fire_filter_operation(int index, int action);
    void fire_mistype_correct_operation(int index, int action);
    void fire_delete_user_word_peration(int index, bool flag);
    void fire_delete_user_word_peration(const u16string& code, const u16string& word, int kind,
                                        bool flag);
    void fire_adjust_word_priority_operation(const u16string& word, int value, int mode, int index);
    void fire_adjust_word_priority_operation(int index, int value, int mode);
    void fire_commit_operation(const u16string& text, int value, int mode);
    void fire_commit_operation(const u16string& text);
    void fire_commit_operation(int value);
    void fire_add_userword_operation(const u16string& code, const u16string& word, int kind);
    void fire_import_userdata_operation();
    void fire_hardkey_operation(int key_code, int action, int extra);
    void fire_input_multi_operation(const u16string& text, bool flag);
    void fire_learn_text_operation(const u16string& text, int flag);
    void fire_transaction_operation(int value);
    void fire_delete_ad_operation(const u16string& word);
    void fire_add_ad_operation(const u16string& word);
    void fire_cloud_result_operation();
    void fire_lua_call_operation(const u16string& name);
    void fire_check_image_operation();

    static JavaVM* m_jvm;

private:
    // The recogniser asks its owner through this; the Engine itself stays without virtuals.
    class CloudOwner : public keyvane::ICloudwriteOwner {
    public:
        explicit CloudOwner(Engine* engine) : engine_(engine) {}
        std::string get_files_dir() override { return engine_->get_files_dir(); }
        std::string get_cloud_folder() override { return engine_->get_cloud_folder(); }
        keyvane::CloudwriteConfig get_cloud_config() override {
            return engine_->get_cloud_config();
        }

    private:
        Engine* engine_;
    };

    void construct(JNIEnv* env, jobject host, jobject settings, jobject storage, jobject config,
                   jobject os, ICoreHolder* core, IDriver* driver);
    std::string call_string(jobject target, jmethodID method, const char* what);
    std::string cloud_setting(jmethodID method, const char* name);
    int text_length(bool explicit_text) const;
    bool is_queued(const keyvane::IOperation* op) const;
    // Deletes the queued operations that select from a list the flags say was rebuilt.
    void prune_queued_operations(uint32_t flags);

    jmethodID m_update_result = nullptr;
    jmethodID m_manual_operation = nullptr;
    jmethodID m_files_dir = nullptr;
    jmethodID m_handwrite_folder = nullptr;
    ICoreHolder* m_core = nullptr;
    JNIEnv* m_env = nullptr;
    jobject m_storage_ref = nullptr;
    jobject m_host_ref = nullptr;
    jobject m_config_ref = nullptr;  // read for the cloud recogniser's configuration
    Settings* m_settings = nullptr;
    Storage* m_storage = nullptr;
    SystemConfig* m_system_config = nullptr;
    OS* m_os = nullptr;
    IDriver* m_driver = nullptr;
    std::deque<keyvane::IOperation*> m_queue;
    EditorInfo* m_editor_info = nullptr;
    unsigned char m_busy = 0;
    unsigned char m_retired = 0;
    unsigned char m_click_trans_mode = 0;
    const char* m_last_type = nullptr;
    keyvane::IExternalEngine* m_handwrite_engine = nullptr;
    HandWriteOperation* m_handwrite_operation = nullptr;
    CloudResultOperation* m_cloud_result_operation = nullptr;
    // Replaced and cleared by the host thread, read by the recogniser's thread.
    std::mutex m_listener_lock;
    jobject m_listener = nullptr;
    CloudOwner m_cloud_owner{this};
};
