// A readable host file over bytes in memory, never mapped. A failing file refuses every read, as
// a file cut short under the reader does.
#pragma once

#include <cstring>
#include <string>
#include <utility>

#include "interfaces/file.h"

class MemoryReadFile : public keyvane::IReadFile {
public:
    explicit MemoryReadFile(std::string bytes, bool failing_reads = false)
        : bytes_(std::move(bytes)), failing_(failing_reads) {}

    int get_platform_handle() const override { return -1; }
    int read(void* buf, unsigned int n) override {
        if (failing_ || position_ < 0 || n > length() - position_) return -1;
        std::memcpy(buf, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<int>(n);
    }
    bool seek(int offset, SeekOrigin origin) override {
        const long base = origin == kBegin ? 0 : origin == kEnd ? length() : position_;
        position_ = base + offset;
        return position_ >= 0 && position_ <= length();
    }
    long tell() override { return position_; }
    unsigned int size() override { return static_cast<unsigned int>(bytes_.size()); }
    void* mmap() override { return nullptr; }
    int munmap(void*) override { return -1; }

private:
    long length() const { return static_cast<long>(bytes_.size()); }

    std::string bytes_;
    bool failing_;
    long position_ = 0;
};

// A readable file whose size() answers claimed whatever it holds, as a host reporting a length of
// -1 does.
class ClaimingReadFile : public MemoryReadFile {
public:
    ClaimingReadFile(std::string bytes, unsigned int claimed)
        : MemoryReadFile(std::move(bytes)), claimed_(claimed) {}
    unsigned int size() override { return claimed_; }

private:
    unsigned int claimed_;
};
