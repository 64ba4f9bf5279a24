#include "core/dictionary/image_recovery.h"

#include <cstring>
#include <vector>

#include "interfaces/file.h"
#include "interfaces/storage.h"

namespace image_recovery {
namespace {

// Header of a recovery copy, all fields u32 little-endian:
// magic, state, image size, checksum of the image bytes; the image follows.
constexpr uint32_t kMagic = 0x5643524B;  // "KRCV"
constexpr uint32_t kStatePending = 1;    // the image in place may be half written
constexpr uint32_t kStateApplied = 2;    // the image in place is this copy
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kStateOffset = 4;
// Mode of the named files of the storage: read, write, create.
constexpr int kCopyMode = 7;
constexpr int kReadMode = 1;

void put_u32(uint8_t* out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_u32(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

bool write_at(keyvane::IReadWriteFile* file, uint32_t offset, const uint8_t* data, uint32_t size) {
    if (!file->seek(static_cast<int>(offset), keyvane::IReadFile::kBegin) && offset != 0 &&
        offset != file->size()) {
        return false;
    }
    return size == 0 || file->write(data, size) == static_cast<int>(size);
}

bool read_at(keyvane::IReadFile* file, uint32_t offset, uint8_t* out, uint32_t size) {
    if (size == 0) return true;
    if (offset + static_cast<uint64_t>(size) > file->size()) return false;
    if (!file->seek(static_cast<int>(offset), keyvane::IReadFile::kBegin)) return false;
    return file->read(out, size) == static_cast<int>(size);
}

struct Copy {
    uint32_t state = 0;
    std::vector<uint8_t> image;
};

// The copy in file when it is whole and matches its checksum.
bool read_copy(keyvane::IReadFile* file, Copy* out, bool with_image) {
    uint8_t header[kHeaderSize];
    if (!read_at(file, 0, header, kHeaderSize) || get_u32(header) != kMagic) return false;
    const uint32_t size = get_u32(header + 8);
    if (kHeaderSize + static_cast<uint64_t>(size) > file->size()) return false;
    out->state = get_u32(header + 4);
    if (!with_image) return true;
    out->image.resize(size);
    if (!read_at(file, kHeaderSize, out->image.data(), size)) return false;
    return checksum(out->image.data(), size) == get_u32(header + 12);
}

}  // namespace

uint32_t checksum(const uint8_t* data, uint32_t size) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (uint32_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 16777619u;
    }
    return hash;
}

std::string copy_name(const std::string& image_name) {
    return image_name + ".bak";
}

bool write_back(keyvane::IStorage* storage, const std::string& image_name,
                keyvane::IReadWriteFile* file, const uint8_t* data, uint32_t size) {
    if (file == nullptr || data == nullptr) return false;
    // Without a place for a copy (no storage, or one that refuses the name) the image is
    // written in place as it is: losing what was learned would be worse.
    keyvane::IFileBase* opened =
        storage != nullptr ? storage->open_file(copy_name(image_name), kCopyMode) : nullptr;
    auto* copy = (opened != nullptr && (opened->get_open_mode() & 2) != 0)
                     ? static_cast<keyvane::IReadWriteFile*>(opened)
                     : nullptr;
    bool ok = true;
    if (copy != nullptr) {
        uint8_t header[kHeaderSize];
        put_u32(header, kMagic);
        put_u32(header + 4, kStatePending);
        put_u32(header + 8, size);
        put_u32(header + 12, checksum(data, size));
        std::vector<uint8_t> whole(header, header + kHeaderSize);
        whole.insert(whole.end(), data, data + size);
        Copy check;
        ok = write_at(copy, 0, whole.data(), static_cast<uint32_t>(whole.size())) &&
             copy->flush() && read_copy(copy, &check, true) && check.image.size() == size &&
             std::memcmp(check.image.data(), data, size) == 0;
    }
    // A copy that is not known good must not be followed by a write over the image.
    if (ok) ok = write_at(file, 0, data, size) && file->flush();
    if (ok && copy != nullptr) {
        uint8_t state[4];
        put_u32(state, kStateApplied);
        ok = write_at(copy, kStateOffset, state, 4) && copy->flush();
    }
    if (opened != nullptr) storage->close_file(opened);
    return ok;
}

bool restore(keyvane::IStorage* storage, const std::string& image_name,
             keyvane::IReadWriteFile* file) {
    if (storage == nullptr || file == nullptr) return true;
    keyvane::IFileBase* opened = storage->open_file(copy_name(image_name), kReadMode);
    if (opened == nullptr) return true;
    // Every file the host storage hands out is readable.
    auto* copy_file = static_cast<keyvane::IReadFile*>(opened);
    Copy copy;
    bool ok = true;
    if (read_copy(copy_file, &copy, false) && copy.state == kStatePending &&
        read_copy(copy_file, &copy, true)) {
        ok = write_at(file, 0, copy.image.data(), static_cast<uint32_t>(copy.image.size())) &&
             file->flush();
    }
    storage->close_file(opened);
    // Whatever happened, the image is read from its start.
    file->seek(0, keyvane::IReadFile::kBegin);
    return ok;
}

}  // namespace image_recovery
