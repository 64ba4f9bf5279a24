#include "script_storage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

namespace {

class TextFile : public keyvane::IReadFile {
public:
    TextFile(std::string text, bool short_reads) : text_(std::move(text)), short_(short_reads) {}
    int get_platform_handle() const override { return -1; }
    int read(void* buf, unsigned int n) override {
        if (short_) return -1;
        if (static_cast<size_t>(position_) + n > text_.size()) return -1;
        std::memcpy(buf, text_.data() + position_, n);
        position_ += n;
        return static_cast<int>(n);
    }
    bool seek(int offset, SeekOrigin origin) override {
        long base = origin == kBegin ? 0
                    : origin == kEnd ? static_cast<long>(text_.size())
                                     : position_;
        position_ = base + offset;
        return position_ >= 0 && position_ <= static_cast<long>(text_.size());
    }
    long tell() override { return position_; }
    unsigned int size() override { return static_cast<unsigned int>(text_.size()); }
    void* mmap() override { return nullptr; }
    int munmap(void*) override { return -1; }

private:
    std::string text_;
    bool short_;
    long position_ = 0;
};

bool read_sample(const std::string& name, std::string* out) {
    if (name.empty() || name.find('/') != std::string::npos) return false;
    std::ifstream in(std::string(KV_SCRIPT_SAMPLES_DIR) + "/" + name, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *out = bytes.str();
    return true;
}

}  // namespace

keyvane::IFileBase* ScriptStorage::open_file(const std::string& name, int mode) {
    ++opens_[name];
    std::string text;
    auto it = files_.find(name);
    if (it != files_.end()) {
        text = it->second;
    } else if (!read_sample(name, &text)) {
        return nullptr;
    }
    ++open_count_;
    return new TextFile(text, short_files_.count(name) != 0);
}

void ScriptStorage::close_file(keyvane::IFileBase* file) {
    if (file == nullptr) return;
    --open_count_;
    delete file;
}

int ScriptStorage::opens(const std::string& name) const {
    auto it = opens_.find(name);
    return it == opens_.end() ? 0 : it->second;
}

ScriptFixture::ScriptFixture() : L(luaL_newstate()) {
    cache.set_storage(&storage);
    luaL_openlibs(L);
}

ScriptFixture::~ScriptFixture() {
    lua_close(L);
    cache.close_all();
}

void ScriptFixture::run(const std::string& chunk) {
    ASSERT_EQ(luaL_loadstring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
}

int ScriptFixture::global_int(const char* name) {
    lua_getglobal(L, name);
    int value = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return value;
}
