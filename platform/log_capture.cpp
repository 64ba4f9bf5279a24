#include "platform/log_capture.h"

namespace platform {

LogCapture::LogCapture() { set_log_sink(&LogCapture::receive, this); }

LogCapture::~LogCapture() { set_log_sink(nullptr, nullptr); }

void LogCapture::receive(void* context, int priority, const char* tag, const char* text) {
    auto* self = static_cast<LogCapture*>(context);
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->lines_.push_back(LogLine{priority, tag, text});
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

int LogCapture::count(const std::string& tag, const std::string& part) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const LogLine& line : lines_) {
        if (line.tag == tag && line.text.find(part) != std::string::npos) ++n;
    }
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace platform
