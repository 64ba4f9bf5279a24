// Builder of gesture configuration images: layouts as key tables, the parameter lines, and an
// optional word buffer after them. The English qwerty and the parameters here are the tests'
// and benchmarks' own choice.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gesture/curve_config.h"

namespace kvtest {

struct CurveKeySpec {
    std::string label;
    int x1, y1, x2, y2;
    std::string neighbors;  // empty: filled by curve_layout_text from the key centres
};

struct CurveLayoutSpec {
    std::vector<CurveKeySpec> keys;                            // row by row, left to right
    std::vector<std::pair<std::string, std::string>> aliases;  // (character, key it belongs to)
    std::vector<std::pair<int, int>> rows;                     // (top, bottom)
};

// Key width and row height of the qwerty, on a 480 x 324 board.
constexpr int kQwertyKeyWidth = 48;
constexpr int kQwertyRowHeight = 81;

// Letters in three rows (the second indented by half a key, the third by one and a half) and a
// wide apostrophe key alone in a fourth row; capitals are aliases of their letters.
CurveLayoutSpec qwerty_layout();
// Centre of a qwerty letter key.
std::pair<int, int> qwerty_centre(char letter);

// The layout's lines: counts, keys, aliases, rows, neighbours. Empty neighbour lists become the
// key itself and the keys whose centres lie within 1.9 key widths, nearest first.
std::string curve_layout_text(const CurveLayoutSpec& layout);
// The 17 parameter lines the tests run with (wordLenThreshold 500).
std::vector<std::string> curve_parameter_lines();
std::string curve_parameter_text(const std::vector<std::string>& lines);

// Header, layout count, the text as given, then the word buffer at the next multiple of 4.
std::vector<uint8_t> curve_config_bytes(uint32_t layout_count, const std::string& text,
                                        const std::vector<uint8_t>& word_buffer = {});
// A whole image from layouts and parameter lines.
std::vector<uint8_t> curve_config_image(const std::vector<CurveLayoutSpec>& layouts,
                                        const std::vector<std::string>& parameter_lines,
                                        const std::vector<uint8_t>& word_buffer = {});
// The qwerty with the default parameters.
std::vector<uint8_t> qwerty_config_image();

// A configuration read from its own copy of an image (held without a terminator after it).
class LoadedCurveConfig {
public:
    explicit LoadedCurveConfig(std::vector<uint8_t> image);
    ~LoadedCurveConfig();
    LoadedCurveConfig(const LoadedCurveConfig&) = delete;
    LoadedCurveConfig& operator=(const LoadedCurveConfig&) = delete;

    bool ok() const { return ok_; }
    curve_layout* layout(int i = 0) { return curve_get_layout(config_.layouts, i); }
    const curve_config& config() const { return config_; }
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }

private:
    std::vector<uint8_t> bytes_;
    curve_config config_{};
    bool ok_ = false;
};

}  // namespace kvtest
