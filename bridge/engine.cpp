#include "bridge/engine.h"

#include <android/log.h>

#include "bridge/adapters/editor_info.h"
#include "bridge/adapters/host_call.h"
#include "bridge/adapters/os.h"
#include "bridge/adapters/settings.h"
#include "bridge/adapters/storage.h"
#include "bridge/adapters/system_config.h"
#include "core/candidate_list.h"
#include "core/driver/core_holder.h"
#include "core/driver/driver.h"
#include "core/filter_list.h"
#include "core/operations/cloud_result_operation.h"
#include "core/operations/handwrite_operation.h"
#include "core/operations/operations.h"
#include "core/ranged_text.h"
#include "core/script_api/i_surface.h"
#include "script/lua_script_host.h"

static const char kTag[] = "jni/ENGINE";

// Settings above this id are the host's own: the core never hears of their change.
static constexpr int kLastCoreSetting = 51;
// The setting whose change reinstalls the languages and so reloads the recogniser.
static constexpr int kReinstallSetting = 14;
static constexpr uint32_t kFlagMask = 0x7FFFFFFF;
static constexpr uint32_t kCandidatesChanged = 0x10;
static constexpr uint32_t kFiltersChanged = 0x40;
// Asking for this item makes the main list fetch its first page.
static constexpr int kFirstPageProbe = 10;
// Units a cloud result text may keep between queries; one huge answer is not held for good.
static constexpr size_t kKeptCloudResultUnits = 256;
static constexpr int kInputViewShown = 1;
static constexpr int kInputStarted = 2;
// Source codes that go with the flags to updateResult.
static constexpr int kSourceHardKey = 0;
static constexpr int kSourceHandwriting = 1;
static constexpr int kSourceImport = 2;
static constexpr int kSourceOther = -1;
// Application key, server and library digests of the cloud recogniser, by host setting name.
static const char kCloudServerHost[] = "cloud.server_host";
static const char kCloudServerPort[] = "cloud.server_port";
static const char kCloudAppKey[] = "cloud.app_key";
static const char kCloudDylibDigest[] = "cloud.sha256.libcloudwrite_oem.so";
static const char kCloudExtlibDigest[] = "cloud.sha256.libcurl_oem.so";

static IScriptHost* create_lua_script_host(Environment* environment) {
    return new LuaScriptHost(environment);
}
static constexpr ScriptHostFactory kScriptHostFactory = &create_lua_script_host;

JavaVM* Engine::m_jvm = nullptr;

template <class T>
static bool is_a(const keyvane::IOperation* op) {
    return op->get_type() == T::type();
}

Engine::Engine(JNIEnv* env, jobject host, jobject settings, jobject storage, jobject config,
               jobject os) {
    construct(env, host, settings, storage, config, os, create_core_holder(kScriptHostFactory),
              nullptr);
}

Engine::Engine(JNIEnv* env, jobject host, jobject settings, jobject storage, jobject config,
               jobject os, ICoreHolder* core, IDriver* driver) {
    construct(env, host, settings, storage, config, os, core, driver);
}

void Engine::construct(JNIEnv* env, jobject host, jobject settings, jobject storage, jobject config,
                       jobject os, ICoreHolder* core, IDriver* driver) {
    jclass host_class = env->GetObjectClass(host);
    m_update_result = host_method(env, host_class, "updateResult", "(II)V");
    m_manual_operation = host_method(env, host_class, "onManualOperation", "()V");
    env->DeleteLocalRef(host_class);
    jclass storage_class = env->GetObjectClass(storage);
    m_files_dir = host_method(env, storage_class, "getFilesDir", "()Ljava/lang/String;");
    m_handwrite_folder =
        host_method(env, storage_class, "getHandWriteFolder", "()Ljava/lang/String;");
    env->DeleteLocalRef(storage_class);

    m_core = core;
    m_env = env;
    m_host_ref = env->NewGlobalRef(host);
    m_storage_ref = env->NewGlobalRef(storage);
    m_config_ref = env->NewGlobalRef(config);

    m_settings = new Settings(env, settings);
    m_storage = new Storage(env, storage);
    m_system_config = new SystemConfig(env, config);
    m_os = new OS(env, os);
    m_editor_info = new EditorInfo(env, host);

    m_driver = driver != nullptr ? driver : m_core->get_driver();
    m_handwrite_operation = new HandWriteOperation();
    m_cloud_result_operation = new CloudResultOperation();
}

