/*
 * Turns key strings into repeatable noisy traces, runs each through the gesture search, and prints
 * a summary of the times. Trace i belongs to key string i modulo the number of strings, and a
 * caller's hit test has to use the same rule to know which word was traced.
 */
#include "curve_bench_support.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "support/gesture/curve_index_builder.h"
#include "support/gesture/curve_trace_builder.h"

namespace kvbench {

namespace {

constexpr int kTracePoints = 100;
constexpr int kTraceNoise = 6;
constexpr unsigned kTraceSeed = 31;

}  // namespace

std::vector<CurveTrace> curve_noisy_traces(const curve_layout* layout,
                                           const std::vector<std::string>& keys) {
    std::mt19937 random(kTraceSeed);
    std::vector<CurveTrace> out;
    // With 300 key strings, trace 650 is of string 50. Each pass draws fresh noise from the one
    // generator, so repeats of a string differ. An empty list gives no traces and avoids a modulo
    // by zero.
    for (size_t i = 0; out.size() < kCurveTraces && !keys.empty(); ++i) {
        const std::vector<vqunicode_t> units = kvtest::curve_units(keys[i % keys.size()]);
        const std::vector<curve_point> t = kvtest::curve_noisy_word_trace(
            layout, units.data(), kTracePoints, kTraceNoise, &random);
        CurveTrace points;
        for (const curve_point& p : t) points.push_back({p.x, p.y});
        out.push_back(points);
    }
    return out;
}

int curve_bench_search(curve_owner* owner, const CurveTrace& trace, uint32_t need_predict,
                       result_item* items) {
    curve_input input{};
    input.points = trace.data();
    input.point_count = static_cast<uint32_t>(trace.size());
    input.request_size = kCurvePageSize;
    input.need_predict = need_predict;
    result_page page{};
    page.items = items;
    nerith_curve_search(owner, &input, &page);
    return page.count;
}

void curve_bench_measure(
    const char* name, curve_owner* owner, const std::vector<CurveTrace>& all, uint32_t need_predict,
    const std::function<bool(size_t i, const result_item* items, int count)>& hit) {
    result_item items[kCurvePageSize];
    std::vector<double> ms;
    int first = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const int n = curve_bench_search(owner, all[i], need_predict, items);
        const auto end = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // Runs after the second clock reading, so the cost of the comparison stays out of the
        // times.
        if (hit(i, items, n)) ++first;
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    // Both figures are picked from the sorted times without interpolation: for 1,000 traces they
    // are entries 500 and 990, counted from 0.
    std::printf("%s: %zu traces, median %.3f ms, p99 %.3f ms, max %.3f ms, traced word first %d\n",
                name, ms.size(), ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(), first);
}

}  // namespace kvbench
