// Conversions between the core's UTF-16 text and the 8-bit UTF-8 strings of identifiers, keys,
// file names and script values; decimal output; the core's debug log; shared blocks.
#pragma once

#include <cstdint>
#include <string>

#include "core/u16string.h"

// Writes 1 to 4 bytes of standard UTF-8 and answers their number, or -1 above 0x10FFFF.
// Surrogate values are encoded like any other value.
int utf8_encode_char(uint32_t code_point, uint8_t* out);

// Every unit is encoded by itself: a surrogate pair becomes two three-byte sequences.
std::string u16string_to_utf8(const u16string& text);

// Decodes one character of NUL-terminated input into one UTF-16 unit; answers the bytes consumed
// or -1 (a stray continuation byte, a value that needs more than 16 bits, 0xFFFF, or a sequence
// cut short by the terminator). Java's modified UTF-8 (C0 80 for U+0000) decodes.
int utf8_decode_char(const uint8_t* in, uint16_t* out);

// The NUL-terminated UTF-8 text as UTF-16; a refused sequence is skipped whole.
u16string utf8_to_u16string(const char* text);

// The decimal digits of value, most significant first, without a terminator (at most 10).
// Answers the number of digits written.
int uint_to_decimal(uint32_t value, char* out);

// One line at debug priority under the core's log tag.
void log_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An object held through a reference-counted block; the last release deletes it.
class SharedObject {
public:
    virtual ~SharedObject() = default;
};

struct SharedBlock {
    uint32_t count;
    SharedObject* object;
};

// A new block holding object with one reference.
SharedBlock* shared_create(SharedObject* object);

// Takes one more reference and answers the block.
SharedBlock* shared_retain(SharedBlock* block);

// Releases one reference and clears *block; the last one deletes the object and frees the block.
void shared_release(SharedBlock** block);

// A test on one UTF-16 unit; the post-commit processor derives its functors from it.
class ICharPredicate {
public:
    virtual bool test(uint16_t unit) const = 0;
    virtual ~ICharPredicate() = default;
};

class ICharTraits;

// A unit the language both types (in its lower-case form) and shows.
class TraitsCharPredicate : public ICharPredicate {
public:
    explicit TraitsCharPredicate(ICharTraits* traits) : traits_(traits) {}
    bool test(uint16_t unit) const override;

private:
    ICharTraits* traits_;
};