Engine::~Engine() {
    m_env->DeleteGlobalRef(m_storage_ref);
    m_env->DeleteGlobalRef(m_host_ref);
    m_env->DeleteGlobalRef(m_config_ref);
    {
        std::lock_guard<std::mutex> lock(m_listener_lock);
        if (m_listener != nullptr) m_env->DeleteGlobalRef(m_listener);
        m_listener = nullptr;
    }
    unload_external_engine();
    delete m_core;
    m_driver = nullptr;
    delete m_settings;
    delete m_storage;
    delete m_system_config;
    delete m_os;
    // Unprocessed operations go too; the persistent ones, which may be queued, only once.
    for (keyvane::IOperation* op : m_queue) {
        if (op != m_handwrite_operation && op != m_cloud_result_operation) delete op;
    }
    m_queue.clear();
    delete m_handwrite_operation;
    delete m_editor_info;
    delete m_cloud_result_operation;
}

void Engine::init_engine(JNIEnv*) {
    // The start-up calls the host, which may shut this engine down meanwhile.
    m_busy = 1;
    InitOperation init(m_settings, m_storage, m_system_config, m_os);
    m_driver->process_operation(&init);
    if (!m_retired) load_external_engine();
    m_busy = 0;
    if (m_retired) delete this;
}

void Engine::retire(Engine* engine) {
    if (engine == nullptr) return;
    if (engine->m_busy) {
        engine->m_retired = 1;
        return;
    }
    delete engine;
}

void Engine::load_handwrite_engine() {
    m_handwrite_engine = new keyvane::CloudwriteEngine(&m_cloud_owner);
    keyvane::SetupExEngineOperation setup(m_handwrite_engine,
                                          keyvane::SetupExEngineOperation::kRegister);
    m_driver->process_operation(&setup);
}

void Engine::unload_handwrite_engine() {
    keyvane::SetupExEngineOperation setup(m_handwrite_engine,
                                          keyvane::SetupExEngineOperation::kUnregister);
    m_driver->process_operation(&setup);
    delete m_handwrite_engine;
    m_handwrite_engine = nullptr;
}

void Engine::reload_handwrite_engine() {
    unload_handwrite_engine();
    load_handwrite_engine();
}

void Engine::post_operation(keyvane::IOperation* op) {
    if (op == nullptr) return;
    if (m_click_trans_mode && !is_a<SoftKeyOperation>(op) && !is_a<TransactionOperation>(op)) {
        m_queue.push_back(new TransactionOperation(TransactionOperation::kClose));
    }
    m_queue.push_back(op);
}

int Engine::text_length(bool explicit_text) const {
    const keyvane::IInlineString* text =
        explicit_text ? m_driver->get_explicit_text() : m_driver->get_inline_text();
    return text == nullptr ? 0 : static_cast<int>(text->get_text().size());
}

void Engine::prune_queued_operations(uint32_t flags) {
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        if (Driver::drops_queued_operation(**it, flags)) {
            delete *it;
            it = m_queue.erase(it);
        } else {
            ++it;
        }
    }
}

