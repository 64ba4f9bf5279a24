#include "bridge/adapters/storage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "bridge/adapters/android_file.h"
#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"
#include "support/temp_file.h"

using kvtest::call_count;
using kvtest::call_void;
using kvtest::java_string;
using kvtest::jni_env;
using kvtest::recorded_calls;

namespace {

// A host Storage that closes the descriptors it handed out when the test ends.
class HostStorage {
public:
    HostStorage() : object_(kvtest::new_object("com/quenlo/inkwarden5/engine/Storage")) {}
    ~HostStorage() { call_void(object_, "closeAll", "()V"); }

    jobject get() const { return object_; }

    void serve(const std::string& name, const std::string& path, long offset, long length) {
        call_void(object_, "serve", "(Ljava/lang/String;Ljava/lang/String;JJ)V",
                  java_string(name), java_string(path), static_cast<jlong>(offset),
                  static_cast<jlong>(length));
    }
    void add_stream(const std::string& name, const std::string& bytes) {
        call_void(object_, "addStream", "(Ljava/lang/String;[B)V", java_string(name),
                  kvtest::java_bytes(bytes));
    }

private:
    jobject object_;
};

std::string header_block(uint32_t length) {
    std::string block(4, '\0');
    for (int i = 0; i < 4; ++i) block[i] = static_cast<char>(length >> (8 * i));
    return block + std::string(length, 'h');
}

using FilePtr = std::unique_ptr<keyvane::IFileBase>;

keyvane::AndroidFile* as_android_file(const FilePtr& file) {
    return static_cast<keyvane::AndroidFile*>(file.get());
}

TEST(StorageTest, ADataFileOpensAsTheWindowAfterItsHeader) {
    const std::string payload = "dictionary image bytes";
    kvtest::TempFile fixture(std::string(100, '-') + header_block(12) + payload);
    HostStorage host;
    const long length = 16 + static_cast<long>(payload.size());
    host.serve("a.kvc", fixture.path(), 100, length);
    Storage storage(jni_env(), host.get());

    FilePtr file(storage.open_file("a.kvc", 1));
    ASSERT_NE(file, nullptr);
    keyvane::AndroidFile* android_file = as_android_file(file);
    EXPECT_EQ(android_file->size(), static_cast<unsigned int>(length - 16));
    EXPECT_EQ(android_file->tell(), 0);
    EXPECT_EQ(lseek(android_file->get_platform_handle(), 0, SEEK_CUR), 116);
    EXPECT_EQ(android_file->get_open_mode(), 1);
    EXPECT_EQ(android_file->get_filename(), "a.kvc");
    std::string read(payload.size(), '\0');
    ASSERT_EQ(android_file->read(&read[0], read.size()), static_cast<int>(read.size()));
    EXPECT_EQ(read, payload);

    EXPECT_EQ(recorded_calls(host.get()),
              (std::vector<std::string>{"openFile(a.kvc, 1)", "fileOpened(a.kvc)"}));
    storage.close_file(file.release());
    EXPECT_EQ(call_count(host.get(), "closeFile"), 0);  // the host is told of openings only
}

// The window of a file the host serves at an offset: origins 0 current, 1 end, 2 start.
TEST(StorageTest, SeeksOnAServedFileStayInItsWindow) {
    kvtest::TempFile fixture(std::string(300, 's'));
    HostStorage host;
    host.serve("w.bin", fixture.path(), 100, 50);
    Storage storage(jni_env(), host.get());
    FilePtr file(storage.open_file("w.bin", 1));
    ASSERT_NE(file, nullptr);
    auto* window = as_android_file(file);
    struct Row {
        int offset;
        int origin;
        bool answer;
        long tell;
    };
    const Row rows[] = {
        {0, 2, true, 0}, {49, 2, true, 49}, {0, 1, false, 50}, {-1, 0, true, 49}, {-1, 1, true, 49},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(window->seek(row.offset, static_cast<keyvane::IReadFile::SeekOrigin>(row.origin)),
                  row.answer)
            << row.offset << ", " << row.origin;
        EXPECT_EQ(window->tell(), row.tell) << row.offset << ", " << row.origin;
    }
}

TEST(StorageTest, TheOwnDescriptorIsIndependentOfTheHosts) {
    kvtest::TempFile fixture(std::string(64, 'a'));
    HostStorage host;
    host.serve("plain.dat", fixture.path(), 10, 20);
    Storage storage(jni_env(), host.get());

    FilePtr file(storage.open_file("plain.dat", 3));
    ASSERT_NE(file, nullptr);
    int fd = file->get_platform_handle();
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_RDWR);
    auto* window = as_android_file(file);
    ASSERT_TRUE(window->seek(5, keyvane::IReadFile::kBegin));
    EXPECT_EQ(window->write("XY", 2), 2);
    EXPECT_EQ(fixture.read().substr(15, 2), "XY");
}

