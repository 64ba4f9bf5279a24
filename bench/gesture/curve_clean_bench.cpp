// Gesture typing's per-trace and per-word geometry over Debian's large American word list:
// cleaning a noisy 100-point trace to its critical points, and a word's ideal points, ideal
// trace length and corner count (what the word index builder computes for every word).
// `--fixed` runs each stage once over fixed inputs, for instruction counts under callgrind
// (--toggle-collect=fixed_*).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dictionary/wchar_utils.h"
#include "gesture/critical_points.h"
#include "gesture/curve_config.h"
#include "gesture/curve_geometry.h"
#include "support/gesture/curve_config_builder.h"
#include "support/gesture/curve_trace_builder.h"

namespace {

const char* kWordList = "/usr/share/dict/american-english-large";
constexpr int kTracePoints = 100;
constexpr int kTraceNoise = 6;  // units, about an eighth of a key
constexpr int kTraceCount = 1000;
constexpr size_t kSampleWords = 10000;
// The search's densifying step and trace room.
constexpr float kDensifyStep = 32.0f;

// Inputs loaded once and shared by all stages. Each word keeps its terminating zero, because the
// geometry calls take a bare pointer with no length.
struct Fixture {
    std::unique_ptr<kvtest::LoadedCurveConfig> config;
    std::vector<std::vector<vqunicode_t>> words;   // every word of the list
    std::vector<std::vector<vqunicode_t>> sample;  // 10,000 of them, shuffled
    std::vector<std::vector<curve_point>> traces;  // noisy traces of sampled words
    // A raw pointer that the destructor does not release: main frees it on each path that follows
    // a successful load.
    criticalPointTable* table = nullptr;
};

// Points at a local of main and must be set before any stage runs, as the stages read it without a
// null check.
Fixture* g_fixture = nullptr;

bool load(Fixture* f) {
    std::ifstream in(kWordList);
    if (!in) return false;
    f->config = std::make_unique<kvtest::LoadedCurveConfig>(kvtest::qwerty_config_image());
    if (!f->config->ok()) return false;
    std::string line;
    while (std::getline(in, line)) {
        // Room for one unit per byte and the terminator. The vector is cut to the converted length
        // afterwards, which is shorter when several bytes make one unit.
        std::vector<vqunicode_t> w(line.size() + 1);
        str_to_wstr(w.data(), line.c_str());
        w.resize(wchar_len(w.data()) + 1);
        f->words.push_back(std::move(w));
    }
    // One generator with a fixed seed drives both the shuffle and the noise after it, so a change
    // to the shuffle also changes every trace.
    std::mt19937 random(29);
    f->sample = f->words;
    std::shuffle(f->sample.begin(), f->sample.end(), random);
    f->sample.resize(std::min(kSampleWords, f->sample.size()));
    const curve_layout* layout = f->config->layout();
    for (size_t i = 0; f->traces.size() < kTraceCount && i < f->sample.size(); ++i) {
        vqunicode_t keys[64];
        // Words with fewer than two union keys make no path to trace. They are passed over and the
        // next sampled word is tried, so skipping them does not by itself lower the number of
        // traces.
        if (curve_union_key(layout, f->sample[i].data(), keys, 64) < 2) continue;
        f->traces.push_back(kvtest::curve_noisy_word_trace(layout, f->sample[i].data(),
                                                           kTracePoints, kTraceNoise, &random));
    }
    f->table = criticalPointTable_init(layout);
    return f->table != nullptr;
}

// The search's cleaning: drop repeated points, densify, smooth, map to keys, measure, extract.
struct Cleaner {
    // The three buffers are members so that one Cleaner serves many traces without allocating.
    // They keep the points of the previous trace until overwritten.
    curve_point cleaned[CURVE_MAX_TRACE_POINTS];
    curve_point densified[CURVE_MAX_TRACE_POINTS];
    curve_point smoothed[CURVE_MAX_TRACE_POINTS];