void Engine::process_event() {
    if (m_busy) return;
    m_busy = 1;
    while (!m_queue.empty() && !m_retired) {
        keyvane::IOperation* op = m_queue.front();
        m_queue.pop_front();
        const char* type = op->get_type();
        int source = kSourceOther;
        if (type == HardKeyOperation::type()) source = kSourceHardKey;
        if (type == HandWriteOperation::type()) source = kSourceHandwriting;
        if (type == ImportUserdataOperation::type()) source = kSourceImport;

        bool dispatch = true;
        if (type == SettingsChangedOperation::type()) {
            int id = static_cast<SettingsChangedOperation*>(op)->id;
            m_settings->changed(id);
            dispatch = id <= kLastCoreSetting;
        } else if (type == StartInputOperation::type() || type == StartInputViewOperation::type()) {
            m_settings->cache_reset();
        } else if (type == keyvane::FinishInputViewOperation::type()) {
            dispatch = m_driver->get_input_view_state() == kInputViewShown;
        } else if (type == keyvane::FinishInputOperation::type()) {
            dispatch = m_driver->get_input_view_state() == kInputStarted;
        }

        if (dispatch) {
            int inline_before = text_length(false);
            int explicit_before = text_length(true);
            m_driver->process_operation(op);
            const bool grew =
                text_length(true) > explicit_before || text_length(false) > inline_before;
            if (grew && m_manual_operation != nullptr && !m_retired) {
                m_env->CallVoidMethod(m_host_ref, m_manual_operation);
                host_call_failed(m_env, "onManualOperation");
            }
            // Shut down by the host from a callback: the rest is never processed or reported.
            if (m_retired) {
                if (op != m_handwrite_operation && op != m_cloud_result_operation) delete op;
                break;
            }
            uint32_t flags = static_cast<uint32_t>(m_driver->get_changed_flags()) & kFlagMask;
            if (type == TransactionOperation::type() &&
                static_cast<TransactionOperation*>(op)->value == TransactionOperation::kClose &&
                m_last_type == SoftKeyOperation::type()) {
                m_click_trans_mode = 0;
            }
            if (flags != 0) {
                if (flags & kCandidatesChanged) {
                    ICandidateList* list = m_driver->get_candidate_list();
                    if (list != nullptr && list->is_visible()) list->get_item(kFirstPageProbe);
                }
                // Candidates and filters may both have changed: each prunes its own selections,
                // and so do the queued operations that hold a candidate for other ends.
                if (flags & (kCandidatesChanged | kFiltersChanged)) prune_queued_operations(flags);
                if (m_update_result != nullptr) {
                    m_env->CallVoidMethod(m_host_ref, m_update_result, static_cast<jint>(flags),
                                          static_cast<jint>(source));
                    host_call_failed(m_env, "updateResult");
                }
            }
            if (type == SettingsChangedOperation::type() &&
                static_cast<SettingsChangedOperation*>(op)->id == kReinstallSetting && !m_retired) {
                unload_external_engine();
                load_external_engine();
            }
        }
        if (op == m_cloud_result_operation && !is_queued(op)) {
            m_cloud_result_operation->release_large_results(kKeptCloudResultUnits);
        }
        if (op != m_handwrite_operation && op != m_cloud_result_operation) delete op;
        m_last_type = type;
    }
    m_busy = 0;
    if (m_retired) delete this;
}

bool Engine::is_queued(const keyvane::IOperation* op) const {
    for (const keyvane::IOperation* queued : m_queue) {
        if (queued == op) return true;
    }
    return false;
}

void Engine::cloud_handwrite_update(jobject listener) {
    if (m_handwrite_engine == nullptr) return;
    if (listener != nullptr) {
        m_env->GetJavaVM(&m_jvm);
        jobject ref = m_env->NewGlobalRef(listener);
        jobject previous;
        {
            std::lock_guard<std::mutex> lock(m_listener_lock);
            previous = m_listener;
            m_listener = ref;
        }
        if (previous != nullptr) m_env->DeleteGlobalRef(previous);
        keyvane::HwrUpdateListener callback = {&Engine::cloud_handwrite_update_callback, this};
        m_handwrite_engine->set_option(keyvane::CloudwriteEngine::kOptionUpdateListener, &callback);
        m_handwrite_engine->set_option(keyvane::CloudwriteEngine::kOptionStartUpdate, nullptr);
        return;
    }
    jobject previous;
    {
        std::lock_guard<std::mutex> lock(m_listener_lock);
        previous = m_listener;
        m_listener = nullptr;
    }
    if (previous != nullptr) m_env->DeleteGlobalRef(previous);
    m_handwrite_engine->set_option(keyvane::CloudwriteEngine::kOptionUpdateListener, nullptr);
}

