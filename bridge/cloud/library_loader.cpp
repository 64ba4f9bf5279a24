#include "bridge/cloud/library_loader.h"

#include <android/log.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

static const char kTag[] = "jni/CloudEngine";
// A recognition library is a few megabytes; anything far larger is not one.
static constexpr off_t kMaxLibraryBytes = 256 * 1024 * 1024;
static constexpr size_t kChunkBytes = 64 * 1024;

static bool parse_digest(const std::string& hex, unsigned char out[32]) {
    if (hex.size() != 64) return false;
    for (size_t i = 0; i < 32; ++i) {
        unsigned value = 0;
        for (size_t j = 0; j < 2; ++j) {
            char c = hex[2 * i + j];
            unsigned digit;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                return false;
            }
            value = value * 16 + digit;
        }
        out[i] = static_cast<unsigned char>(value);
    }
    return true;
}

static bool write_all(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies source into copy while hashing it; answers whether the whole file went through.
static bool copy_and_hash(int source, int copy, unsigned char out_digest[32]) {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (ctx == nullptr) return false;
    bool ok = EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1;
    static thread_local unsigned char buffer[kChunkBytes];
    while (ok) {
        ssize_t n = read(source, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = EVP_DigestUpdate(ctx, buffer, static_cast<size_t>(n)) == 1 &&
             write_all(copy, buffer, static_cast<size_t>(n));
    }
    unsigned int length = 0;
    ok = ok && EVP_DigestFinal_ex(ctx, out_digest, &length) == 1 && length == 32;
    EVP_MD_CTX_free(ctx);
    return ok;
}

int loader_verified_copy(const std::string& path, const std::string& expected_hex) {
    unsigned char expected[32];
    if (!parse_digest(expected_hex, expected)) {
        __android_log_print(ANDROID_LOG_DEBUG, kTag, "no digest configured for %s", path.c_str());
        return -1;
    }
    int source = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) {
        __android_log_print(ANDROID_LOG_DEBUG, kTag, "cannot open %s", path.c_str());
        return -1;
    }
    struct stat info;
    if (fstat(source, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        info.st_size > kMaxLibraryBytes) {
        __android_log_print(ANDROID_LOG_DEBUG, kTag, "%s is not a library file", path.c_str());
        close(source);
        return -1;
    }
    int copy = memfd_create("cloudwrite", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (copy < 0) {
        close(source);
        return -1;
    }
    unsigned char actual[32];
    bool ok = copy_and_hash(source, copy, actual);
    close(source);
    if (ok && CRYPTO_memcmp(actual, expected, sizeof actual) != 0) {
        __android_log_print(ANDROID_LOG_DEBUG, kTag, "%s fails verification", path.c_str());
        ok = false;
    }
    ok = ok &&
         fcntl(copy, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) == 0;
    if (!ok) {
        close(copy);
        return -1;
    }
    return copy;
}

void* loader_open_copy(int fd) {
    if (fd < 0) return nullptr;
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    // The loader matches names before files: a library still loaded under this name would be
    // handed back in place of the copy.
    if (void* stale = dlopen(path, RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(stale);
        __android_log_print(ANDROID_LOG_DEBUG, kTag, "library name %s already taken", path);
        return nullptr;
    }
    void* handle = dlopen(path, RTLD_NOW);
    if (handle == nullptr) {
        const char* error = dlerror();
        __android_log_print(ANDROID_LOG_DEBUG, kTag, "dlopen failed: %s", error ? error : "?");
    }
    return handle;
}
