// Builders of dictionary images and of the dictionary_file records that hand them over: the
// 32-byte text header, whole images, and records over host files or memory buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/dictionary_records.h"

namespace kvtest {

// "<short name> s=<struct version> d=<data version>" padded with zero bytes to 32 bytes.
std::vector<uint8_t> image_header(const std::string& short_name, const std::string& struct_version,
                                  const std::string& data_version);
// Exactly 32 bytes: the text, cut or padded with zero bytes.
std::vector<uint8_t> raw_header(const std::string& text);
// A header followed by the image's data.
std::vector<uint8_t> image_bytes(const std::vector<uint8_t>& header,
                                 const std::vector<uint8_t>& data);
// `size` bytes whose value at offset i is a fixed function of i, so any read can be checked.
std::vector<uint8_t> patterned_bytes(size_t size);
inline uint8_t pattern_byte(size_t i) {
    return static_cast<uint8_t>((i * 131 + (i >> 8)) & 0xFF);
}

dictionary_file stream_record(keyvane::IReadFile* file, uint32_t role = VQ_RomFile);
// A memory record over bytes the caller keeps (host kind) or hands over (heap kind: the bytes
// must come from nerith_malloc).
dictionary_file memory_record(uint8_t* bytes, uint32_t size, uint32_t memory_kind,
                              uint32_t role = VQ_RomFile,
                              keyvane::IReadWriteFile* mapping = nullptr);
// A nerith_malloc copy, for heap records; free it with nerith_free.
uint8_t* heap_copy(const std::vector<uint8_t>& bytes);

}  // namespace kvtest
