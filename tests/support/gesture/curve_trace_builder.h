// Traces for the gesture tests and benchmarks: polylines through given points, and noisy
// traces of a word's ideal path as a finger would draw them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dictionary/dictionary_records.h"
#include "gesture/critical_points.h"
#include "gesture/curve_geometry.h"
#include "gesture/curve_layout.h"

namespace kvtest {

// The polyline through `waypoints`, densified at `step`, each point's key set.
std::vector<curve_point> curve_trace_through(const curve_layout* layout,
                                             const std::vector<std::pair<int, int>>& waypoints,
                                             float step);
// Sets every point's key field to the key under it.
void curve_set_keys(const curve_layout* layout, std::vector<curve_point>* trace);
// `count` points along the word's ideal path (evenly spaced by length), each moved by up to
// `noise` units in x and y; empty when the word has no key on the layout.
std::vector<curve_point> curve_noisy_word_trace(const curve_layout* layout, const vqunicode_t* word,
                                                int count, int noise, std::mt19937* random);

// The ideal trace of a word as gesture points (its keys' centres, densified at `step`).
std::vector<curve_trace_point> curve_word_trace(const curve_layout* layout, const std::string& word,
                                                float step = 20.0f);

}  // namespace kvtest
