// Test hook of the log stand-in: while a LogCapture lives, log lines are kept in it instead of
// going to stderr. One capture at a time.
#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct LogLine {
    int priority;
    std::string tag;
    std::string text;
};

// Receives every formatted line; null restores stderr.
using LogSink = void (*)(void* context, int priority, const char* tag, const char* text);
void set_log_sink(LogSink sink, void* context);

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    // Lines under tag whose text contains part.
    int count(const std::string& tag, const std::string& part) const;
    void clear();

private:
    static void receive(void* context, int priority, const char* tag, const char* text);

    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace platform
