/*
 * Builds a fresh directory of library copies and computes file digests, for tests that need both
 * the files and their hashes.
 */
#include "support/cloudwrite/stand_in_files.h"

#include <openssl/evp.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace kvtest {

fs::path make_stand_in_files_dir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / name;
    // Whatever an earlier run left must go first: copy_file without an overwrite option throws
    // when its target exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* library : {"libcloudwrite_oem.so", "libcurl_oem.so"}) {
        fs::copy_file(fs::path(KV_TEST_CLOUDWRITE_DIR) / library, dir / library);
    }
    return dir;
}

std::string sha256_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        // Two digits and a terminator fill pair; byte 0x0a gives "0a".
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

}  // namespace kvtest