    int clean(const curve_layout* layout, const curve_parameter* parameters,
              criticalPointTable* table, const std::vector<curve_point>& trace) {
        int c = 0;
        for (const curve_point& p : trace) {
            // Compares with the last point kept, so only repeats in a row go: A, A, B, A becomes
            // A, B, A.
            if (c > 0 && p.x == cleaned[c - 1].x && p.y == cleaned[c - 1].y) continue;
            // Tested before the write, so a trace with too many points is cut short and never runs
            // past the array.
            if (c == CURVE_MAX_TRACE_POINTS) break;
            cleaned[c++] = {p.x, p.y, 0};
        }
        const int n =
            curve_insert_points(cleaned, c, densified, CURVE_MAX_TRACE_POINTS, kDensifyStep);
        // Clears what an earlier trace left in the part about to be used.
        memset(smoothed, 0, sizeof(curve_point) * n);
        curve_path_smooth(densified, smoothed, n);
        // Keys are looked up for both versions of the path, since smoothing can move a point onto
        // another key than its unsmoothed twin.
        for (int i = 0; i < n; ++i) {
            densified[i].key = curve_point2key(layout, &densified[i]);
            smoothed[i].key = curve_point2key(layout, &smoothed[i]);
        }
        // The double cast drops the fraction, so 812.7 becomes 812. The same whole number feeds
        // both distance limits and the table's trace length, which keeps the three consistent.
        const float length = static_cast<float>(static_cast<int>(curve_trace_length(densified, n)));
        criticalPoints_doExtract(table, layout, densified, smoothed, n,
                                 curve_point_max_distance(parameters, length),
                                 curve_path_max_distance(parameters, length));
        table->trace_length = length;
        return table->used;
    }
};

const curve_parameter* parameters() {
    return g_fixture->config->config().parameters;
}

// Selects the shuffled sample for 0 and the whole list for any other value; the benchmarks pass 0
// and 1 through Arg.
const std::vector<std::vector<vqunicode_t>>& word_set(int64_t which) {
    return which == 0 ? g_fixture->sample : g_fixture->words;
}

void BM_CleanTrace(benchmark::State& state) {
    Cleaner cleaner;
    const curve_layout* layout = g_fixture->config->layout();
    size_t i = 0;
    int64_t points = 0;
    for (auto _ : state) {
        points += cleaner.clean(layout, parameters(), g_fixture->table, g_fixture->traces[i]);
        // Each iteration cleans one trace and wraps round at the end, so the reported time is an
        // average over the different traces.
        if (++i == g_fixture->traces.size()) i = 0;
    }
    // The mean number of critical points per trace. It should hold steady when only the speed
    // changes, so a shift hints that the cleaning gives other results.
    state.counters["critical_points"] = static_cast<double>(points) / state.iterations();
}
BENCHMARK(BM_CleanTrace)->Unit(benchmark::kMicrosecond);

void BM_IdealPoints(benchmark::State& state) {
    const auto& words = word_set(state.range(0));
    const curve_layout* layout = g_fixture->config->layout();
    curve_point points[65];
    for (auto _ : state) {
        for (const auto& w : words)
            benchmark::DoNotOptimize(curve_generate_points(layout, w.data(), points, 65));
    }
    // One iteration covers the whole word set, so the time shown is per set. The item count turns
    // it into a rate per word, which makes the two set sizes comparable.
    state.SetItemsProcessed(state.iterations() * words.size());
}
BENCHMARK(BM_IdealPoints)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_IdealLength(benchmark::State& state) {
    const auto& words = word_set(state.range(0));
    const curve_layout* layout = g_fixture->config->layout();
    for (auto _ : state) {
        // Without DoNotOptimize the compiler could drop a call whose result nobody reads.
        for (const auto& w : words) benchmark::DoNotOptimize(curve_get_tl(layout, w.data()));
    }
    state.SetItemsProcessed(state.iterations() * words.size());
}
BENCHMARK(BM_IdealLength)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The corner count of a word's union keys, as the index builder buckets words.
int corners_of(const curve_layout* layout, const vqunicode_t* word) {
    // Corners are counted on the union keys and not on the word itself, so the keys must be filled
    // in before the second call.
    vqunicode_t keys[64];
    int32_t corners[68];
    curve_union_key(layout, word, keys, 64);
    return curve_get_expect_count(layout, keys, corners, 68);
}

void BM_Corners(benchmark::State& state) {
    const auto& words = word_set(state.range(0));
    const curve_layout* layout = g_fixture->config->layout();
    for (auto _ : state) {
        for (const auto& w : words) benchmark::DoNotOptimize(corners_of(layout, w.data()));
    }
    state.SetItemsProcessed(state.iterations() * words.size());
}
BENCHMARK(BM_Corners)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Fixed-query stages, one call each, for callgrind's --toggle-collect.
extern "C" __attribute__((noinline)) int64_t fixed_clean() {
    Cleaner cleaner;
    int64_t sum = 0;
    for (const auto& t : g_fixture->traces) {
        // The same cleaning as the timed benchmark, but each trace exactly once, so instruction
        // counts of two builds can be compared directly.
        sum += cleaner.clean(g_fixture->config->layout(), parameters(), g_fixture->table, t);
    }
    return sum;
}

extern "C" __attribute__((noinline)) int64_t fixed_points(int64_t which) {
    curve_point points[65];
    int64_t sum = 0;
    for (const auto& w : word_set(which)) {
        sum += curve_generate_points(g_fixture->config->layout(), w.data(), points, 65);
    }
    // Returning the sum gives every result a use, and main prints it, so two builds can also be
    // compared for equal output.
    return sum;
}

extern "C" __attribute__((noinline)) int64_t fixed_tl(int64_t which) {
    int64_t sum = 0;
    for (const auto& w : word_set(which))
        sum += curve_get_tl(g_fixture->config->layout(), w.data());
    return sum;
}

extern "C" __attribute__((noinline)) int64_t fixed_corners(int64_t which) {
    int64_t sum = 0;
    for (const auto& w : word_set(which)) sum += corners_of(g_fixture->config->layout(), w.data());
    return sum;
}

int main(int argc, char** argv) {
    Fixture fixture;
    if (!load(&fixture)) {
        fprintf(stderr, "skipped: %s is not installed (apt-get install wamerican-large)\n",
                kWordList);
        return 0;
    }
    // Safe to share as a plain pointer because the fixture lives until main returns, after the
    // last stage.
    g_fixture = &fixture;
    fprintf(stderr, "words %zu, sample %zu, traces %zu of %d points\n", fixture.words.size(),
            fixture.sample.size(), fixture.traces.size(), kTracePoints);
    // Handled before the benchmark library starts, so the library never sees this flag. It is
    // recognised only as the first argument.
    if (argc > 1 && strcmp(argv[1], "--fixed") == 0) {
        // A braced list is evaluated from left to right, so the seven printed lines follow this
        // order: cleaning first, then points, lengths and corners, each for the sample and then
        // for the whole list.
        const int64_t sums[] = {fixed_clean(), fixed_points(0),  fixed_points(1), fixed_tl(0),
                                fixed_tl(1),   fixed_corners(0), fixed_corners(1)};
        for (int64_t s : sums) printf("%lld\n", static_cast<long long>(s));
        criticalPointTable_deinit(fixture.table);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Freed while the fixture, and with it the layout the table was made from, is still alive.
    criticalPointTable_deinit(fixture.table);
    return 0;
}
