// The script and the record of the test cloud handwriting library. The block lives in a library of
// its own that both the test and the test recognition library link, so it survives the adapter
// loading and unloading the recognition library.
#pragma once

#include <cstdint>

struct CwCandidate {
    uint16_t text[40];
    uint32_t length;
};

struct CwControl {
    // hci_init
    int init_answer;
    int init_calls;
    char init_host[256];
    int init_port;
    unsigned char init_config[260];
    char init_folder[512];
    int init_extra[2];
    int needed_library_answer;  // what the needed library said when hci_init called it
    int free_calls;
    // sessions
    int session_start_answer;
    int session_to_give;
    int session_start_calls;
    int session_stop_calls;
    int last_stopped_session;
    // hci_hwr_recog: refused_mode answers 2 for that mode (-1: none); no_record gives no record
    int refused_mode;
    int no_record;
    CwCandidate candidates[16];
    uint32_t candidate_count;
    int recog_calls;
    int recog_modes[4];
    int recog_sessions[4];
    unsigned int recog_bytes;
    short recog_points[64];
    int release_calls;
    // hci_hwr_config
    int config_calls;
    int config_args[5];
    void* config_resource;
    // hci_hwr_confirm
    int confirm_answer;
    int confirm_calls;
    uint16_t confirm_text[64];
    unsigned int confirm_length;
    // hci_update: the library's thread sends these states, waiting notify_delay_ms before each
    int update_calls;
    int update_states[8];
    int update_state_count;
    int notify_delay_ms;
    int notifications_sent;
};

extern "C" {
CwControl* cwtest_control();
// Every field zero except refused_mode (-1) and session_to_give (7).
void cwtest_reset();
}

// notifications_sent is written by the library's thread.
inline int cwtest_notifications_sent() {
    return __atomic_load_n(&cwtest_control()->notifications_sent, __ATOMIC_SEQ_CST);
}
