/*
 * Converts between UTF-8 and UTF-16 by bit arithmetic. A character beyond the basic plane becomes
 * two units in utf16, and utf8 writes each of those as three bytes, so such text does not return
 * to its four-byte form.
 */
#include "support/dictionary/text_units.h"

#include <cstdint>

namespace kvtest {

std::u16string utf16(const std::string& utf8) {
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        uint8_t b = static_cast<uint8_t>(utf8[i]);
        uint32_t code;
        size_t n;
        if (b < 0x80) {
            code = b;
            n = 1;
        } else if ((b & 0xE0) == 0xC0) {
            code = b & 0x1F;
            n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            code = b & 0x0F;
            n = 3;
        } else {
            code = b & 0x07;
            n = 4;
        }
        // Tested before the tail is read, so the loop below stays inside the string.
        if (i + n > utf8.size()) break;
        // Each tail byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
        for (size_t k = 1; k < n; ++k)
            code = code << 6 | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        i += n;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and gives D83D DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

std::string utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // The shift binds tighter than the OR: U+00E9 becomes C3 A9.
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace kvtest
