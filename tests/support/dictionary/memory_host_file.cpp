/*
 * Simulates a host file over a vector, with reads, writes and the mapping sharing the bytes from
 * window_start_ on. Each counted call raises its counter before any check, so failed calls count
 * too. A write that grows the buffer or a successful mremap can move the window, after which
 * earlier pointers are stale.
 */
#include "support/dictionary/memory_host_file.h"

#include <algorithm>
#include <cstring>

namespace kvtest {

MemoryHostFile::MemoryHostFile(std::vector<uint8_t> bytes, int mode, size_t window_start)
    : bytes_(std::move(bytes)), window_start_(window_start), mode_(mode) {
    if (window_start_ > bytes_.size()) bytes_.resize(window_start_);
}

int MemoryHostFile::read(void* buf, unsigned int n) {
    ++reads;
    // Reads are all or nothing, and a refused one leaves the position unchanged.
    if (position_ < 0 || static_cast<size_t>(position_) + n > window_length()) return -1;
    std::memcpy(buf, window() + position_, n);
    position_ += n;
    return static_cast<int>(n);
}

bool MemoryHostFile::seek(int offset, SeekOrigin origin) {
    ++seeks;
    long from =
        origin == kBegin ? 0 : (origin == kEnd ? static_cast<long>(window_length()) : position_);
    position_ = from + offset;
    return position_ >= 0 && static_cast<size_t>(position_) <= window_length();
}

int MemoryHostFile::write(const void* buf, unsigned int n) {
    ++writes;
    if ((mode_ & 2) == 0 || position_ < 0) return -1;
    size_t end = static_cast<size_t>(position_) + n;
    // With window_start_ 100 and a 10-byte window, 4 bytes at position 8 grow the buffer to 112.
    if (end > window_length()) bytes_.resize(window_start_ + end);
    std::memcpy(window() + position_, buf, n);
    position_ += n;
    return static_cast<int>(n);
}

bool MemoryHostFile::flush() {
    ++flushes;
    return !fail_flush_;
}

void* MemoryHostFile::mremap(void* addr, unsigned int new_size) {
    ++mremaps;
    if (fail_mremap_ || addr != window()) return nullptr;
    // The new buffer is allocated while the old one is alive, so the address changes; added bytes
    // are zero.
    std::vector<uint8_t> moved(window_start_ + new_size, 0);
    std::memcpy(moved.data(), bytes_.data(), std::min(moved.size(), bytes_.size()));
    bytes_.swap(moved);
    return window();
}

bool MemoryHostFile::msync(void* addr) {
    ++msyncs;
    return !fail_msync_ && addr == window();
}

std::vector<uint8_t> MemoryHostFile::contents() const {
    return std::vector<uint8_t>(bytes_.begin() + static_cast<long>(window_start_), bytes_.end());
}

}  // namespace kvtest
