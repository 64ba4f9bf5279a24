#include "bridge/cloud/cloudwrite_engine.h"

#include <android/log.h>
#include <dlfcn.h>
#include <openssl/crypto.h>
#include <unistd.h>

#include <cstring>

#include "bridge/cloud/library_loader.h"

namespace keyvane {

static const char kTag[] = "jni/CloudEngine";

// Arguments of the library's start-up and configuration calls, as its vendor defines them.
static constexpr int kConfigTrailer = 2;
static constexpr int kInitArgument = 7;
static constexpr int kConfigResourceArgument = 10;
static constexpr int kConfigFixedArgument = 1;

static constexpr unsigned int kMaxResults = 10;
static constexpr unsigned int kResultUnits = 31;  // buffers hold 32 units, one kept zero

const char* const CloudwriteEngine::L_DYSYM_NAME[9] = {
    "hci_init",        "hci_free",       "hci_session_start", "hci_session_stop", "hci_hwr_recog",
    "hci_hwr_release", "hci_hwr_config", "hci_hwr_confirm",   "hci_update",
};
const char CloudwriteEngine::L_DYLIB_NAME[] = "libcloudwrite_oem.so";
const char CloudwriteEngine::L_EXTLIB_NAME[] = "libcurl_oem.so";

std::mutex CloudwriteEngine::s_update_lock;
std::condition_variable CloudwriteEngine::s_update_idle;
int CloudwriteEngine::s_updates_in_flight = 0;
CloudwriteEngine* CloudwriteEngine::m_this = nullptr;

CloudwriteEngine::CloudwriteEngine(ICloudwriteOwner* owner) : m_owner(owner) {
    std::lock_guard<std::mutex> lock(s_update_lock);
    m_this = this;
}

CloudwriteEngine::~CloudwriteEngine() {
    {
        // After this no notification can reach this adapter or the context it was given.
        std::unique_lock<std::mutex> lock(s_update_lock);
        if (m_this == this) m_this = nullptr;
        m_update_callback = nullptr;
        m_update_context = nullptr;
        s_update_idle.wait(lock, [] { return s_updates_in_flight == 0; });
    }
    deinitialize();
    if (!m_not_started && m_hci_free != nullptr) m_hci_free();
    unload_dylib();
}

template <typename Fn>
static void resolve(void* library, const char* name, Fn& out_fn) {
    void* symbol = dlsym(library, name);
    static_assert(sizeof(Fn) == sizeof(symbol), "function and object pointers differ");
    std::memcpy(&out_fn, &symbol, sizeof out_fn);
}

bool CloudwriteEngine::load_dylib(const char* dylib, const char* extlib,
                                  const CloudwriteConfig& config) {
    // A library set left over from a failed start is closed before it is opened again.
    unload_dylib();
    std::string dir = m_owner->get_files_dir();
    if (dir.empty()) {
        __android_log_print(ANDROID_LOG_DEBUG, kTag, "CloudEngine no files directory");
        return false;
    }
    // The recognition library is opened only over the verified needed one: otherwise the
    // loader would find an unverified copy of it by its own search.
    int ext_copy = loader_verified_copy(dir + "/" + extlib, config.extlib_sha256);
    int dy_copy = ext_copy < 0 ? -1 : loader_verified_copy(dir + "/" + dylib, config.dylib_sha256);
    m_extlib = loader_open_copy(dy_copy < 0 ? -1 : ext_copy);
    if (m_extlib != nullptr) m_dylib = loader_open_copy(dy_copy);
    if (ext_copy >= 0) close(ext_copy);
    if (dy_copy >= 0) close(dy_copy);
    if (m_extlib == nullptr || m_dylib == nullptr) {
        unload_dylib();
        return false;
    }
    resolve(m_dylib, L_DYSYM_NAME[0], m_hci_init);
    resolve(m_dylib, L_DYSYM_NAME[1], m_hci_free);
    resolve(m_dylib, L_DYSYM_NAME[2], m_hci_session_start);
    resolve(m_dylib, L_DYSYM_NAME[3], m_hci_session_stop);
    resolve(m_dylib, L_DYSYM_NAME[4], m_hci_hwr_recog);
    resolve(m_dylib, L_DYSYM_NAME[5], m_hci_hwr_release);
    resolve(m_dylib, L_DYSYM_NAME[6], m_hci_hwr_config);
    resolve(m_dylib, L_DYSYM_NAME[7], m_hci_hwr_confirm);
    resolve(m_dylib, L_DYSYM_NAME[8], m_hci_update);
    return true;
}

void CloudwriteEngine::unload_dylib() {
    m_hci_init = nullptr;
    m_hci_free = nullptr;
    m_hci_session_start = nullptr;
    m_hci_session_stop = nullptr;
    m_hci_hwr_recog = nullptr;
    m_hci_hwr_release = nullptr;
    m_hci_hwr_config = nullptr;
    m_hci_hwr_confirm = nullptr;
    m_hci_update = nullptr;
    // The recognition library needs the other one, so it goes first.
    if (m_dylib != nullptr) dlclose(m_dylib);
    if (m_extlib != nullptr) dlclose(m_extlib);
    m_dylib = nullptr;
    m_extlib = nullptr;
}

bool CloudwriteEngine::build_config_block(const CloudwriteConfig& config,
                                          unsigned char* out_block) const {
    const std::string& key = config.app_key;
    if (key.empty() || key.size() >= HCI_CONFIG_KEY_SIZE || key.find('\0') != std::string::npos) {
        return false;
    }
    std::memset(out_block, 0, HCI_CONFIG_SIZE);
    std::memcpy(out_block, key.data(), key.size());
    const unsigned int trailer = kConfigTrailer;
    for (int i = 0; i < 4; ++i) {
        out_block[HCI_CONFIG_KEY_SIZE + i] = static_cast<unsigned char>(trailer >> (8 * i));
    }
    return true;
}

// The application key's copies are wiped once the library has been started with it; a plain
// memset of memory about to die may be dropped by the compiler.
namespace {
struct KeyWipe {
    std::string& key;
    ~KeyWipe() {
        if (!key.empty()) OPENSSL_cleanse(&key[0], key.size());
    }
};
}  // namespace

int CloudwriteEngine::initialize(EngineDataT* data) {
    if (data == nullptr || data->count < 1 || data->resources[0].data == nullptr ||
        data->resources[0].kind != 3) {
        __android_log_print(ANDROID_LOG_DEBUG, kTag, "CloudEngine resource error");
        return -1;
    }
    if (m_not_started) {
        CloudwriteConfig config = m_owner->get_cloud_config();
        KeyWipe wipe_key{config.app_key};
        if (!load_dylib(L_DYLIB_NAME, L_EXTLIB_NAME, config) || m_hci_init == nullptr) return -1;
        unsigned char block[HCI_CONFIG_SIZE];
        if (!build_config_block(config, block)) {
            __android_log_print(ANDROID_LOG_DEBUG, kTag, "CloudEngine no application key");
            unload_dylib();
            return -1;
        }
        std::string folder = m_owner->get_cloud_folder();
        int answer = m_hci_init(config.server_host.c_str(), config.server_port, block,
                                folder.c_str(), kInitArgument, kInitArgument);
        OPENSSL_cleanse(block, sizeof block);
        if (answer != 0) {
            unload_dylib();
            return -1;
        }
        m_not_started = 0;
    }
    m_resource = data->resources[0].data;
    if (m_hci_session_start == nullptr) return -1;
    if (m_hci_session_start(&m_session) != 0) {
        __android_log_print(ANDROID_LOG_DEBUG, kTag, "CloudEngine session start failed");
        deinitialize();
        return -1;
    }
    m_ready = 1;
    return 0;
}

int CloudwriteEngine::deinitialize() {
    if (m_ready) {
        if (m_hci_session_stop != nullptr) m_hci_session_stop(m_session);
        m_session = 0;
        m_ready = 0;
    }
    return 0;
}

static bool is_tap(const short* p, unsigned int count) {
    return count == 8 && p[0] == p[2] && p[1] == p[3] && p[4] == -1 && p[5] == 0 && p[6] == -1 &&
           p[7] == -1;
}

static void put_dot(unsigned short* buffer) {
    buffer[0] = '.';
}

int CloudwriteEngine::recog_exec(short* points, unsigned int count, unsigned short** results,
                                 unsigned int& n) {
    if (results == nullptr || points == nullptr || count == 0) return -1;
    m_error_code = 0;
    if (m_hci_hwr_recog == nullptr || m_hci_hwr_release == nullptr) return -1;
    const bool tap = is_tap(points, count);
    const unsigned int bytes = count * 2;
    int answer = 0;
    hci_hwr_result* result = nullptr;
    bool need_mode_zero = true;
    if (m_configured_mode) {
        int status = m_hci_hwr_recog(m_session, m_mode, points, bytes, &result);
        if (status == 0) {
            need_mode_zero = false;
        } else {
            if (status == HCI_ERR_MODE_REFUSED) {
                m_error_code = 1;
                answer = 1;
            }
            // The second call below would overwrite a record the refused one left behind.
            if (result != nullptr) m_hci_hwr_release(&result);
            result = nullptr;
        }
    }
    if (need_mode_zero) m_hci_hwr_recog(m_session, 0, points, bytes, &result);

    std::memset(points, 0, bytes);
    n = 0;
    unsigned int next = 0;
    if (tap) {
        put_dot(results[0]);
        next = 1;
    }
    if (result == nullptr) {
        n = next;
        return answer;
    }
    unsigned int k = result->count < kMaxResults ? result->count : kMaxResults;
    if (result->items == nullptr) k = 0;
    if (tap && k == kMaxResults) k = kMaxResults - 1;
    for (unsigned int i = 0; i < k; ++i) {
        hci_hwr_item& item = result->items[i];
        unsigned int length = item.text == nullptr ? 0 : item.length;
        if (length == 1 && item.text[0] >= 0xFF10 && item.text[0] <= 0xFF19) {
            item.text[0] = static_cast<uint16_t>(item.text[0] - 0xFF10 + '0');
        }
        if (length > kResultUnits) length = kResultUnits;
        if (length > 0) std::memcpy(results[next], item.text, length * sizeof(unsigned short));
        ++next;
    }
    n = next;
    m_hci_hwr_release(&result);
    return answer;
}

int CloudwriteEngine::confirm_recog_result(const std::basic_string<unsigned short>& text) {
    if (m_hci_hwr_confirm == nullptr) return -1;
    int answer = m_hci_hwr_confirm(m_session, text.data(), static_cast<unsigned int>(text.size()));
    return answer == 0 ? 0 : -1;
}

int CloudwriteEngine::set_option(int id, void* value) {
    if (m_hci_update == nullptr || m_hci_hwr_config == nullptr) return -1;
    switch (id) {
        case kOptionConfiguredMode:
            if (value == nullptr) return -1;
            m_configured_mode = *static_cast<unsigned char*>(value);
            return 0;
        case kOptionStartUpdate:
            if (!m_not_started) m_hci_update(&CloudwriteEngine::update_callback);
            return 0;
        case kOptionUpdateListener: {
            std::lock_guard<std::mutex> lock(s_update_lock);
            const HwrUpdateListener* listener = static_cast<const HwrUpdateListener*>(value);
            m_update_callback = listener ? listener->callback : nullptr;
            m_update_context = listener ? listener->context : nullptr;
            return 0;
        }
        case kOptionWidth: {
            if (value == nullptr) return -1;
            int v = *static_cast<int*>(value);
            m_hci_hwr_config(m_session, m_resource, kConfigResourceArgument, get_hwr_width(v),
                             kConfigFixedArgument, v);
            return 0;
        }
        case kOptionMode: {
            if (value == nullptr) return -1;
            int v = *static_cast<int*>(value);
            if (v == 2) m_mode = 1;
            if (v == 3) m_mode = 2;
            return 0;
        }
        default:
            return -1;
    }
}

int CloudwriteEngine::get_option(int id, void* value) {
    if (value == nullptr) return -1;
    short* pair = static_cast<short*>(value);
    switch (id) {
        case 2:  // the marker that ends the writing
            pair[0] = -1;
            pair[1] = -1;
            return 0;
        case 3:  // the marker that ends a stroke
            pair[0] = -1;
            pair[1] = 0;
            return 0;
        default:
            return -1;
    }
}

void CloudwriteEngine::update_callback(HWR_UPDATE_STATE state) {
    void (*callback)(void*, HWR_UPDATE_STATE) = nullptr;
    void* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_update_lock);
        if (m_this == nullptr || m_this->m_update_callback == nullptr) return;
        callback = m_this->m_update_callback;
        context = m_this->m_update_context;
        ++s_updates_in_flight;
    }
    callback(context, state);
    std::lock_guard<std::mutex> lock(s_update_lock);
    if (--s_updates_in_flight == 0) s_update_idle.notify_all();
}

}  // namespace keyvane
