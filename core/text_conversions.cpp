#include "core/text_conversions.h"

#include <android/log.h>

#include "core/script_api/i_char_traits.h"

#include <cstdarg>

namespace {

const char kLogTag[] = "MAROVIA:";

// Length of the sequence a lead byte starts and the value bits it carries; 0 for a stray
// continuation byte.
int sequence_length(uint8_t lead, uint32_t* out_bits) {
    if (lead < 0x80) {
        *out_bits = lead;
        return 1;
    }
    if ((lead & 0xF0) == 0xF0) {
        *out_bits = lead & 0x07;
        return 4;
    }
    if ((lead & 0xE0) == 0xE0) {
        *out_bits = lead & 0x0F;
        return 3;
    }
    if ((lead & 0xC0) == 0xC0) {
        *out_bits = lead & 0x1F;
        return 2;
    }
    return 0;
}

// Decodes one character; *out_consumed receives how far to advance even when the character is
// refused, never past the terminator.
int decode_one(const uint8_t* in, uint16_t* out, int* out_consumed) {
    uint32_t value = 0;
    const int length = sequence_length(in[0], &value);
    if (length == 0) {
        log_debug("error in utf_to, src is %d", in[0]);
        *out_consumed = 1;
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (in[i] == 0) {
            // Cut short by the terminator: the bytes up to it are refused.
            *out_consumed = i;
            return -1;
        }
        value = (value << 6) | (in[i] & 0x3F);
    }
    *out_consumed = length;
    if (value == 0xFFFF || value > 0xFFFF) {
        log_debug("can't support character more than 2 Bytes");
        return -1;
    }
    *out = static_cast<uint16_t>(value);
    return length;
}

}  // namespace

int utf8_encode_char(uint32_t cp, uint8_t* out) {
    if (cp < 0x80) {
        out[0] = static_cast<uint8_t>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<uint8_t>(0xC0 | (cp >> 6));
        out[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<uint8_t>(0xE0 | (cp >> 12));
        out[1] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        return 3;
    }
    if (cp <= 0x10FFFF) {
        out[0] = static_cast<uint8_t>(0xF0 | (cp >> 18));
        out[1] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        return 4;
    }
    return -1;
}

std::string u16string_to_utf8(const u16string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    uint8_t bytes[4];
    for (unsigned short unit : text) {
        const int n = utf8_encode_char(unit, bytes);
        out.append(reinterpret_cast<const char*>(bytes), n);
    }
    return out;
}

int utf8_decode_char(const uint8_t* in, uint16_t* out) {
    int consumed = 0;
    return decode_one(in, out, &consumed);
}

u16string utf8_to_u16string(const char* text) {
    u16string out;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    while (*p != 0) {
        uint16_t unit = 0;
        int consumed = 0;
        if (decode_one(p, &unit, &consumed) > 0) out.push_back(unit);
        p += consumed;
    }
    return out;
}

int uint_to_decimal(uint32_t value, char* out) {
    char digits[10];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return n;
}

void log_debug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    __android_log_vprint(ANDROID_LOG_DEBUG, kLogTag, format, args);
    va_end(args);
}

SharedBlock* shared_create(SharedObject* object) { return new SharedBlock{1, object}; }

SharedBlock* shared_retain(SharedBlock* block) {
    ++block->count;
    return block;
}

void shared_release(SharedBlock** block) {
    SharedBlock* b = *block;
    *block = nullptr;
    if (b == nullptr) return;
    if (--b->count != 0) return;
    delete b->object;
    delete b;
}

bool TraitsCharPredicate::test(uint16_t unit) const {
    return traits_->is_input_character(traits_->to_lower_case(unit)) &&
           traits_->is_output_character(unit);
}
