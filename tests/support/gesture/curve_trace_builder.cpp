#include "support/gesture/curve_trace_builder.h"

#include <algorithm>
#include <cmath>

#include "gesture/curve_match.h"
#include "support/gesture/curve_index_builder.h"

namespace kvtest {

void curve_set_keys(const curve_layout* layout, std::vector<curve_point>* trace) {
    for (curve_point& p : *trace) p.key = curve_point2key(layout, &p);
}

std::vector<curve_point> curve_trace_through(const curve_layout* layout,
                                             const std::vector<std::pair<int, int>>& waypoints,
                                             float step) {
    std::vector<curve_point> in;
    for (const auto& w : waypoints) {
        in.push_back({static_cast<uint16_t>(w.first), static_cast<uint16_t>(w.second), 0});
    }
    std::vector<curve_point> out(CURVE_MAX_TRACE_POINTS);
    const int n = curve_insert_points(in.data(), static_cast<int>(in.size()), out.data(),
                                      CURVE_MAX_TRACE_POINTS, step);
    out.resize(n);
    curve_set_keys(layout, &out);
    return out;
}

std::vector<curve_point> curve_noisy_word_trace(const curve_layout* layout, const vqunicode_t* word,
                                                int count, int noise, std::mt19937* random) {
    curve_point ideal[64];
    const int m = curve_generate_points(layout, word, ideal, 64);
    std::vector<curve_point> out;
    if (m == 0 || count < 1) return out;
    std::vector<double> at(m, 0.0);  // path length up to each ideal point
    for (int i = 1; i < m; ++i) {
        at[i] = at[i - 1] + std::hypot(ideal[i].x - ideal[i - 1].x, ideal[i].y - ideal[i - 1].y);
    }
    std::uniform_int_distribution<int> jitter(-noise, noise);
    int segment = 0;
    for (int k = 0; k < count; ++k) {
        const double s = count == 1 ? 0.0 : at[m - 1] * k / (count - 1);
        while (segment + 1 < m - 1 && at[segment + 1] < s) ++segment;
        double x = ideal[segment].x, y = ideal[segment].y;
        if (m > 1) {
            const double span = at[segment + 1] - at[segment];
            const double f = span > 0 ? std::min(1.0, (s - at[segment]) / span) : 0.0;
            x += f * (ideal[segment + 1].x - ideal[segment].x);
            y += f * (ideal[segment + 1].y - ideal[segment].y);
        }
        x = std::max(0.0, x + jitter(*random));
        y = std::max(0.0, y + jitter(*random));
        out.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), 0});
    }
    return out;
}

std::vector<curve_trace_point> curve_word_trace(const curve_layout* layout, const std::string& word,
                                                float step) {
    const std::vector<vqunicode_t> units = curve_units(word);
    curve_point ideal[CURVE_IDEAL_POINTS];
    const int m = curve_generate_points(layout, units.data(), ideal, CURVE_IDEAL_POINTS);
    std::vector<curve_point> dense(1000);
    const int k = curve_insert_points(ideal, m, dense.data(), 1000, step);
    std::vector<curve_trace_point> out;
    for (int i = 0; i < k; ++i) out.push_back({dense[i].x, dense[i].y});
    return out;
}

}  // namespace kvtest
