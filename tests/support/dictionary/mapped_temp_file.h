// A host file on disk, mapped into memory: a temporary file that is mapped, grown through
// mremap and synchronised through msync with the system's calls. Removed on destruction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/interfaces/file.h"

namespace kvtest {

class MappedTempFile : public keyvane::IReadWriteFile {
  public:
    explicit MappedTempFile(const std::vector<uint8_t>& bytes);
    ~MappedTempFile() override;
    MappedTempFile(const MappedTempFile&) = delete;
    MappedTempFile& operator=(const MappedTempFile&) = delete;

    bool valid() const { return fd_ >= 0; }
    // The file's bytes as read back from disk.
    std::vector<uint8_t> on_disk() const;

    int get_open_mode() const override { return 3; }
    int get_platform_handle() const override { return fd_; }
    int read(void* buf, unsigned int n) override;
    bool seek(int offset, SeekOrigin origin) override;
    long tell() override;
    unsigned int size() override { return length_; }
    void* mmap() override;
    int munmap(void* addr) override;
    int write(const void* buf, unsigned int n) override;
    bool flush() override;
    void* mremap(void* addr, unsigned int new_size) override;
    bool msync(void* addr) override;

  private:
    std::string path_;
    int fd_ = -1;
    unsigned int length_ = 0;
    void* mapping_ = nullptr;
    size_t mapped_length_ = 0;
};

}  // namespace kvtest
