#include "core/user_data/length_prefixed_string.h"

#include <cstdint>
#include <vector>

#include "interfaces/file.h"

static bool read_count(keyvane::IReadFile* file, uint32_t* out_count) {
    uint8_t bytes[4];
    if (file == nullptr || file->read(bytes, sizeof bytes) != static_cast<int>(sizeof bytes)) {
        return false;
    }
    *out_count = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

static bool write_bytes(keyvane::IReadWriteFile* file, const void* data, unsigned int size) {
    if (size == 0) return true;
    return file->write(data, size) == static_cast<int>(size);
}

static bool write_count(keyvane::IReadWriteFile* file, uint32_t count) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                              static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
    return write_bytes(file, bytes, sizeof bytes);
}

bool read_u16string(keyvane::IReadFile* file, u16string& s) {
    uint32_t count = 0;
    if (!read_count(file, &count) || count > kMaxStoredStringLength) return false;
    uint8_t bytes[kMaxStoredStringLength * 2];
    if (count > 0 && file->read(bytes, count * 2) != static_cast<int>(count * 2)) return false;
    s.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        s[i] = static_cast<unsigned short>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    return true;
}

bool write_u16string_to_file(keyvane::IReadWriteFile* file, const u16string& s) {
    if (file == nullptr) return false;
    std::vector<uint8_t> bytes(s.size() * 2);
    for (size_t i = 0; i < s.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(s[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(s[i] >> 8);
    }
    const bool counted = write_count(file, static_cast<uint32_t>(s.size()));
    return write_bytes(file, bytes.data(), static_cast<unsigned int>(bytes.size())) && counted;
}

bool read_string(keyvane::IReadFile* file, std::string& s) {
    uint32_t count = 0;
    if (!read_count(file, &count) || count > kMaxStoredStringLength) return false;
    char bytes[kMaxStoredStringLength];
    if (count > 0 && file->read(bytes, count) != static_cast<int>(count)) return false;
    s.assign(bytes, count);
    return true;
}

bool write_string_to_file(keyvane::IReadWriteFile* file, const std::string& s) {
    if (file == nullptr) return false;
    const bool counted = write_count(file, static_cast<uint32_t>(s.size()));
    return write_bytes(file, s.data(), static_cast<unsigned int>(s.size())) && counted;
}
