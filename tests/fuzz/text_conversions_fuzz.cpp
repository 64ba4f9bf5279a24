// The UTF-8 and UTF-16 conversions of the dictionary engine and of the core over arbitrary
// bytes and units: no read or write outside the buffers, the output sizes the comments promise,
// and units that survive a round trip unchanged.
#include <cstring>
#include <string>
#include <vector>

#include "core/text_conversions.h"
#include "dictionary/wchar_utils.h"
#include "platform/log_capture.h"

namespace {

// Arbitrary bytes as UTF-8 text, into buffers of the size the functions ask for.
void utf8_in(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();  // up to the first zero byte
    std::vector<vqunicode_t> units(text.size() + 1, 0xBEEF);
    const int n = str_to_wstr(units.data(), text.c_str());
    if (n < 0 || static_cast<size_t>(n) > text.size() || units[n] != 0) __builtin_trap();

    const u16string core = utf8_to_u16string(text.c_str());
    if (core.size() > text.size()) __builtin_trap();
    uint16_t unit = 0;
    for (size_t at = 0; at < text.size();) {
        const int used =
            utf8_decode_char(reinterpret_cast<const uint8_t*>(text.c_str()) + at, &unit);
        if (used == 0 || used > 4) __builtin_trap();
        at += used < 0 ? 1 : static_cast<size_t>(used);
    }
}

// Arbitrary units as UTF-16 text, out to UTF-8 and back.
void utf16_out(const uint8_t* data, size_t size) {
    std::vector<vqunicode_t> units;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const vqunicode_t u = static_cast<vqunicode_t>(data[i] | data[i + 1] << 8);
        if (u == 0) break;
        units.push_back(u);
    }
    const size_t n = units.size();
    units.push_back(0);

    // The engine's own conversion, into a buffer of a size the input chooses.
    const uint32_t capacity = size == 0 ? 0 : data[0] % (3 * n + 2);
    std::vector<char> small(capacity + 8, 'x');
    if (wstr_to_str(small.data(), units.data(), capacity) == 0 &&
        strnlen(small.data(), capacity) == capacity) {
        __builtin_trap();  // answered success without a terminator inside its capacity
    }
    for (uint32_t i = capacity; i < capacity + 8; ++i)
        if (small[i] != 'x') __builtin_trap();  // wrote past its capacity

    std::vector<char> whole(3 * n + 1);
    if (wstr_to_str(whole.data(), units.data(), static_cast<uint32_t>(whole.size())) != 0) {
        __builtin_trap();
    }
    std::vector<vqunicode_t> back(std::strlen(whole.data()) + 1);
    const int m = str_to_wstr(back.data(), whole.data());
    if (static_cast<size_t>(m) != n || std::memcmp(back.data(), units.data(), 2 * n) != 0) {
        __builtin_trap();
    }

    // The core's conversion: every unit but the refused U+FFFF comes back.
    const u16string text(units.begin(), units.end() - 1);
    const u16string again = utf8_to_u16string(u16string_to_utf8(text).c_str());
    u16string kept;
    for (uint16_t u : text)
        if (u != 0xFFFF) kept.push_back(u);
    if (again != kept) __builtin_trap();
}

}  // namespace

// The core logs each refused character; millions of lines would only fill the run's log.
static void drop_line(void*, int, const char*, const char*) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::set_log_sink(drop_line, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    utf8_in(data, size);
    utf16_out(data, size);
    return 0;
}
