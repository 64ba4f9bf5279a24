// Writes stroke images ("bh.rom") as the stroke dictionary reads them from their end: the
// phrase tables by character count, the 64 counts, the character list and its byte length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

struct StrokeImagePlan {
    std::string short_name = "bh.rom";
    std::string struct_version = "5.008";
    std::string data_version = "1.0";
    std::vector<uint16_t> list;           // offsets from U+4E00, most frequent first
    std::vector<std::u16string> phrases;  // 1..63 characters, in table order per length
};

std::vector<uint8_t> build_stroke_image(const StrokeImagePlan& plan);

// The image with its first 32 bytes replaced by a header of that name and structure version.
std::vector<uint8_t> with_image_header(std::vector<uint8_t> bytes, const std::string& name,
                                       const std::string& struct_version);
// "bh.ram": an empty RAM image of structure "5.009".
std::vector<uint8_t> empty_stroke_ram();

// The list entry of a character (offsets past U+FFFF wrap, as the u16 field does).
inline uint16_t stroke_list_entry(char16_t c) {
    return static_cast<uint16_t>(c - 0x4E00);
}

}  // namespace kvtest
