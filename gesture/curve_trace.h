// Trace lines of the gesture search. Like the rest of the dictionary engine's trace output they
// go to a sink that writes nothing; the call sites keep the messages.
#pragma once

inline void curve_trace(const char* format, ...) {
    (void)format;
}
