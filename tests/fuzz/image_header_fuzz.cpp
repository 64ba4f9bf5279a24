// Reads arbitrary bytes as an image header, over memory and over a stream: the version fields,
// the data version, the structure-version check, the cell number, the short-name checks, and the
// image check of every dictionary type.
#include <cstring>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "dictionary/dictionary_records.h"
#include "dictionary/image_version.h"
#include "support/dictionary/image_fixture.h"
#include "support/dictionary/memory_host_file.h"

// Runs the same header readers over one set of bytes held in two ways, first as memory and then as
// a stream, and traps when a version string comes back unterminated or a write passes its room.
// The input's first byte chooses the file role and a later flag, and the rest is the image.
// Results of the match and name checks are ignored, since either answer is acceptable for
// arbitrary bytes.
static void check_file(dictionary_file* file, uint32_t role) {
    image_version version;
    nerith_read_image_version(&version, file);
    if (strnlen(version.short_name, sizeof version.short_name) == sizeof version.short_name ||
        strnlen(version.struct_version, sizeof version.struct_version) ==
            sizeof version.struct_version ||
        strnlen(version.data_version, sizeof version.data_version) == sizeof version.data_version) {
        __builtin_trap();  // a field left unterminated
    }
    char data_version[VQ_DATA_VERSION_SIZE + 1];
    // A guard byte just past the room the call may fill; it is tested whether or not the call
    // succeeds.
    data_version[VQ_DATA_VERSION_SIZE] = 'x';
    if (nerith_utils_get_current_data_version(file, data_version) == 0 &&
        strnlen(data_version, VQ_DATA_VERSION_SIZE) == VQ_DATA_VERSION_SIZE) {
        __builtin_trap();
    }
    if (data_version[VQ_DATA_VERSION_SIZE] != 'x') __builtin_trap();  // wrote past its room
    nerith_utils_check_image_match_general(file, "1.000", "9.999");
    nerith_utils_check_image_match_general(file, "", "");
    read_cell_idx(file);
    check_image_shortname(&version, "w_");
    check_image_suffix(&version, role);
    // The bound is inclusive, so the first number past the last type is tried too.
    for (uint32_t type = 0; type <= VQ_DICTIONARY_TYPE_COUNT; ++type) {
        // Set again on each pass, so every type starts from the same role whatever an earlier call
        // left in the record.
        file->role = role;
        VQ_CheckImageMatch(type, file);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // Gives roles 1 to 4: a first byte of 6 gives 1 + 2 = 3.
    const uint32_t role = 1 + data[0] % 4;
    std::vector<uint8_t> bytes(data + 1, data + size);

    // The parser is given no length, so a shorter image must not reach it; the record checks below
    // take images of any size, even empty.
    if (bytes.size() >= VQ_IMAGE_HEADER_SIZE) {
        image_version version;
        parse_image_header(bytes.data(), &version);
    }
    dictionary_file memory = kvtest::memory_record(
        bytes.data(), static_cast<uint32_t>(bytes.size()), VQ_MEMORY_HOST, role);
    check_file(&memory, role);

    kvtest::MemoryHostFile host(bytes, 1);
    dictionary_file stream = kvtest::stream_record(&host, role);
    check_file(&stream, role);

    dictionary_handle handle = {};
    // The empty middle slot is counted in the 3, so the reader meets a null entry between two
    // files.
    dictionary_file* files[3] = {&memory, nullptr, &stream};
    nerith_utils_read_dictionary_file_version(&handle, files, 3);
    nerith_utils_check_image_shortname_and_type(&handle, "w_", "western", data[0] & 1);
    return 0;
}
