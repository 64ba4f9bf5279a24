#include "bridge/adapters/android_file.h"

#include <android/log.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static const char kTag[] = "jni/AndoridFile";

static constexpr int kModeWrite = 2;
static constexpr unsigned int kHeaderLengthSize = 4;

static bool has_suffix(const std::string& name, const char* suffix) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, suffix) == 0;
}

static bool has_header_block(const std::string& name) {
    return has_suffix(name, ".kvc") || has_suffix(name, ".kvb");
}

// Reads all n bytes unless the file ends or fails first; the count read, or -1 on an error.
static long read_fully(int fd, void* buf, unsigned int n) {
    auto* out = static_cast<char*>(buf);
    unsigned int done = 0;
    while (done < n) {
        ssize_t r = ::read(fd, out + done, n - done);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        done += static_cast<unsigned int>(r);
    }
    return done;
}

namespace keyvane {

AndroidFile::AndroidFile(int fd, const char* name, long start, unsigned int length, int mode)
    : name_(name != nullptr ? name : ""), fd_(fd), start_(start), length_(length), mode_(mode) {
    if (has_header_block(name_)) valid_ = skip_header();
}

AndroidFile::~AndroidFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool AndroidFile::skip_header() {
    unsigned char raw[kHeaderLengthSize];
    if (read_fully(fd_, raw, sizeof raw) != static_cast<long>(sizeof raw)) return false;
    uint64_t header = uint64_t(raw[0]) | uint64_t(raw[1]) << 8 | uint64_t(raw[2]) << 16 |
                      uint64_t(raw[3]) << 24;
    uint64_t skipped = kHeaderLengthSize + header;
    if (skipped > length_) return false;
    // The window must lie inside the file too, or a mapping of it would fault past the end.
    struct stat st;
    if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<uint64_t>(start_) + length_ > static_cast<uint64_t>(st.st_size)) {
        return false;
    }
    start_ += static_cast<long>(skipped);
    length_ -= static_cast<unsigned int>(skipped);
    return lseek(fd_, start_, SEEK_SET) == start_;
}

int AndroidFile::read(void* buf, unsigned int n) {
    long r = read_fully(fd_, buf, n);
    return r == static_cast<long>(n) ? static_cast<int>(n) : -1;
}

int AndroidFile::write(const void* buf, unsigned int n) {
    const auto* in = static_cast<const char*>(buf);
    unsigned int done = 0;
    while (done < n) {
        ssize_t w = ::write(fd_, in + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) break;
        done += static_cast<unsigned int>(w);
    }
    if (done == 0 && n > 0) return -1;
    off_t end = lseek(fd_, 0, SEEK_CUR);
    if (end >= 0 && end - start_ > static_cast<off_t>(length_)) {
        length_ = static_cast<unsigned int>(end - start_);
    }
    return static_cast<int>(done);
}

bool AndroidFile::seek(int offset, SeekOrigin origin) {
    int whence;
    switch (origin) {
        case kEnd: whence = SEEK_END; break;
        case kBegin: whence = SEEK_SET; break;
        case kCurrent: whence = SEEK_CUR; break;
        default:
            __android_log_print(ANDROID_LOG_ERROR, kTag, "should not reached");
            return false;
    }
    if (start_ == 0) return lseek(fd_, offset, whence) >= 0;

    off_t p;
    if (whence == SEEK_SET) {
        p = lseek(fd_, start_ + offset, SEEK_SET);
    } else if (whence == SEEK_END) {
        p = lseek(fd_, start_ + static_cast<long>(length_) + offset, SEEK_SET);
    } else {
        p = lseek(fd_, offset, SEEK_CUR);
    }
    return p >= start_ && p < start_ + static_cast<long>(length_);
}

long AndroidFile::tell() {
    off_t p = lseek(fd_, 0, SEEK_CUR);
    return p < 0 ? -1 : p - start_;
}

bool AndroidFile::flush() { return fsync(fd_) == 0; }

void* AndroidFile::mmap() {
    int protection = PROT_READ | ((mode_ & kModeWrite) ? PROT_WRITE : 0);
    long page = sysconf(_SC_PAGESIZE);
    slack_ = static_cast<unsigned int>(start_ % page);
    size_t mapped = static_cast<size_t>(length_) + slack_;
    void* base = ::mmap(nullptr, mapped, protection, MAP_SHARED, fd_, start_ - slack_);
    if (base == MAP_FAILED) return nullptr;
    mapped_length_ = mapped;
    return static_cast<char*>(base) + slack_;
}

int AndroidFile::munmap(void* addr) {
    if (addr == nullptr || mapped_length_ == 0) return -1;
    int result = ::munmap(static_cast<char*>(addr) - slack_, mapped_length_);
    if (result == 0) mapped_length_ = 0;
    return result;
}

void* AndroidFile::mremap(void* addr, unsigned int new_size) {
    if (addr == nullptr || mapped_length_ == 0 || new_size == 0) return nullptr;
    if (new_size > length_) {
        // One zero byte at the new last position makes the file (and the window) that long.
        const char zero = 0;
        off_t last = start_ + static_cast<long>(new_size) - 1;
        if (lseek(fd_, last, SEEK_SET) != last || write(&zero, 1) != 1) return nullptr;
    }
    size_t mapped = static_cast<size_t>(new_size) + slack_;
    void* base =
        ::mremap(static_cast<char*>(addr) - slack_, mapped_length_, mapped, MREMAP_MAYMOVE);
    if (base == MAP_FAILED) return nullptr;
    mapped_length_ = mapped;
    return static_cast<char*>(base) + slack_;
}

bool AndroidFile::msync(void* addr) {
    if (addr == nullptr || mapped_length_ == 0) return false;
    return ::msync(static_cast<char*>(addr) - slack_, mapped_length_, MS_SYNC | MS_INVALIDATE) ==
           0;
}

}  // namespace keyvane
