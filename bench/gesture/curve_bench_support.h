// What the gesture search benchmarks share: noisy traces of the words traced, one search with
// its first page, and the timing summary of a run over all traces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gesture/nerith_curve.h"

namespace kvbench {

constexpr size_t kCurveTraces = 1000;
constexpr uint16_t kCurvePageSize = 30;

using CurveTrace = std::vector<curve_trace_point>;

// 1,000 traces of 100 points, each moved by up to 6 units, of the key strings in turn.
std::vector<CurveTrace> curve_noisy_traces(const curve_layout* layout,
                                           const std::vector<std::string>& keys);
// One search with its first page into `items` (room for kCurvePageSize): the page's count.
int curve_bench_search(curve_owner* owner, const CurveTrace& trace, uint32_t need_predict,
                       result_item* items);
// Times every trace and prints the median, 99th percentile and maximum; `hit` tells whether
// trace i's word came first on its page.
void curve_bench_measure(
    const char* name, curve_owner* owner, const std::vector<CurveTrace>& all, uint32_t need_predict,
    const std::function<bool(size_t i, const result_item* items, int count)>& hit);

}  // namespace kvbench
