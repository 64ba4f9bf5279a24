// A host file held in memory: a window onto a byte buffer, read, written, positioned and mapped
// as the host's files are. Counts the host calls and can be told to fail flush, msync or mremap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interfaces/file.h"

namespace kvtest {

class MemoryHostFile : public keyvane::IReadWriteFile {
  public:
    // The window starts `window_start` bytes into `bytes` and runs to its end. Mode 1 is a
    // read-only file, 3 a read-write one.
    explicit MemoryHostFile(std::vector<uint8_t> bytes, int mode = 3, size_t window_start = 0);

    int get_open_mode() const override { return mode_; }
    int get_platform_handle() const override { return -1; }
    int read(void* buf, unsigned int n) override;
    bool seek(int offset, SeekOrigin origin) override;
    long tell() override { return position_; }
    unsigned int size() override { return static_cast<unsigned int>(window_length()); }
    void* mmap() override { return window(); }
    int munmap(void*) override { return 0; }
    int write(const void* buf, unsigned int n) override;
    bool flush() override;
    // Always moves the mapping, as a real remap may.
    void* mremap(void* addr, unsigned int new_size) override;
    bool msync(void* addr) override;

    // The window's bytes.
    std::vector<uint8_t> contents() const;
    uint8_t* window() { return bytes_.data() + window_start_; }

    void fail_flush(bool fail) { fail_flush_ = fail; }
    void fail_msync(bool fail) { fail_msync_ = fail; }
    void fail_mremap(bool fail) { fail_mremap_ = fail; }

    int reads = 0;
    int seeks = 0;
    int writes = 0;
    int flushes = 0;
    int msyncs = 0;
    int mremaps = 0;

  private:
    size_t window_length() const { return bytes_.size() - window_start_; }

    std::vector<uint8_t> bytes_;
    size_t window_start_;
    int mode_;
    long position_ = 0;
    bool fail_flush_ = false;
    bool fail_msync_ = false;
    bool fail_mremap_ = false;
};

}  // namespace kvtest
