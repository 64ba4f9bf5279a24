// The 32-byte text header at the start of every dictionary image: short name, "s=" structure
// version, "d=" data version, separated by spaces or zero bytes. Image data begins at offset 32.
#pragma once

#include <cstdint>

struct dictionary_file;
struct dictionary_handle;

enum {
    VQ_IMAGE_HEADER_SIZE = 32,
    VQ_SHORT_NAME_SIZE = 16,
    VQ_STRUCT_VERSION_SIZE = 6,
    VQ_DATA_VERSION_SIZE = 10,
};

// Each field holds at most width - 1 characters and a terminating zero; longer header fields
// are cut to that width.
struct image_version {
    char short_name[VQ_SHORT_NAME_SIZE];
    char struct_version[VQ_STRUCT_VERSION_SIZE];
    char data_version[VQ_DATA_VERSION_SIZE];
};

// Parses 32 header bytes into a zero-filled `version`: 0, or -1 when the third field does not
// end inside the 32 bytes (the fields read so far stay).
int parse_image_header(const uint8_t* header, image_version* version);

// 0 or -1. A stream is read from offset 0 and left positioned after the header; a memory file
// gives its first 32 bytes; any other storage kind leaves the record zero and answers 0.
int nerith_read_image_version(image_version* version, dictionary_file* file);

// Reads the version of each of the first three files (null entries skipped, at most `count`)
// into the handle by role: rom, ram, usr; other roles are ignored. Answers 0.
int nerith_utils_read_dictionary_file_version(dictionary_handle* handle, dictionary_file** files,
                                              uint32_t count);

// Copies the data version with its terminator to `out` (room for VQ_DATA_VERSION_SIZE):
// 0, or -1 with nothing copied when the header does not parse. A stream is left at 0.
int nerith_utils_get_current_data_version(dictionary_file* file, char* out);

// 1 when the structure version lies between the two bounds (character order), or is empty;
// 0 otherwise or when the header does not parse. A stream is left at 0.
int nerith_utils_check_image_match_general(dictionary_file* file, const char* minimum,
                                           const char* maximum);

// 1 when the short name begins with prefix (an empty prefix always passes).
int check_image_shortname(const image_version* version, const char* prefix);

// 1 when the text after the first '.' agrees with "rom", "ram" or "usr" for role 1, 2 or 3.
int check_image_suffix(const image_version* version, uint32_t role);

// 1 when the handle's rom and ram short names begin with prefix and carry the rom and ram
// suffixes and, unless skip_usr, the usr short name begins with type_word and carries "usr".
int nerith_utils_check_image_shortname_and_type(const dictionary_handle* handle, const char* prefix,
                                                const char* type_word, int skip_usr);

// The cell number 0..999 of a cell image ("abc.012"), or -1.
int read_cell_idx(dictionary_file* file);

// Where every image's data begins.
inline uint32_t vq_img_init_offset(const dictionary_file*) {
    return VQ_IMAGE_HEADER_SIZE;
}