TEST(StorageTest, ACraftedHeaderIsRefusedAndTheHostIsNotTold) {
    struct Row {
        const char* what;
        std::string contents;
        long length;
    };
    const Row rows[] = {
        {"header length past the window", header_block(40) + "tail", 30},
        {"header length past the file", std::string("\x00\x10\x00\x00", 4) + "abc", 5000},
        {"file shorter than the length field", std::string("\x02", 1), 1},
    };
    for (const Row& row : rows) {
        kvtest::TempFile fixture(row.contents);
        HostStorage host;
        host.serve("bad.kvb", fixture.path(), 0, row.length);
        Storage storage(jni_env(), host.get());
        EXPECT_EQ(storage.open_file("bad.kvb", 1), nullptr) << row.what;
        EXPECT_EQ(call_count(host.get(), "fileOpened"), 0) << row.what;
    }
}

TEST(StorageTest, OpenFailsWithoutAFileOrADescriptor) {
    kvtest::TempFile fixture("data");
    HostStorage host;
    host.serve("known.dat", fixture.path(), 0, 4);
    Storage storage(jni_env(), host.get());
    EXPECT_EQ(storage.open_file("unknown.dat", 1), nullptr);

    call_void(host.get(), "giveNullDescriptor", "()V");
    EXPECT_EQ(storage.open_file("known.dat", 1), nullptr);
    EXPECT_EQ(call_count(host.get(), "fileOpened"), 0);
}

TEST(StorageTest, NamedFilesOpenWithModeSeven) {
    kvtest::TempFile fixture("");
    HostStorage host;
    host.serve("shortcut.lst", fixture.path(), 0, 0);
    host.serve("language.ckr", fixture.path(), 0, 0);
    Storage storage(jni_env(), host.get());

    EXPECT_EQ(storage.get_recorder_file(), nullptr);
    FilePtr shortcut(storage.get_shortcut_file());
    FilePtr checker(storage.get_checker_file());
    ASSERT_NE(shortcut, nullptr);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(shortcut->get_open_mode(), 7);
    storage.remove_checker_file();
    EXPECT_EQ(recorded_calls(host.get()),
              (std::vector<std::string>{"openFile(shortcut.lst, 7)", "fileOpened(shortcut.lst)",
                                        "openFile(language.ckr, 7)", "fileOpened(language.ckr)",
                                        "removeCheckerFile()"}));
}

TEST(StorageTest, AFileFromThreeStreamsIsTheirConcatenationAndStaysCached) {
    HostStorage host;
    std::string big(9000, 'b');  // more than one read chunk
    host.add_stream("config", "first|");
    host.add_stream("config", big);
    host.add_stream("config", "|last");
    Storage storage(jni_env(), host.get());

    char* data = nullptr;
    ASSERT_EQ(storage.load_file("config", &data), static_cast<int>(6 + big.size() + 5));
    EXPECT_EQ(std::string(data, 6 + big.size() + 5), "first|" + big + "|last");
    std::vector<std::string> calls = recorded_calls(host.get());
    for (const char* stream : {"close(config#0)", "close(config#1)", "close(config#2)"}) {
        EXPECT_EQ(std::count(calls.begin(), calls.end(), stream), 1) << stream;
    }

    kvtest::clear_calls(host.get());
    char* again = nullptr;
    EXPECT_EQ(storage.load_file("config", &again), static_cast<int>(6 + big.size() + 5));
    EXPECT_EQ(again, data);
    EXPECT_TRUE(recorded_calls(host.get()).empty());

    storage.release_file("config");
    EXPECT_EQ(storage.load_file("config", &again), static_cast<int>(6 + big.size() + 5));
    EXPECT_EQ(call_count(host.get(), "loadFile"), 1);
}

