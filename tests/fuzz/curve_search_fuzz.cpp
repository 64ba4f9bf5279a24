// Arbitrary bytes as a gesture word index and as the word buffer after a good configuration,
// then gesture searches and pages over traces made from the input: a damaged index or buffer
// must be refused or searched within its bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/trie/bitset.h"
#include "gesture/nerith_curve.h"
#include "support/dictionary/image_fixture.h"
#include "support/gesture/curve_config_builder.h"

namespace {

// Input: u16 index length, the index (after a header), u16 buffer length, the buffer, then
// the trace as x, y byte pairs.
struct Parts {
    std::vector<uint8_t> index;
    std::vector<uint8_t> buffer;
    std::vector<curve_trace_point> trace;
};

Parts split(const uint8_t* data, size_t size) {
    Parts p;
    size_t at = 0;
    auto take = [&](std::vector<uint8_t>* out) {
        if (at + 2 > size) return;
        size_t n = data[at] | data[at + 1] << 8;
        at += 2;
        n = n < size - at ? n : size - at;
        out->insert(out->end(), data + at, data + at + n);
        at += n;
    };
    take(&p.index);
    take(&p.buffer);
    for (; at + 1 < size; at += 2)
        p.trace.push_back(
            {static_cast<uint16_t>(data[at] * 2), static_cast<uint16_t>(data[at + 1] * 4 / 3)});
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Parts parts = split(data, size);
    std::vector<uint8_t> index = kvtest::image_header("gw", "1.000", "1.000");
    index.insert(index.end(), parts.index.begin(), parts.index.end());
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
    owner.dn_marks = bitset_new(1 << 12);
    owner.context = nerith_curve_init(&owner, files, 2);
    if (owner.context != nullptr) {
        curve_input input{};
        input.points = parts.trace.data();
        input.point_count = static_cast<uint32_t>(parts.trace.size());
        input.request_size = 8;
        input.need_predict = size & 1;
        result_item items[8];
        result_page page{};
        page.items = items;
        nerith_curve_search(&owner, &input, &page);
        nerith_curve_retrieve_next_page(&owner, 8, &page);
        nerith_curve_deinit(owner.context);
    }
    bitset_free(owner.dn_marks);
    return 0;
}
