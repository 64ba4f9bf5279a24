// A file the host handed over: a window (start, length) onto a descriptor of the engine's own,
// read and written at the descriptor's position or mapped into memory. Data files (".kvc",
// ".kvb") begin with a length-prefixed header block that the window leaves out.
#pragma once

#include <string>

#include "interfaces/file.h"

namespace keyvane {

class AndroidFile : public IReadWriteFile {
public:
    // Takes ownership of fd, which is positioned at start.
    AndroidFile(int fd, const char* name, long start, unsigned int length, int mode);
    ~AndroidFile() override;
    AndroidFile(const AndroidFile&) = delete;
    AndroidFile& operator=(const AndroidFile&) = delete;

    // False when a data file's header block does not fit in its window, or the window not in
    // the file: such a file must not be used.
    bool valid() const { return valid_; }
    const std::string& get_filename() const { return name_; }

    int get_open_mode() const override { return mode_; }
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
    bool skip_header();

    std::string name_;
    int fd_;
    long start_;
    unsigned int slack_ = 0;  // window start above the page boundary of the mapping
    unsigned int length_;
    int mode_;
    // Bytes mapped from the page boundary; the window may grow by writes after mapping.
    size_t mapped_length_ = 0;
    bool valid_ = true;
};

}  // namespace keyvane
