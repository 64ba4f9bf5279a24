// Reads arbitrary bytes as a memory gesture configuration (no terminator after its end) and runs
// the layout and critical-point queries over whatever reads: a damaged image must fail to read
// or answer within its layouts, never read outside the bytes or write outside the tables.
#include <cstdint>
#include <cstring>
#include <vector>

#include "gesture/critical_points.h"
#include "gesture/curve_config.h"
#include "gesture/curve_geometry.h"

namespace {

void exercise_layout(const curve_layout* layout, const curve_parameter* parameters,
                     const uint8_t* data, size_t size) {
    // A trace from the input's last bytes.
    std::vector<curve_point> in;
    for (size_t i = 0; i + 1 < size && in.size() < 40; i += 2) {
        in.push_back({static_cast<uint16_t>(data[size - 1 - i] * 2),
                      static_cast<uint16_t>(data[size - 2 - i] * 2), 0});
    }
    if (in.empty()) in.push_back({0, 0, 0});
    std::vector<curve_point> densified(CURVE_MAX_TRACE_POINTS), smoothed(CURVE_MAX_TRACE_POINTS);
    const int n = curve_insert_points(in.data(), static_cast<int>(in.size()), densified.data(),
                                      CURVE_MAX_TRACE_POINTS, 32.0f);
    curve_path_smooth(densified.data(), smoothed.data(), n);
    for (int i = 0; i < n; ++i) {
        densified[i].key = curve_point2key(layout, &densified[i]);
        smoothed[i].key = curve_point2key(layout, &smoothed[i]);
    }
    const float length = curve_trace_length(densified.data(), n);
    criticalPointTable* table = criticalPointTable_init(layout);
    if (table != nullptr) {
        criticalPoints_doExtract(table, layout, densified.data(), smoothed.data(), n,
                                 curve_point_max_distance(parameters, length),
                                 curve_path_max_distance(parameters, length));
        criticalPointTable_deinit(table);
    }

    vqunicode_t neighbours[CURVE_NEIGHBOR_SIZE];
    curve_get_neighbor(layout, &smoothed[0], 200, neighbours);
    curve_get_neighbor(layout, &smoothed[n - 1], 0, neighbours);
    vqunicode_t word[24];
    size_t w = 0;
    for (; w < 23 && w < size; ++w) word[w] = data[w] != 0 ? data[w] : 'a';
    word[w] = 0;
    vqunicode_t keys[24], prefix[24];
    curve_union_key(layout, word, keys, 24);
    curve_point ideal[65];
    curve_generate_points(layout, word, ideal, 65);
    curve_get_tl(layout, word);
    int32_t corners[32];
    curve_get_expect_count(layout, keys, corners, 32);
    curve_prefix_by_trace_length(layout, word, length, prefix, keys, 24);
    curve_point centre;
    for (int32_t k = -1; k <= curve_get_key_number(layout); ++k)
        curve_key_by_index(&centre, layout, k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy: nothing after the image's last byte may be read.
    std::vector<uint8_t> bytes(data, data + size);
    curve_config config;
    if (curve_read_config(bytes.data(), static_cast<uint32_t>(bytes.size()), &config) != 0) {
        return 0;
    }
    for (int32_t i = 0; i < 4; ++i) {
        const curve_layout* layout = curve_get_layout(config.layouts, i);
        if (layout != nullptr) exercise_layout(layout, config.parameters, data, size);
    }
    curve_release_config(&config);
    return 0;
}
