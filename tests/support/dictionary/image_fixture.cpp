/*
 * Builds dictionary images as byte vectors and wraps files or buffers in records for the
 * dictionary code. Headers go through raw_header for their fixed size, and image_bytes puts the
 * data behind them. The records only point at their file or bytes, which must outlive them.
 */
#include "support/dictionary/image_fixture.h"

#include <cstring>

#include "interfaces/file.h"
#include "dictionary/nerith_memory.h"

namespace kvtest {

std::vector<uint8_t> raw_header(const std::string& text) {
    std::vector<uint8_t> header(VQ_IMAGE_HEADER_SIZE, 0);
    // A text that fills the header leaves no zero byte at its end.
    std::memcpy(header.data(), text.data(), std::min(text.size(), header.size()));
    return header;
}

std::vector<uint8_t> image_header(const std::string& short_name, const std::string& struct_version,
                                  const std::string& data_version) {
    return raw_header(short_name + " s=" + struct_version + " d=" + data_version);
}

std::vector<uint8_t> image_bytes(const std::vector<uint8_t>& header,
                                 const std::vector<uint8_t>& data) {
    std::vector<uint8_t> image = header;
    image.insert(image.end(), data.begin(), data.end());
    return image;
}

std::vector<uint8_t> patterned_bytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = pattern_byte(i);
    return bytes;
}

dictionary_file stream_record(keyvane::IReadFile* file, uint32_t role) {
    dictionary_file record = {};
    record.storage_kind = VQ_STORAGE_STREAM;
    record.role = role;
    // Asked once, so a file that grows later keeps the old size in its record.
    record.size = file->size();
    record.data.file = file;
    return record;
}

dictionary_file memory_record(uint8_t* bytes, uint32_t size, uint32_t memory_kind, uint32_t role,
                              keyvane::IReadWriteFile* mapping) {
    dictionary_file record = {};
    record.storage_kind = VQ_STORAGE_MEMORY;
    record.role = role;
    record.size = size;
    record.data.bytes = bytes;
    record.memory_kind = memory_kind;
    record.mapping = mapping;
    return record;
}

uint8_t* heap_copy(const std::vector<uint8_t>& bytes) {
    // Empty input still allocates one byte, so a null result points to a failed allocation.
    uint8_t* copy = static_cast<uint8_t*>(nerith_malloc(bytes.empty() ? 1 : bytes.size()));
    if (copy != nullptr && !bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

}  // namespace kvtest
