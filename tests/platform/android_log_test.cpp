#include <android/log.h>

#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/log_capture.h"
#include "support/temp_file.h"

namespace {

int log_through_vprint(int prio, const char* tag, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    int result = __android_log_vprint(prio, tag, fmt, ap);
    va_end(ap);
    return result;
}

TEST(AndroidLogTest, LinesAreFormattedAndCaptured) {
    platform::LogCapture log;
    __android_log_print(ANDROID_LOG_DEBUG, "MAROVIA:", "key %d of %s", 7, "qwerty");
    log_through_vprint(ANDROID_LOG_ERROR, "jni/ENGINE", "%s=%x", "flags", 0x400);
    __android_log_write(ANDROID_LOG_WARN, "t", "plain");

    std::vector<platform::LogLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].priority, ANDROID_LOG_DEBUG);
    EXPECT_EQ(lines[0].tag, "MAROVIA:");
    EXPECT_EQ(lines[0].text, "key 7 of qwerty");
    EXPECT_EQ(lines[1].priority, ANDROID_LOG_ERROR);
    EXPECT_EQ(lines[1].text, "flags=400");
    EXPECT_EQ(log.count("t", "plain"), 1);
    log.clear();
    EXPECT_TRUE(log.lines().empty());
}

TEST(AndroidLogTest, LongLinesAreCutLikeAndroidDoes) {
    platform::LogCapture log;
    std::string long_text(3000, 'x');
    __android_log_print(ANDROID_LOG_INFO, "t", "%s", long_text.c_str());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text.size(), 1023u);
}

TEST(AndroidLogTest, WithoutACaptureLinesGoToStderr) {
    kvtest::TempFile sink("");
    fflush(stderr);
    int saved = dup(2);
    FILE* file = fopen(sink.path().c_str(), "w");
    ASSERT_NE(file, nullptr);
    dup2(fileno(file), 2);
    {
        platform::LogCapture captured;
        __android_log_print(ANDROID_LOG_DEBUG, "a", "hidden");
    }
    __android_log_print(ANDROID_LOG_DEBUG, "MAROVIA:", "shown %d", 1);
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    fclose(file);
    EXPECT_EQ(sink.read(), "D/MAROVIA:: shown 1\n");
}

TEST(AndroidLogTest, ConcurrentWritersKeepTheirLinesWhole) {
    platform::LogCapture log;
    const int kThreads = 8;
    const int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) {
                __android_log_print(ANDROID_LOG_DEBUG, "jni/CloudEngine", "thread %d line %d", t,
                                    i);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<platform::LogLine> lines = log.lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const platform::LogLine& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(sscanf(line.text.c_str(), "thread %d line %d", &t, &i), 2) << line.text;
        ASSERT_EQ(i, next[t]++) << "lines of one thread keep their order";
    }
}

}  // namespace
