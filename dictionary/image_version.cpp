#include "dictionary/image_version.h"

#include <cstring>

#include "dictionary/dictionary_records.h"
#include "dictionary/image_store.h"

int parse_image_header(const uint8_t* header, image_version* version) {
    std::memset(version, 0, sizeof(*version));
    char* fields[3] = {version->short_name, version->struct_version, version->data_version};
    const int widths[3] = {VQ_SHORT_NAME_SIZE, VQ_STRUCT_VERSION_SIZE, VQ_DATA_VERSION_SIZE};
    int field = 0;
    int length = 0;
    for (int i = 0; i < VQ_IMAGE_HEADER_SIZE; ++i) {
        char c = static_cast<char>(header[i]);
        if (c == ' ' || c == 0) {
            ++field;
            length = 0;
            if (field == 3) return 0;
            continue;
        }
        bool has_next = i + 1 < VQ_IMAGE_HEADER_SIZE;
        if (has_next && header[i + 1] == '=' &&
            ((field == 1 && c == 's') || (field == 2 && c == 'd'))) {
            ++i;
            continue;
        }
        // Over-long fields belong to no valid image; they are cut rather than overflow.
        if (length < widths[field] - 1) fields[field][length++] = c;
    }
    return -1;
}

int nerith_read_image_version(image_version* version, dictionary_file* file) {
    std::memset(version, 0, sizeof(*version));
    if (file == nullptr) return -1;
    uint8_t header[VQ_IMAGE_HEADER_SIZE];
    if (file->storage_kind == VQ_STORAGE_STREAM) {
        store_file_seek(file, 0, VQ_SEEK_SET);
        if (store_file_read(header, sizeof(header), file) < 0) return -1;
    } else if (file->storage_kind == VQ_STORAGE_MEMORY) {
        if (file->data.bytes == nullptr || file->size < VQ_IMAGE_HEADER_SIZE) return -1;
        std::memcpy(header, file->data.bytes, sizeof(header));
    } else {
        return 0;
    }
    return parse_image_header(header, version);
}

int nerith_utils_read_dictionary_file_version(dictionary_handle* handle, dictionary_file** files,
                                              uint32_t count) {
    if (handle == nullptr || files == nullptr) return 0;
    for (uint32_t i = 0; i < count && i < 3; ++i) {
        dictionary_file* file = files[i];
        if (file == nullptr) continue;
        switch (file->role) {
            case VQ_RomFile:
                nerith_read_image_version(&handle->rom_version, file);
                break;
            case VQ_RamFile:
                nerith_read_image_version(&handle->ram_version, file);
                break;
            case VQ_UsrFile:
                nerith_read_image_version(&handle->usr_version, file);
                break;
            default:
                break;
        }
    }
    return 0;
}

// Reads the header and rewinds the stream, as the match and data-version queries promise.
static int read_version_rewound(dictionary_file* file, image_version* version) {
    nerith_set_original_offset(file, 0);
    int result = nerith_read_image_version(version, file);
    nerith_set_original_offset(file, 0);
    return result;
}

int nerith_utils_get_current_data_version(dictionary_file* file, char* out) {
    if (file == nullptr || out == nullptr) return -1;
    image_version version;
    if (read_version_rewound(file, &version) != 0) return -1;
    std::memcpy(out, version.data_version, std::strlen(version.data_version) + 1);
    return 0;
}

int nerith_utils_check_image_match_general(dictionary_file* file, const char* minimum,
                                           const char* maximum) {
    if (file == nullptr || minimum == nullptr || maximum == nullptr) return 0;
    image_version version;
    if (read_version_rewound(file, &version) != 0) return 0;
    bool above_minimum = false;
    bool below_maximum = false;
    bool minimum_ended = false;
    bool maximum_ended = false;
    for (const char* v = version.struct_version; *v != 0; ++v) {
        // A bound that has ended counts as 0 from there on.
        char low = minimum_ended ? 0 : *minimum;
        char high = maximum_ended ? 0 : *maximum;
        if (low == 0)
            minimum_ended = true;
        else
            ++minimum;
        if (high == 0)
            maximum_ended = true;
        else
            ++maximum;
        if (*v > low) {
            above_minimum = true;
        } else if (*v < low && !above_minimum) {
            return 0;
        }
        if (*v > high && !below_maximum) return 0;
        if (*v < high) below_maximum = true;
    }
    return 1;
}

int check_image_shortname(const image_version* version, const char* prefix) {
    size_t n = std::strlen(prefix);
    return std::strncmp(version->short_name, prefix, n) == 0 ? 1 : 0;
}

int check_image_suffix(const image_version* version, uint32_t role) {
    const char* suffix;
    switch (role) {
        case VQ_RomFile:
            suffix = "rom";
            break;
        case VQ_RamFile:
            suffix = "ram";
            break;
        case VQ_UsrFile:
            suffix = "usr";
            break;
        default:
            return 0;
    }
    const char* dot = std::strchr(version->short_name, '.');
    if (dot == nullptr) return 0;
    const char* text = dot + 1;
    if (*text == 0) return 1;
    for (; *text != 0 && *suffix != 0; ++text, ++suffix) {
        if (*text != *suffix) return 0;
    }
    return 1;
}

int nerith_utils_check_image_shortname_and_type(const dictionary_handle* handle, const char* prefix,
                                                const char* type_word, int skip_usr) {
    if (!check_image_shortname(&handle->rom_version, prefix) ||
        !check_image_shortname(&handle->ram_version, prefix) ||
        !check_image_suffix(&handle->rom_version, VQ_RomFile) ||
        !check_image_suffix(&handle->ram_version, VQ_RamFile)) {
        return 0;
    }
    if (skip_usr) return 1;
    return check_image_shortname(&handle->usr_version, type_word) &&
                   check_image_suffix(&handle->usr_version, VQ_UsrFile)
               ? 1
               : 0;
}

int read_cell_idx(dictionary_file* file) {
    image_version version;
    nerith_read_image_version(&version, file);
    const char* name = version.short_name;
    if (name[3] != '.') return -1;
    int value = 0;
    for (int i = 4; i < 7; ++i) {
        if (name[i] < '0' || name[i] > '9') return -1;
        value = value * 10 + (name[i] - '0');
    }
    return value;
}
