// A stand-in for the cloud handwriting recognition library: it answers from the test's script,
// records its arguments, and sends update notifications from a thread of its own.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "bridge/cloud/hci_api.h"
#include "support/cloudwrite/cloudwrite_control.h"

// The call in hci_init reaches into the needed library, so the 42 it records shows that the
// library was loaded and resolved.
extern "C" int curl_oem_answer(void);

// At most one update thread exists at a time. It must be joined before it is assigned over or
// destroyed, because either one on a joinable std::thread ends the process.
static std::thread s_updates;

// strncpy writes no terminator when the text fills its limit, so the last byte is set by hand: a
// capacity of 256 keeps at most 255 characters. Null is recorded as an empty string.
static void copy_string(char* out, size_t capacity, const char* text) {
    if (text == nullptr) text = "";
    std::strncpy(out, text, capacity - 1);
    out[capacity - 1] = '\0';
}

static void join_updates() {
    if (s_updates.joinable()) s_updates.join();
}

extern "C" {

__attribute__((visibility("default"))) int hci_init(const char* host, int port, const void* config,
                                                    const char* folder, int a, int b) {
    CwControl* c = cwtest_control();
    ++c->init_calls;
    copy_string(c->init_host, sizeof c->init_host, host);
    c->init_port = port;
    // The whole 260 bytes are copied without a length check, so config must point to at least that
    // many.
    std::memcpy(c->init_config, config, sizeof c->init_config);
    copy_string(c->init_folder, sizeof c->init_folder, folder);
    c->init_extra[0] = a;
    c->init_extra[1] = b;
    c->needed_library_answer = curl_oem_answer();
    return c->init_answer;
}

__attribute__((visibility("default"))) int hci_free(void) {
    // Waiting here keeps the thread from running this library's code after the caller unloads it.
    join_updates();
    ++cwtest_control()->free_calls;
    return 0;
}

__attribute__((visibility("default"))) int hci_session_start(int* session) {
    CwControl* c = cwtest_control();
    ++c->session_start_calls;
    if (c->session_start_answer != 0) return c->session_start_answer;
    *session = c->session_to_give;
    return 0;
}

__attribute__((visibility("default"))) int hci_session_stop(int session) {
    CwControl* c = cwtest_control();
    ++c->session_stop_calls;
    c->last_stopped_session = session;
    return 0;
}

__attribute__((visibility("default"))) int hci_hwr_recog(int session, int mode, short* points,
                                                         unsigned int bytes,
                                                         hci_hwr_result** result) {
    CwControl* c = cwtest_control();
    // Modes and sessions are logged for the first four calls only, while the count, bytes and
    // points below follow every call.
    if (c->recog_calls < 4) {
        c->recog_modes[c->recog_calls] = mode;
        c->recog_sessions[c->recog_calls] = session;
    }
    ++c->recog_calls;
    c->recog_bytes = bytes;
    // The size is in bytes, not points: 200 bytes are cut to the 128 that 64 shorts hold, yet
    // recog_bytes still says 200.
    size_t keep = bytes < sizeof c->recog_points ? bytes : sizeof c->recog_points;
    std::memcpy(c->recog_points, points, keep);
    // Refusing after the recording lets a test see the refused attempt too. The result pointer is
    // left untouched.
    if (mode == c->refused_mode) return HCI_ERR_MODE_REFUSED;
    if (c->no_record) {
        *result = nullptr;
        return 0;
    }
    hci_hwr_result* r = static_cast<hci_hwr_result*>(std::calloc(1, sizeof(hci_hwr_result)));
    r->count = c->candidate_count;
    // One spare item keeps the request above zero bytes when there are no candidates.
    r->items =
        static_cast<hci_hwr_item*>(std::calloc(c->candidate_count + 1, sizeof(hci_hwr_item)));
    for (uint32_t i = 0; i < c->candidate_count; ++i) {
        uint32_t length = c->candidates[i].length;
        // The extra zeroed unit terminates the text. The scripted length must stay within the
        // candidate's 40 units.
        r->items[i].text = static_cast<uint16_t*>(std::calloc(length + 1, sizeof(uint16_t)));
        std::memcpy(r->items[i].text, c->candidates[i].text, length * sizeof(uint16_t));
        r->items[i].length = length;
    }
    *result = r;
    return 0;
}

// Frees what hci_hwr_recog allocated, texts before the array that holds them. Clearing the
// caller's pointer makes a second release harmless, though it is still counted.
__attribute__((visibility("default"))) int hci_hwr_release(hci_hwr_result** result) {
    ++cwtest_control()->release_calls;
    hci_hwr_result* r = *result;
    if (r == nullptr) return 0;
    for (uint32_t i = 0; i < r->count; ++i) std::free(r->items[i].text);
    std::free(r->items);
    std::free(r);
    *result = nullptr;
    return 0;
}

__attribute__((visibility("default"))) int hci_hwr_config(int session, void* resource, int a,
                                                          int width, int b, int value) {
    CwControl* c = cwtest_control();
    ++c->config_calls;
    c->config_resource = resource;
    int args[5] = {session, a, width, b, value};
    std::memcpy(c->config_args, args, sizeof args);
    return 0;
}

__attribute__((visibility("default"))) int hci_hwr_confirm(int session, const unsigned short* text,
                                                           unsigned int length) {
    CwControl* c = cwtest_control();
    ++c->confirm_calls;
    c->confirm_length = length;
    // Only 64 units are kept, but confirm_length holds the full length.
    std::memcpy(c->confirm_text, text, (length < 64 ? length : 64) * sizeof(uint16_t));
    return c->confirm_answer;
}

// Returns without waiting for the notifications. A previous run is joined first, so two runs never
// overlap. The callback must not call hci_update or hci_free, since either would try to join the
// thread it is running on.
__attribute__((visibility("default"))) int hci_update(hci_update_notification_fn notification) {
    CwControl* c = cwtest_control();
    ++c->update_calls;
    join_updates();
    s_updates = std::thread([notification, c] {
        for (int i = 0; i < c->update_state_count && i < 8; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c->notify_delay_ms));
            notification(c->update_states[i]);
            // Counted after the callback returns, so a reader that sees 2 knows two callbacks have
            // finished.
            __atomic_fetch_add(&c->notifications_sent, 1, __ATOMIC_SEQ_CST);
        }
    });
    return 0;
}
}
