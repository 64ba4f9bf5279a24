#include <android/log.h>

#include <mutex>
#include <stdio.h>

#include "platform/log_capture.h"

namespace {

// Android formats into a buffer of this size and cuts longer lines.
constexpr int kLineBufferSize = 1024;

std::mutex& log_mutex() {
    static std::mutex mutex;
    return mutex;
}

platform::LogSink g_sink = nullptr;
void* g_sink_context = nullptr;

char priority_letter(int prio) {
    static const char kLetters[] = "??VDIWEFS";
    return prio >= 0 && prio <= ANDROID_LOG_SILENT ? kLetters[prio] : '?';
}

}  // namespace

namespace platform {

void set_log_sink(LogSink sink, void* context) {
    std::lock_guard<std::mutex> lock(log_mutex());
    g_sink = sink;
    g_sink_context = context;
}

}  // namespace platform

extern "C" int __android_log_write(int prio, const char* tag, const char* text) {
    if (tag == nullptr) tag = "";
    if (text == nullptr) text = "";
    std::lock_guard<std::mutex> lock(log_mutex());
    if (g_sink != nullptr) {
        g_sink(g_sink_context, prio, tag, text);
    } else {
        fprintf(stderr, "%c/%s: %s\n", priority_letter(prio), tag, text);
    }
    return 1;
}

extern "C" int __android_log_vprint(int prio, const char* tag, const char* fmt, va_list ap) {
    char line[kLineBufferSize];
    vsnprintf(line, sizeof line, fmt, ap);
    return __android_log_write(prio, tag, line);
}

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int result = __android_log_vprint(prio, tag, fmt, ap);
    va_end(ap);
    return result;
}
