#include "script/handler_names.h"

const char* const kKeyHandlerNames[kKeyHandlerCount] = {
    "on_click",             // 0
    "on_long_press_once",   // 1
    "on_long_press_multi",  // 2
    "on_double_click",      // 3
    "on_slide_up",          // 4
    "on_slide_down",        // 5
    "on_slide_left",        // 6
    "on_slide_right",       // 7
    "on_slide_upleft",      // 8
    "on_slide_upright",     // 9
    "on_slide_downleft",    // 10
    "on_slide_downright",   // 11
    "on_long_press_begin",  // 12
    "on_long_press_end",    // 13
};

const char* const kGestureHandlerNames[kGestureHandlerCount] = {
    "on_slip_left", "on_slip_right", "on_slip_stroke", "on_curve",
    "on_handwrite", "on_slip_up",    "on_slip_down",
};
