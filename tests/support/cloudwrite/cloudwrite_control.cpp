/*
 * Keeps the single process-wide control block, handed out by pointer and reset in place.
 */
#include "support/cloudwrite/cloudwrite_control.h"

#include <cstring>

static CwControl s_control;

extern "C" {

CwControl* cwtest_control() {
    return &s_control;
}

void cwtest_reset() {
    std::memset(&s_control, 0, sizeof s_control);
    s_control.refused_mode = -1;
    s_control.session_to_give = 7;
}
}
