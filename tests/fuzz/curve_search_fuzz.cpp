// Arbitrary bytes as a gesture word index and as the word buffer after a good configuration,
// then gesture searches and pages over traces made from the input: a damaged index or buffer
// must be refused or searched within its bytes. The western form runs the gesture search
// alone; the pinyin form opens a pinyin dictionary with the bytes as its gesture images.
#include <cstdint>
#include <cstring>
#include <vector>

#include "curve_search_input.h"
#include "dictionary/chinese/ncd_module.h"
#include "dictionary/trie/bitset.h"
#include "gesture/nerith_curve.h"
#include "support/dictionary/image_fixture.h"
#include "support/gesture/curve_config_builder.h"

namespace {

// Feeds one input through a full open, search, next page and close cycle of either gesture form.
// The split parts supply the index body, the word buffer and the trace, while headers, key layout
// and parameter lines come from the test builders, so the arbitrary bytes sit behind well-formed
// fronts. File records, page and trace all point into local vectors and arrays, which therefore
// have to outlive the close. No result is compared; a refused open simply ends the run.
constexpr uint16_t kPageSize = 8;

std::vector<uint8_t> headed(const char* name, const char* version,
                            const std::vector<uint8_t>& body) {
    std::vector<uint8_t> bytes = kvtest::image_header(name, version, "1.0");
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// Borrows the points of parts.trace, so parts must stay alive and unchanged through the search. An
// empty trace gives a count of 0.
curve_input trace_input(const kvfuzz::CurveSearchParts& parts, uint32_t need_predict) {
    curve_input input{};
    input.points = parts.trace.data();
    input.point_count = static_cast<uint32_t>(parts.trace.size());
    input.request_size = kPageSize;
    input.need_predict = need_predict;
    return input;
}

void search_western(const kvfuzz::CurveSearchParts& parts, uint32_t need_predict) {
    std::vector<uint8_t> index = headed("gw", "1.000", parts.index);
    std::vector<uint8_t> config = kvtest::curve_config_image(
        {kvtest::qwerty_layout()}, kvtest::curve_parameter_lines(), parts.buffer);
    dictionary_file config_file = kvtest::memory_record(
        config.data(), static_cast<uint32_t>(config.size()), VQ_MEMORY_HOST, VQ_GestureConfigFile);
    dictionary_file index_file = kvtest::memory_record(
        index.data(), static_cast<uint32_t>(index.size()), VQ_MEMORY_HOST, VQ_GestureIndexFile);
    dictionary_file* files[2] = {&config_file, &index_file};
    dictionary_handle handle{};
    handle.dictionary_type = VQ_DICTIONARY_TYPE_WESTERN;
    curve_owner owner{};
    owner.handle = &handle;
    // Made before the open and freed after the close, outside the null test, so that a refused
    // configuration or index does not leak it.
    owner.dn_marks = bitset_new(1 << 12);
    owner.context = nerith_curve_init(&owner, files, 2);
    if (owner.context != nullptr) {
        const curve_input input = trace_input(parts, need_predict);
        // Room for exactly kPageSize items, the number both the search and the next page ask for;
        // raising either request alone would outrun the array.
        result_item items[kPageSize];
        result_page page{};
        page.items = items;
        nerith_curve_search(&owner, &input, &page);
        // Continues the search just made on the same owner, so it has to follow it and come before
        // the close.
        nerith_curve_retrieve_next_page(&owner, kPageSize, &page);
        nerith_curve_deinit(owner.context);
    }
    bitset_free(owner.dn_marks);
}

void search_pinyin(const kvfuzz::CurveSearchParts& parts, uint32_t need_predict) {
    // Built on the first pinyin run and kept, because the image does not depend on the input.
    static std::vector<uint8_t> rom = kvfuzz::curve_pinyin_image().bytes;
    std::vector<uint8_t> index = headed("gp", "5.008", parts.index);
    std::vector<uint8_t> config = kvtest::curve_config_image(
        {kvtest::qwerty_layout()}, kvtest::curve_parameter_lines(), parts.buffer);
    const std::vector<uint8_t> header = kvtest::image_header("gs", "5.008", "1.0");
    // Replaces the front of the built configuration with a "gs" header of version 5.008, the
    // version the index header carries too; the body behind it stays as built.
    std::memcpy(config.data(), header.data(), header.size());
    dictionary_file rom_file = kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()),
                                                     VQ_MEMORY_HOST, VQ_RomFile);
    dictionary_file config_file = kvtest::memory_record(
        config.data(), static_cast<uint32_t>(config.size()), VQ_MEMORY_HOST, VQ_GestureConfigFile);
    dictionary_file index_file = kvtest::memory_record(
        index.data(), static_cast<uint32_t>(index.size()), VQ_MEMORY_HOST, VQ_GestureIndexFile);
    dictionary_file* files[3] = {&rom_file, &config_file, &index_file};
    dictionary_handle* handle = ncd_initialize(files, 3);
    if (handle == nullptr) return;
    const curve_input input = trace_input(parts, need_predict);
    result_item items[kPageSize];
    filter_spelling_list hints{};
    result_page page{};
    page.items = items;
    page.spelling_list = &hints;
    ncd_curve_search(handle, &input, &page);
    ncd_retrieve_next_page(handle, kPageSize, &page);
    ncd_deinitialize(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const kvfuzz::CurveSearchParts parts = kvfuzz::split_curve_search(data, size);
    // The input's length picks prediction. A 2-byte index, no buffer and 3 points make 1 + 2 + 2 +
    // 2 + 6 = 13 bytes, odd, so 1; a stray 14th byte is dropped from the trace but turns
    // prediction off.
    if (parts.pinyin)
        search_pinyin(parts, size & 1);
    else
        search_western(parts, size & 1);
    return 0;
}