TEST(StorageTest, AReleasedPinyinNameKeepsItsBuffer) {
    HostStorage host;
    host.add_stream("data/pinyin_rules", "rules");
    Storage storage(jni_env(), host.get());
    char* data = nullptr;
    ASSERT_EQ(storage.load_file("data/pinyin_rules", &data), 5);
    storage.release_file("data/pinyin_rules");
    char* again = nullptr;
    EXPECT_EQ(storage.load_file("data/pinyin_rules", &again), 5);
    EXPECT_EQ(again, data);
    EXPECT_EQ(std::string(again, 5), "rules");
    EXPECT_EQ(call_count(host.get(), "loadFile"), 1);
    storage.release_file("never loaded");
}

TEST(StorageTest, LoadFailsWithoutStreamsAndAnEmptyListIsAnEmptyFile) {
    HostStorage host;
    call_void(host.get(), "serveNoStreams", "(Ljava/lang/String;)V", java_string("empty"));
    Storage storage(jni_env(), host.get());
    char* data = nullptr;
    EXPECT_EQ(storage.load_file("missing", &data), -1);
    EXPECT_EQ(storage.load_file("missing", &data), -1);
    EXPECT_EQ(call_count(host.get(), "loadFile"), 2);  // a failure is not cached
    EXPECT_EQ(storage.load_file("empty", &data), 0);
    EXPECT_NE(data, nullptr);
}

TEST(StorageTest, AStreamThatThrowsFailsTheLoadAndEveryStreamIsClosed) {
    HostStorage host;
    host.add_stream("broken", "one");
    host.add_stream("broken", "two");
    kvtest::throw_on(host.get(), "read");
    Storage storage(jni_env(), host.get());
    char* data = nullptr;
    EXPECT_EQ(storage.load_file("broken", &data), -1);
    EXPECT_EQ(call_count(host.get(), "close"), 2);
}

TEST(StorageTest, InstalledLanguageIdsAreWrittenOnlyWhenTheyFit) {
    HostStorage host;
    call_void(host.get(), "setInstalledLanguageIds", "([Ljava/lang/String;)V",
              kvtest::java_strings({"en_US", "zh_CN", "ko"}));
    Storage storage(jni_env(), host.get());

    std::string ids[3];
    EXPECT_EQ(storage.get_installed_language_ids(ids, 0), 3);
    EXPECT_EQ(storage.get_installed_language_ids(ids, 2), 3);
    EXPECT_TRUE(ids[0].empty());
    EXPECT_EQ(storage.get_installed_language_ids(ids, 3), 3);
    EXPECT_EQ(ids[0], "en_US");
    EXPECT_EQ(ids[1], "zh_CN");
    EXPECT_EQ(ids[2], "ko");

    call_void(host.get(), "setInstalledLanguageIds", "([Ljava/lang/String;)V",
              static_cast<jobject>(nullptr));
    EXPECT_EQ(storage.get_installed_language_ids(ids, 3), 0);
}

TEST(StorageTest, DupFdReopensThroughTheAbsoluteDescriptorPath) {
    kvtest::TempFile fixture("0123456789");
    int fd = open(fixture.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(lseek(fd, 4, SEEK_SET), 4);
    // The working directory must not matter.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir("/tmp"), 0);
    int own = Storage::dup_fd(fd, O_RDONLY);
    ASSERT_EQ(chdir(cwd), 0);
    ASSERT_GT(own, 0);
    EXPECT_EQ(lseek(own, 0, SEEK_CUR), 0);  // its own position
    EXPECT_TRUE(fcntl(own, F_GETFD) & FD_CLOEXEC);
    char c;
    ASSERT_EQ(read(own, &c, 1), 1);
    EXPECT_EQ(c, '0');
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR), 4);
    close(own);
    close(fd);
    EXPECT_EQ(Storage::dup_fd(fd, O_RDONLY), -1);
}

}  // namespace
