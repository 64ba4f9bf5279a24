// Opens arbitrary bytes as a western-type image, over memory or over a stream read through the
// page cache, and runs every reader over it: a damaged image must fail to open or end each walk
// with an error, never reach outside the image or the search context's buffers.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/wd_image.h"
#include "dictionary/trie/wd_search.h"
#include "fuzz/fuzz_support.h"
#include "support/dictionary/memory_host_file.h"

namespace {

void ignore_word(void*, const char*, uint32_t) {}

void exercise(wd_image* image, const uint8_t* data, size_t size) {
    char text[512];
    for (uint32_t dn = 0; dn < 4; ++dn) wd_get_word(image, dn, text, sizeof(text));
    // The largest possible dn together with a buffer of only four bytes.
    wd_get_word(image, 0xFFFFFFFFu, text, 4);
    wd_dn_of_word(image, "a");
    wd_dn_of_word(image, "the");
    wd_dn_of_word(image, "caf\xc3\xa9");

    std::vector<vqunicode_t> letters;
    wd_input input;
    const int positions = kvfuzz::typed_input(data, size, {}, &letters, &input);
    // The input's length, not its bytes, picks the settings here and below: size 7 gives
    // correction level 1, the length filter on and a callback.
    input.correction_level = size % 3;
    input.keep_states = 1;
    input.specials[0] = '\'';
    input.special_count = 1;
    input.input_id = 1;
    candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
    if (buffer != nullptr) {
        // With 4 positions this asks for 4 to 6 and the next call for 7 to 9. The second continues
        // from states the first left, which needs keep_states and an unchanged input_id.
        wd_search(image, &input, buffer, positions, positions + 2);
        wd_search(image, &input, buffer, positions + 3, positions + 5);  // from the frontier
        nwd_candidate_buffer_deinit(buffer);
    }

    input.input_id = 2;
    // Must not exceed the four slots of items below.
    input.wanted = 4;
    input.attribute_mask = 0xFFFFFFFFu;
    input.length_filter = size & 1;
    input.wildcard = '*';
    input.callback = (size & 2) ? ignore_word : nullptr;
    wd_lookup_item items[4];
    wd_lookup_output output{0, items};
    // Both rounds fill the same four slots, so what a round returned is freed before the next
    // lookup overwrites it.
    for (int round = 0; round < 2; ++round) {
        wd_lookup(image, &input, &output);
        for (int32_t i = 0; i < output.count; ++i) wd_free_lookup_item(&items[i]);
    }

    const uint32_t dns[] = {0, 1, 5, 3};
    wd_curve_search(image, dns, 4, text, sizeof(text));

    wd_lookup_item item;
    memset(&item, 0, sizeof(item));
    // Visits 0, 7, 14 up to 56. The word seeds hold ten words, so the later numbers lie past their
    // entries.
    for (uint32_t dn = 0; dn < 60; dn += 7) {
        item.dn = dn;
        wd_dn_attributes(image, &item, 0xFFFFFFFFu);
        wd_free_lookup_item(&item);
    }
    uint32_t value = 0;
    const uint32_t pair[2] = {0, 0xFFFFFFFFu};
    wd_read_dn_value(image, 3, 1, &value);
    // Comes after the other readers, so they see the attached fields as they were opened. The
    // write may replace a field's buffer.
    wd_write_dn_value(image, 3, 1, pair);
    wd_read_dn_value(image, 0xFFFFFFFFu, 1, &value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool stream = data[0] & 1;
    // The first byte picks the storage but also stays in the image, so a seed is a plain image
    // with no prefix.
    std::vector<uint8_t> bytes(data, data + size);

    dictionary_file image_file;
    memset(&image_file, 0, sizeof(image_file));
    kvtest::MemoryHostFile host(bytes, 1);
    if (stream) {
        image_file.storage_kind = VQ_STORAGE_STREAM;
        image_file.data.file = &host;
    } else {
        image_file.storage_kind = VQ_STORAGE_MEMORY;
        // These bytes belong to the vector, unlike the field buffers below, which come from
        // nerith_malloc and are marked as heap.
        image_file.memory_kind = VQ_MEMORY_HOST;
        image_file.data.bytes = bytes.data();
    }
    image_file.role = VQ_RomFile;
    image_file.size = static_cast<uint32_t>(size);

    // Two attached field files, heap buffers that a write may grow.
    dictionary_file fields[2];
    for (dictionary_file& f : fields) {
        memset(&f, 0, sizeof(f));
        f.storage_kind = VQ_STORAGE_MEMORY;
        f.memory_kind = VQ_MEMORY_HEAP;
        f.role = VQ_RamFile;
        f.size = 64;
        f.data.bytes = static_cast<uint8_t*>(nerith_malloc(64));
        memset(f.data.bytes, 0, 64);
    }
    dictionary_file* files[3] = {&image_file, &fields[0], &fields[1]};
    // Parallel to files: the image and the first field start at 0, the second field at 8.
    const uint32_t offsets[3] = {0, 0, 8};
    wd_image* image = wd_image_open(files, offsets, 3);
    if (image != nullptr) {
        exercise(image, data, size);
        wd_image_close(image);
    }
    // Frees through the records, since a write may have moved a buffer, and only after the image
    // is closed. This also runs when the open failed.
    for (dictionary_file& f : fields) nerith_free(f.data.bytes);
    return 0;
}
