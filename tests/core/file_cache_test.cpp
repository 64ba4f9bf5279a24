#include "core/file_cache.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/core_fakes/stub_storage.h"

namespace {

class FakeFile : public keyvane::IReadWriteFile {
public:
    explicit FakeFile(std::vector<std::string>* closed, std::string name)
        : closed_(closed), name_(std::move(name)) {}
    ~FakeFile() override { closed_->push_back(name_); }
    int get_platform_handle() const override { return -1; }
    int read(void*, unsigned int) override { return -1; }
    bool seek(int offset, SeekOrigin origin) override {
        if (origin == kBegin) position = offset;
        return true;
    }
    long tell() override { return position; }
    unsigned int size() override { return 100; }
    void* mmap() override { return nullptr; }
    int munmap(void*) override { return -1; }
    int write(const void*, unsigned int) override { return -1; }
    bool flush() override { return false; }
    void* mremap(void*, unsigned int) override { return nullptr; }
    bool msync(void*) override { return false; }

    long position = 0;

private:
    std::vector<std::string>* closed_;
    std::string name_;
};

class FakeStorage : public StubStorage {
public:
    keyvane::IFileBase* open_file(const std::string& name, int mode) override {
        opens.push_back(name);
        modes[name] = mode;
        if (refused.count(name) != 0) return nullptr;
        return new FakeFile(&closed, name);
    }
    void close_file(keyvane::IFileBase* file) override { delete file; }

    std::vector<std::string> opens;
    std::vector<std::string> closed;
    std::map<std::string, int> modes;
    std::map<std::string, bool> refused;
};

struct FileCacheTest : ::testing::Test {
    FileCacheTest() { cache.set_storage(&storage); }
    FakeStorage storage;
    FileCache cache;
};

TEST_F(FileCacheTest, SecondReleaseClosesOrKeeps) {
    for (bool keep : {false, true}) {
        const std::string path = keep ? "kept" : "plain";
        storage.closed.clear();
        cache.acquire(path, 1, keep);
        cache.acquire(path, 1, keep);
        ASSERT_NE(cache.open(path), nullptr);
        cache.release(path);
        EXPECT_TRUE(storage.closed.empty()) << path;
        cache.release(path);
        EXPECT_EQ(storage.closed.size(), keep ? 0u : 1u) << path;
    }
    EXPECT_EQ(cache.kept_count(), 1);
}

TEST_F(FileCacheTest, KeptFileIsReusedRewoundWithoutHostCall) {
    cache.acquire("s", 1, true);
    auto* file = static_cast<FakeFile*>(cache.open("s"));
    file->position = 42;
    cache.release("s");
    EXPECT_EQ(file->position, 0);
    EXPECT_EQ(cache.open("s"), nullptr) << "a kept entry needs a new acquire";
    cache.acquire("s", 3, false);
    EXPECT_EQ(cache.open("s"), file);
    EXPECT_EQ(storage.opens.size(), 1u);
    EXPECT_EQ(cache.kept_count(), 0);
}

TEST_F(FileCacheTest, OpenWithoutAcquireMakesNoHostCall) {
    EXPECT_EQ(cache.open("never"), nullptr);
    EXPECT_TRUE(storage.opens.empty());
}

TEST_F(FileCacheTest, RefusedOpenForgetsTheEntry) {
    storage.refused["missing"] = true;
    cache.acquire("missing", 1, true);
    EXPECT_EQ(cache.open("missing"), nullptr);
    EXPECT_EQ(cache.open("missing"), nullptr);
    EXPECT_EQ(storage.opens.size(), 1u);
    cache.release("missing");
    EXPECT_EQ(cache.kept_count(), 0);
}

TEST_F(FileCacheTest, LaterAcquireKeepsFirstModeAndFlag) {
    cache.acquire("d", 1, false);
    cache.acquire("d", 3, true);
    cache.open("d");
    EXPECT_EQ(storage.modes["d"], 1);
    cache.release("d");
    cache.release("d");
    EXPECT_EQ(storage.closed, std::vector<std::string>{"d"}) << "not keep-open: closed";
}

TEST_F(FileCacheTest, SixtyFourthKeptEntryPurgesAllKept) {
    cache.acquire("in-use", 1, true);
    cache.open("in-use");
    for (int i = 0; i < FileCache::kKeptLimit; ++i) {
        const std::string path = "k" + std::to_string(i);
        cache.acquire(path, 1, true);
        cache.open(path);
        cache.release(path);
        if (i < FileCache::kKeptLimit - 1) {
            EXPECT_EQ(cache.kept_count(), i + 1);
        }
    }
    EXPECT_EQ(cache.kept_count(), 0);
    EXPECT_EQ(storage.closed.size(), 64u);
    EXPECT_NE(cache.open("in-use"), nullptr) << "files in use survive the purge";
}

TEST_F(FileCacheTest, CloseAllClosesFilesInUseAndKept) {
    cache.acquire("a", 1, true);
    cache.open("a");
    cache.acquire("b", 1, true);
    cache.open("b");
    cache.release("b");
    cache.close_all();
    EXPECT_EQ(storage.closed.size(), 2u);
    EXPECT_EQ(cache.kept_count(), 0);
    EXPECT_EQ(cache.open("a"), nullptr);
}

}  // namespace
