#include "bridge/adapters/android_file.h"

#include <android/log.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/log_capture.h"
#include "support/temp_file.h"

namespace {

using keyvane::AndroidFile;
using keyvane::IReadFile;

// Byte i of the fixture is i mod 251, so any window's contents are predictable.
std::string pattern(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

std::string header_block(uint32_t length, char fill = 'h') {
    std::string block(4, '\0');
    for (int i = 0; i < 4; ++i) block[i] = static_cast<char>(length >> (8 * i));
    return block + std::string(length, fill);
}

// An AndroidFile as Storage makes it: an own descriptor positioned at the window start.
std::unique_ptr<AndroidFile> open_window(const kvtest::TempFile& file, const char* name,
                                         long start, unsigned int length, int mode = 3) {
    int fd = open(file.path().c_str(), (mode & 2) ? O_RDWR : O_RDONLY);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(lseek(fd, start, SEEK_SET), start);
    return std::make_unique<AndroidFile>(fd, name, start, length, mode);
}

long position(const AndroidFile& file) { return lseek(file.get_platform_handle(), 0, SEEK_CUR); }

TEST(AndroidFileTest, ADataFileWindowLeavesOutItsHeaderBlock) {
    kvtest::TempFile fixture(std::string(100, 'x') + header_block(12) + "payload-bytes");
    const unsigned int length = 16 + 13;
    struct Row {
        const char* name;
        long start;
        unsigned int size;
    };
    const Row rows[] = {
        {"a.kvc", 116, length - 16},
        {"dict/b.kvb", 116, length - 16},
        {"a.KVC", 100, length},  // the extension test is case-sensitive
        {"kvc", 100, length},    // too short to carry the extension
        {"a.kvd", 100, length},
    };
    for (const Row& row : rows) {
        auto file = open_window(fixture, row.name, 100, length);
        EXPECT_TRUE(file->valid()) << row.name;
        EXPECT_EQ(file->size(), row.size) << row.name;
        EXPECT_EQ(file->tell(), 0) << row.name;
        EXPECT_EQ(position(*file), row.start) << row.name;
        EXPECT_EQ(file->get_filename(), row.name);
    }
    auto file = open_window(fixture, "a.kvc", 100, length);
    char payload[13];
    ASSERT_EQ(file->read(payload, 13), 13);
    EXPECT_EQ(std::string(payload, 13), "payload-bytes");
}

TEST(AndroidFileTest, AHeaderThatDoesNotFitMakesTheFileInvalid) {
    struct Row {
        const char* what;
        std::string contents;
        unsigned int window;
        bool valid;
        unsigned int size;
    };
    const Row rows[] = {
        {"header fills the window", header_block(8), 12, true, 0},
        {"length past the window", header_block(8) + "abc", 11, false, 0},
        {"length past the end of the file", header_block(8).substr(0, 7), 4000, false, 0},
        {"window past the end of the file", header_block(8) + "abcd", 100, false, 0},
        {"huge length", std::string("\xff\xff\xff\xff", 4) + "abcd", 8, false, 0},
        {"file shorter than the length field", std::string("\x01\x00", 2), 2, false, 0},
        {"window shorter than the length field", header_block(0) + "rest", 3, false, 0},
        {"empty header", header_block(0) + "rest", 8, true, 4},
    };
    for (const Row& row : rows) {
        kvtest::TempFile fixture(row.contents);
        auto file = open_window(fixture, "x.kvc", 0, row.window);
        EXPECT_EQ(file->valid(), row.valid) << row.what;
        if (row.valid) {
            EXPECT_EQ(file->size(), row.size) << row.what;
        }
    }
}

TEST(AndroidFileTest, SeekAnswersWhetherThePositionIsInsideTheWindow) {
    const long s = 100;
    const unsigned int l = 50;
    struct Row {
        long from;  // absolute position before the seek
        int offset;
        int origin;
        bool answer;
        long to;  // absolute position after it
    };
    const Row rows[] = {
        {s + 7, 0, IReadFile::kBegin, true, s},
        {s, l - 1, IReadFile::kBegin, true, s + l - 1},
        {s, l, IReadFile::kBegin, false, s + l},
        {s + 3, -1, IReadFile::kBegin, false, s - 1},
        {s, 0, IReadFile::kEnd, false, s + l},  // exactly the end moves there, answers false
        {s, -1, IReadFile::kEnd, true, s + l - 1},
        {s, -static_cast<int>(l), IReadFile::kEnd, true, s},
        {s + 2, 3, IReadFile::kCurrent, true, s + 5},
        {s + 5, -10, IReadFile::kCurrent, false, s - 5},
        {s + 5, 7, 9, false, s + 5},  // unknown origin: logged, nothing moves
    };
    kvtest::TempFile fixture(pattern(400));
    for (const Row& row : rows) {
        auto file = open_window(fixture, "w.bin", s, l);
        ASSERT_EQ(lseek(file->get_platform_handle(), row.from, SEEK_SET), row.from);
        bool answer = file->seek(row.offset, static_cast<IReadFile::SeekOrigin>(row.origin));
        EXPECT_EQ(answer, row.answer) << "offset " << row.offset << " origin " << row.origin;
        EXPECT_EQ(position(*file), row.to) << "offset " << row.offset << " origin " << row.origin;
        EXPECT_EQ(file->tell(), row.to - s);
    }
}

TEST(AndroidFileTest, AWindowAtZeroSeeksOnTheWholeFile) {
    const unsigned int l = 50;
    struct Row {
        int offset;
        int origin;
        bool answer;
        long to;
    };
    const Row rows[] = {
        {0, IReadFile::kEnd, true, 400},  // the real end of the file, not of the window
        {-1, IReadFile::kEnd, true, 399},
        {l + 10, IReadFile::kBegin, true, l + 10},
        {-1, IReadFile::kBegin, false, 0},
        {5, IReadFile::kCurrent, true, 5},
    };
    kvtest::TempFile fixture(pattern(400));
    for (const Row& row : rows) {
        auto file = open_window(fixture, "w.bin", 0, l);
        EXPECT_EQ(file->seek(row.offset, static_cast<IReadFile::SeekOrigin>(row.origin)),
                  row.answer)
            << "offset " << row.offset << " origin " << row.origin;
        EXPECT_EQ(position(*file), row.to);
    }
}

TEST(AndroidFileTest, AnUnknownOriginIsLogged) {
    kvtest::TempFile fixture(pattern(10));
    auto file = open_window(fixture, "w.bin", 0, 10);
    platform::LogCapture log;
    EXPECT_FALSE(file->seek(0, static_cast<IReadFile::SeekOrigin>(3)));
    EXPECT_EQ(log.count("jni/AndoridFile", "should not reached"), 1);
    EXPECT_EQ(log.lines()[0].priority, ANDROID_LOG_ERROR);
}

TEST(AndroidFileTest, AShortReadFailsAndReadsMayPassTheWindow) {
    kvtest::TempFile fixture(pattern(300));
    auto file = open_window(fixture, "r.bin", 200, 50);
    char buf[100];
    ASSERT_TRUE(file->seek(40, IReadFile::kBegin));
    EXPECT_EQ(file->read(buf, 60), 60);  // ends 50 bytes past the window, inside the file
    EXPECT_EQ(static_cast<unsigned char>(buf[0]), 240 % 251);
    EXPECT_EQ(file->read(buf, 1), -1);  // at the end of the file
    ASSERT_TRUE(file->seek(-5, IReadFile::kEnd));
    EXPECT_EQ(file->read(buf, 60), -1);  // only 55 bytes remain
}

TEST(AndroidFileTest, WritesPastTheEndGrowTheWindow) {
    kvtest::TempFile fixture(pattern(300));
    auto file = open_window(fixture, "w.bin", 100, 50);
    ASSERT_TRUE(file->seek(10, IReadFile::kBegin));
    EXPECT_EQ(file->write("abcd", 4), 4);
    EXPECT_EQ(file->size(), 50u);
    ASSERT_TRUE(file->seek(-2, IReadFile::kEnd));
    EXPECT_EQ(file->write("0123456789", 10), 10);
    EXPECT_EQ(file->size(), 58u);
    EXPECT_TRUE(file->flush());
    std::string contents = fixture.read();
    EXPECT_EQ(contents.substr(110, 4), "abcd");
    EXPECT_EQ(contents.substr(148, 10), "0123456789");
}

TEST(AndroidFileTest, FailedWritesAndFlushesAnswerFailure) {
    kvtest::TempFile fixture(pattern(30));
    auto read_only = open_window(fixture, "r.bin", 0, 30, 1);
    EXPECT_EQ(read_only->write("ab", 2), -1);
    EXPECT_EQ(read_only->size(), 30u);

    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    AndroidFile on_pipe(pipe_fds[1], "p", 0, 0, 3);  // a pipe cannot be synchronised
    EXPECT_FALSE(on_pipe.flush());
    close(pipe_fds[0]);
}

TEST(AndroidFileTest, MappingAnUnalignedWindowMapsItsBytes) {
    const long page = sysconf(_SC_PAGESIZE);
    const long start = page + 904;
    kvtest::TempFile fixture(pattern(3 * page));
    auto file = open_window(fixture, "m.bin", start, 300);
    auto* addr = static_cast<unsigned char*>(file->mmap());
    ASSERT_NE(addr, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(addr) % page, 904u);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(addr[i], (start + i) % 251) << i;
    EXPECT_TRUE(file->msync(addr));
    EXPECT_EQ(file->munmap(addr), 0);
}

TEST(AndroidFileTest, GrowingTheMappingKeepsTheBytesAndZeroFills) {
    const long page = sysconf(_SC_PAGESIZE);
    const long start = 904;
    kvtest::TempFile fixture(pattern(start + 100));
    auto file = open_window(fixture, "g.bin", start, 100);
    auto* addr = static_cast<unsigned char*>(file->mmap());
    ASSERT_NE(addr, nullptr);

    const unsigned int grown = 3 * page;
    auto* moved = static_cast<unsigned char*>(file->mremap(addr, grown));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(file->size(), grown);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(moved) % page, static_cast<uintptr_t>(start));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(moved[i], (start + i) % 251) << i;
    for (unsigned int i = 100; i < grown; ++i) ASSERT_EQ(moved[i], 0) << i;
    EXPECT_EQ(fixture.read().size(), start + grown);

    moved[grown - 1] = 'z';
    EXPECT_TRUE(file->msync(moved));
    EXPECT_EQ(fixture.read().back(), 'z');
    EXPECT_EQ(file->munmap(moved), 0);
}

TEST(AndroidFileTest, MsyncPersistsAMappedWrite) {
    kvtest::TempFile fixture(pattern(5000));
    auto file = open_window(fixture, "s.bin", 4500, 500);
    auto* addr = static_cast<char*>(file->mmap());
    ASSERT_NE(addr, nullptr);
    memcpy(addr + 10, "mapped", 6);
    EXPECT_TRUE(file->msync(addr));
    EXPECT_EQ(fixture.read().substr(4510, 6), "mapped");
    EXPECT_EQ(file->munmap(addr), 0);
    EXPECT_FALSE(file->msync(addr));  // nothing is mapped any more
}

// A write after mmap grows size(); unmapping and synchronising must still cover only what was
// mapped, or they would reach the pages after the mapping.
TEST(AndroidFileTest, UnmapAndSyncCoverTheMappedLengthAfterAWriteGrewTheFile) {
    const long page = sysconf(_SC_PAGESIZE);
    kvtest::TempFile fixture(pattern(100));
    auto file = open_window(fixture, "u.bin", 0, 100);
    // A one-page hole just below a guard page: the kernel places the next one-page mapping in
    // the highest hole that fits, which is usually this one.
    auto* reserved = static_cast<char*>(
        ::mmap(nullptr, 2 * page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(reserved, MAP_FAILED);
    ::munmap(reserved, page);
    char* guard = reserved + page;
    auto* addr = static_cast<char*>(file->mmap());
    ASSERT_NE(addr, nullptr);
    if (addr + page != guard) {
        file->munmap(addr);
        ::munmap(guard, page);
        GTEST_SKIP() << "the mapping was not placed before the guard page";
    }
    ASSERT_TRUE(file->seek(0, IReadFile::kEnd));
    std::string more(3 * page, 'm');
    ASSERT_EQ(file->write(more.data(), more.size()), static_cast<int>(more.size()));
    ASSERT_GT(file->size(), 3u * page);

    EXPECT_TRUE(file->msync(addr));
    EXPECT_EQ(file->munmap(addr), 0);
    EXPECT_EQ(msync(guard, page, MS_ASYNC), 0) << "the page after the mapping was unmapped";
    ::munmap(guard, page);
}

}  // namespace
