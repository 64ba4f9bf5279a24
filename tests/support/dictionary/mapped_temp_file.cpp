/*
 * Backs the engine's file interface with a real temporary file, using one descriptor for reads,
 * writes, mapping and resizing. length_ tracks the file's size without asking the system, while
 * mapped_length_ tracks the mapping's, and the two can differ after a write or a shrinking remap.
 * The calls that take an address accept only the current mapping_, so callers must use the pointer
 * the last mmap or mremap returned.
 */
#include "support/dictionary/mapped_temp_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace kvtest {

MappedTempFile::MappedTempFile(const std::vector<uint8_t>& bytes) {
    char name[] = "/tmp/kv_mapped_XXXXXX";
    fd_ = mkstemp(name);
    if (fd_ < 0) return;
    path_ = name;
    // On a short write path_ stays set while fd_ becomes -1, so valid() is false yet the
    // destructor still unlinks the file.
    if (!bytes.empty() &&
        ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    length_ = static_cast<unsigned int>(bytes.size());
    lseek(fd_, 0, SEEK_SET);
}

MappedTempFile::~MappedTempFile() {
    if (mapping_ != nullptr) ::munmap(mapping_, mapped_length_);
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
}

std::vector<uint8_t> MappedTempFile::on_disk() const {
    std::vector<uint8_t> bytes;
    int fd = open(path_.c_str(), O_RDONLY);
    if (fd < 0) return bytes;
    uint8_t chunk[4096];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof(chunk))) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    ::close(fd);
    return bytes;
}

int MappedTempFile::read(void* buf, unsigned int n) {
    // A short read counts as failure: asking for 8 bytes with 5 left returns -1.
    return ::read(fd_, buf, n) == static_cast<ssize_t>(n) ? static_cast<int>(n) : -1;
}

bool MappedTempFile::seek(int offset, SeekOrigin origin) {
    int whence = origin == kBegin ? SEEK_SET : (origin == kEnd ? SEEK_END : SEEK_CUR);
    off_t p = lseek(fd_, offset, whence);
    return p >= 0 && p <= static_cast<off_t>(length_);
}

long MappedTempFile::tell() {
    return lseek(fd_, 0, SEEK_CUR);
}

void* MappedTempFile::mmap() {
    // A second call returns the existing mapping, and an empty file gives null because the system
    // rejects a zero-length mapping.
    if (mapping_ != nullptr || length_ == 0) return mapping_;
    void* base = ::mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (base == MAP_FAILED) return nullptr;
    mapping_ = base;
    mapped_length_ = length_;
    return mapping_;
}

int MappedTempFile::munmap(void* addr) {
    if (addr == nullptr || addr != mapping_) return -1;
    int result = ::munmap(mapping_, mapped_length_);
    mapping_ = nullptr;
    mapped_length_ = 0;
    return result;
}

int MappedTempFile::write(const void* buf, unsigned int n) {
    ssize_t w = ::write(fd_, buf, n);
    if (w < 0) return -1;
    off_t end = lseek(fd_, 0, SEEK_CUR);
    // Overwriting keeps the length; writing 4 bytes at offset 8 of a 10-byte file raises it to 12.
    if (end > static_cast<off_t>(length_)) length_ = static_cast<unsigned int>(end);
    return static_cast<int>(w);
}

bool MappedTempFile::flush() {
    return fsync(fd_) == 0;
}

void* MappedTempFile::mremap(void* addr, unsigned int new_size) {
    if (addr == nullptr || addr != mapping_ || new_size == 0) return nullptr;
    // The file must grow before the mapping, since touching mapped pages beyond the file's end
    // raises SIGBUS. Shrinking leaves the file's length alone.
    if (new_size > length_) {
        if (ftruncate(fd_, new_size) != 0) return nullptr;
        length_ = new_size;
    }
    void* base = ::mremap(mapping_, mapped_length_, new_size, MREMAP_MAYMOVE);
    if (base == MAP_FAILED) return nullptr;
    mapping_ = base;
    mapped_length_ = new_size;
    return mapping_;
}

bool MappedTempFile::msync(void* addr) {
    if (addr == nullptr || addr != mapping_) return false;
    return ::msync(mapping_, mapped_length_, MS_SYNC) == 0;
}

}  // namespace kvtest