void Engine::cloud_handwrite_update_callback(void* context, keyvane::HWR_UPDATE_STATE state) {
    __android_log_print(ANDROID_LOG_DEBUG, kTag, "cloud_handwrite_update_callback(%p, %d)", context,
                        state);
    Engine* engine = static_cast<Engine*>(context);
    if (engine == nullptr || m_jvm == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(engine->m_listener_lock);
        if (engine->m_listener == nullptr) return;
    }
    JNIEnv* env = nullptr;
    bool attached = false;
    if (m_jvm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
        if (m_jvm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return;
        attached = true;
    }
    // A reference of this thread's own: the host thread may drop the shared one meanwhile.
    jobject listener = nullptr;
    {
        std::lock_guard<std::mutex> lock(engine->m_listener_lock);
        if (engine->m_listener != nullptr) listener = env->NewLocalRef(engine->m_listener);
    }
    if (listener != nullptr) {
        jclass listener_class = env->GetObjectClass(listener);
        jmethodID notify = host_method(env, listener_class, "onStateNotify", "(I)V");
        if (notify != nullptr) {
            env->CallVoidMethod(listener, notify, static_cast<jint>(state));
            host_call_failed(env, "onStateNotify");
        }
        env->DeleteLocalRef(listener_class);
        env->DeleteLocalRef(listener);
    }
    if (attached) m_jvm->DetachCurrentThread();
}

std::string Engine::call_string(jobject target, jmethodID method, const char* what) {
    if (method == nullptr) return std::string();
    jstring text = static_cast<jstring>(m_env->CallObjectMethod(target, method));
    if (host_call_failed(m_env, what)) return std::string();
    std::string out = host_utf_string(m_env, text);
    if (text != nullptr) m_env->DeleteLocalRef(text);
    return out;
}

std::string Engine::get_files_dir() {
    return call_string(m_storage_ref, m_files_dir, "getFilesDir");
}

std::string Engine::get_cloud_folder() {
    return call_string(m_storage_ref, m_handwrite_folder, "getHandWriteFolder");
}

std::string Engine::cloud_setting(jmethodID method, const char* name) {
    jstring key = m_env->NewStringUTF(name);
    if (key == nullptr || host_call_failed(m_env, "NewStringUTF")) return std::string();
    jstring value = static_cast<jstring>(m_env->CallObjectMethod(m_config_ref, method, key));
    m_env->DeleteLocalRef(key);
    if (host_call_failed(m_env, "getCloudSetting")) return std::string();
    std::string out = host_utf_string(m_env, value);
    if (value != nullptr) m_env->DeleteLocalRef(value);
    return out;
}

keyvane::CloudwriteConfig Engine::get_cloud_config() {
    keyvane::CloudwriteConfig config;
    jclass config_class = m_env->GetObjectClass(m_config_ref);
    jmethodID method = host_method(m_env, config_class, "getCloudSetting",
                                   "(Ljava/lang/String;)Ljava/lang/String;");
    m_env->DeleteLocalRef(config_class);
    if (method == nullptr) return config;
    config.server_host = cloud_setting(method, kCloudServerHost);
    config.app_key = cloud_setting(method, kCloudAppKey);
    config.dylib_sha256 = cloud_setting(method, kCloudDylibDigest);
    config.extlib_sha256 = cloud_setting(method, kCloudExtlibDigest);
    std::string port = cloud_setting(method, kCloudServerPort);
    if (!port.empty()) {
        char* end = nullptr;
        long value = std::strtol(port.c_str(), &end, 10);
        if (*end == '\0' && value > 0 && value <= 65535)
            config.server_port = static_cast<int>(value);
    }
    return config;
}

static CandidateItem* candidate_at(CandidateList* list, int index) {
    return list == nullptr ? nullptr : list->get_candidate(index);
}

void Engine::fire_start_input_operation(int caps_mode, int input_type) {
    m_editor_info->update_all(caps_mode, input_type);
    post_operation(new StartInputOperation(m_editor_info));
}

void Engine::fire_start_input_view_operation(int caps_mode, int input_type) {
    m_editor_info->update_all(caps_mode, input_type);
    post_operation(new StartInputViewOperation(m_editor_info));
}

void Engine::fire_finish_input_view_operation() {
    post_operation(new keyvane::FinishInputViewOperation());
}

void Engine::fire_finish_input_operation() {
    post_operation(new keyvane::FinishInputOperation());
}

void Engine::fire_cleanup_operation() {
    post_operation(new CleanupOperation());
}

void Engine::fire_update_selection_operation(int old_start, int old_end, int new_start, int new_end,
                                             int composing_start, int composing_end, int mode) {
    post_operation(new UpdateSelectionOperation(old_start, old_end, new_start, new_end,
                                                composing_start, composing_end, mode));
}

void Engine::fire_config_changed_operation(int value) {
    post_operation(new ConfigChangedOperation(value));
}

void Engine::fire_handwrite_operation() {
    post_operation(m_handwrite_operation);
}

void Engine::fire_slip_operation(int direction) {
    post_operation(new SurfaceOperation(direction));
}

void Engine::fire_key_operation(int key_id, int action, int extra) {
    if (m_driver->get_current_language() == nullptr) return;
    ISurface* surface = m_driver->get_current_surface();
    if (surface == nullptr) return;
    ISoftKeyScript* key = surface->get_key(key_id);
    if (key == nullptr) return;
    post_operation(new SoftKeyOperation(key, action, extra));
}

void Engine::fire_settings_changed_operation(int id) {
    post_operation(new SettingsChangedOperation(id));
}

void Engine::fire_timer_operation(int first, int second) {
    post_operation(new keyvane::TimerOperation(first, second));
}

void Engine::fire_candidate_operation(int index, int action) {
    CandidateItem* item = candidate_at(m_driver->get_candidate_list(), index);
    if (item != nullptr) post_operation(new CandidateOperation(item, action));
}

void Engine::fire_cloud_candidate_operation(int index, int action) {
    CandidateItem* item = candidate_at(m_driver->get_cloud_candidate_list(), index);
    if (item != nullptr) post_operation(new CandidateOperation(item, action));
}

void Engine::fire_userword_operation(int index, int action) {
    CandidateItem* item = candidate_at(m_driver->get_userword_list(), index);
    if (item != nullptr) post_operation(new CandidateOperation(item, action));
}

void Engine::fire_dialect_operation(int index, int action) {
    CandidateItem* item = candidate_at(m_driver->get_dialect_list(), index);
    if (item != nullptr) post_operation(new CandidateOperation(item, action));
}

void Engine::fire_add_candidate_operation(const u16string& text, int action) {
    post_operation(new CandidateOperation(text, action));
}

void Engine::fire_add_candidate_operation(int action) {
    post_operation(new CandidateOperation(action));
}

void Engine::fire_filter_operation(int index, int action) {
    FilterList* list = m_driver->get_filter_list();
    FilterItem* item = list == nullptr ? nullptr : list->get_item(index);
    if (item != nullptr) post_operation(new FilterOperation(item, action));
}

void Engine::fire_mistype_correct_operation(int index, int action) {
    FilterList* list = m_driver->get_mistype_correct_list();
    FilterItem* item = list == nullptr ? nullptr : list->get_item(index);
    if (item != nullptr) post_operation(new FilterOperation(item, action));
}

void Engine::fire_delete_user_word_peration(int index, bool flag) {
    CandidateItem* item = candidate_at(m_driver->get_candidate_list(), index);
    if (item != nullptr) post_operation(new DeleteUserwordOperation(item, flag));
}

void Engine::fire_delete_user_word_peration(const u16string& code, const u16string& word, int kind,
                                            bool flag) {
    post_operation(new DeleteUserwordOperation(word, code, kind, flag));
}

void Engine::fire_adjust_word_priority_operation(const u16string& word, int value, int mode,
                                                 int index) {
    post_operation(new AdjustWordpriorityOperation(word, value, mode, index));
}

void Engine::fire_adjust_word_priority_operation(int index, int value, int mode) {
    CandidateItem* item = candidate_at(m_driver->get_candidate_list(), index);
    if (item != nullptr) post_operation(new AdjustWordpriorityOperation(item, value, mode));
}

void Engine::fire_commit_operation(const u16string& text, int value, int mode) {
    post_operation(new CommitOperation(text, value, mode));
}

void Engine::fire_commit_operation(const u16string& text) {
    post_operation(new CommitOperation(text));
}

void Engine::fire_commit_operation(int value) {
    post_operation(new CommitOperation(value));
}

void Engine::fire_add_userword_operation(const u16string& code, const u16string& word, int kind) {
    post_operation(new AddUserwordOperation(word, code, kind));
}

void Engine::fire_import_userdata_operation() {
    post_operation(new ImportUserdataOperation());
}

void Engine::fire_hardkey_operation(int key_code, int action, int extra) {
    post_operation(new HardKeyOperation(key_code, action, extra));
}

void Engine::fire_input_multi_operation(const u16string& text, bool flag) {
    post_operation(new InputMultiOperation(text, flag));
}

void Engine::fire_learn_text_operation(const u16string& text, int flag) {
    post_operation(new LearnTextOperation(text, flag));
}

void Engine::fire_transaction_operation(int value) {
    post_operation(new TransactionOperation(value));
}

// Kind 7: a word the host advertises, with no code.
static constexpr int kAdWordKind = 7;

void Engine::fire_delete_ad_operation(const u16string& word) {
    post_operation(new DeleteUserwordOperation(word, u16string(), kAdWordKind, false));
}

void Engine::fire_add_ad_operation(const u16string& word) {
    post_operation(new AddUserwordOperation(word, u16string(), kAdWordKind));
}

void Engine::fire_cloud_result_operation() {
    post_operation(m_cloud_result_operation);
}

void Engine::fire_lua_call_operation(const u16string& name) {
    post_operation(new LuaCallOperation(name));
}

void Engine::fire_check_image_operation() {
    post_operation(new CheckImageOperation());
}
