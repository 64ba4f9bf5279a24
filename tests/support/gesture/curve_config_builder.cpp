/*
 * Builds a gesture configuration as a binary header and layout count followed by text lines, and
 * loads such an image through the library's reader. A layout spec becomes text, the parameter
 * lines follow the last layout, and the bytes are then assembled with an optional word buffer. The
 * key geometry is computed both for the layout and for the centres of single letters, so the two
 * must change together.
 */
#include "support/gesture/curve_config_builder.h"

#include <algorithm>
#include <cmath>

#include "support/dictionary/image_fixture.h"

namespace kvtest {

namespace {

const char* const kQwertyRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
const int kQwertyIndent[] = {0, 24, 72};
// Neighbours: the key's horizontal neighbours and the two keys above and below it.
constexpr double kNeighborRadius = 1.9 * kQwertyKeyWidth;

// Compares key centres, with a radius of 1.9 * 48 = 91.2. For 'a' at (48, 121.5), 's' is 48 away
// and 'q' and 'w' about 84.5, while 'z' at about 94.2 is out, so the result is "asqw".
std::string neighbors_of(const CurveLayoutSpec& layout, size_t k) {
    const CurveKeySpec& own = layout.keys[k];
    const double cx = (own.x1 + own.x2) / 2.0, cy = (own.y1 + own.y2) / 2.0;
    std::vector<std::pair<double, char>> near;
    for (size_t i = 0; i < layout.keys.size(); ++i) {
        if (i == k) continue;
        const CurveKeySpec& other = layout.keys[i];
        const double d =
            std::hypot((other.x1 + other.x2) / 2.0 - cx, (other.y1 + other.y2) / 2.0 - cy);
        // Only the first character of a label enters the list.
        if (d < kNeighborRadius) near.push_back({d, other.label[0]});
    }
    // Keys at equal distance keep their layout order, which makes the text reproducible.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string letters(1, own.label[0]);
    for (const auto& n : near) {
        // The limit of ten includes the key itself; the sort means that the farthest keys are the
        // ones dropped.
        if (letters.size() < 10) letters += n.second;
    }
    return letters;
}

}  // namespace

CurveLayoutSpec qwerty_layout() {
    CurveLayoutSpec layout;
    for (int r = 0; r < 3; ++r) {
        const std::string letters = kQwertyRows[r];
        for (size_t i = 0; i < letters.size(); ++i) {
            const int x1 = kQwertyIndent[r] + kQwertyKeyWidth * static_cast<int>(i);
            layout.keys.push_back({std::string(1, letters[i]), x1, r * kQwertyRowHeight,
                                   x1 + kQwertyKeyWidth, (r + 1) * kQwertyRowHeight, ""});
        }
    }
    // This key brings its own neighbour list, so none is computed for it. It can still appear in
    // the lists of letters: 'v' lies straight above its centre, 81 away.
    layout.keys.push_back({"'", 120, 3 * kQwertyRowHeight, 360, 4 * kQwertyRowHeight, "'"});
    for (char c = 'a'; c <= 'z'; ++c) {
        layout.aliases.push_back(
            {std::string(1, static_cast<char>(c - 'a' + 'A')), std::string(1, c)});
    }
    // Four rows, one more than the letters have, to cover the apostrophe key; they end at 4 * 81 =
    // 324.
    for (int r = 0; r < 4; ++r)
        layout.rows.push_back({r * kQwertyRowHeight, (r + 1) * kQwertyRowHeight});
    return layout;
}

std::pair<int, int> qwerty_centre(char letter) {
    for (int r = 0; r < 3; ++r) {
        const std::string letters = kQwertyRows[r];
        const size_t i = letters.find(letter);
        if (i == std::string::npos) continue;
        const int x1 = kQwertyIndent[r] + kQwertyKeyWidth * static_cast<int>(i);
        // Halves are rounded down: 'a' has x1 = 24 and gives (48, 121), though its exact centre is
        // at 121.5.
        return {(2 * x1 + kQwertyKeyWidth) >> 1,
                (2 * r * kQwertyRowHeight + kQwertyRowHeight) >> 1};
    }
    // Any character not found in the letter rows, capitals included, gets the centre of the
    // apostrophe key, (240, 283).
    return {240, (7 * kQwertyRowHeight) >> 1};
}

std::string curve_layout_text(const CurveLayoutSpec& layout) {
    // The first count covers keys and aliases together, the second the keys alone. The qwerty has
    // 27 keys, 26 aliases and 4 rows, so its line is "53 27 4".
    std::string text = std::to_string(layout.keys.size() + layout.aliases.size()) + " " +
                       std::to_string(layout.keys.size()) + " " +
                       std::to_string(layout.rows.size()) + "\n";
    for (const CurveKeySpec& k : layout.keys) {
        text += k.label + " " + std::to_string(k.x1) + " " + std::to_string(k.y1) + " " +
                std::to_string(k.x2) + " " + std::to_string(k.y2) + "\n";
    }
    for (const auto& a : layout.aliases) text += a.first + " " + a.second + "\n";
    for (const auto& r : layout.rows) {
        text += std::to_string(r.first) + " " + std::to_string(r.second) + "\n";
    }
    // A neighbour line does not name its key separately, so there must be exactly one per key, in
    // key order.
    for (size_t k = 0; k < layout.keys.size(); ++k) {
        const std::string& given = layout.keys[k].neighbors;
        text += (given.empty() ? neighbors_of(layout, k) : given) + "\n";
    }
    return text;
}

std::vector<std::string> curve_parameter_lines() {
    // The names are only comments here and do not reach the image, so a value is identified by its
    // line's position. The last line must agree with the qwerty's size, 10 * 48 by 4 * 81.
    return {
        "0.6 0.7",             // minPathFactor
        "1.6 1.4",             // maxPathFactor
        "3 4",                 // pointLooseFactor
        "60 70",               // pointMaxDistance
        "30 35",               // pathMaxDistance
        "2 3",                 // missMatchingPoint
        "1.5 1.25",            // pathFactorLoose
        "1.0 0.75",            // pathFactorPunish
        "1.0",                 // matchMetricFactor
        "500.0",               // wordLenThreshold
        "255.0",               // maxWordFreq
        "1.0",                 // wordFreqFactor
        "1.0",                 // pathLenFactor
        "1.0",                 // prefixWordFactor
        "2.0 1.5 1.25 1.125",  // dtwweight
        "20.0",                // keyRadius
        "480 324",             // keyboard size
    };
}

std::string curve_parameter_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

std::vector<uint8_t> curve_config_bytes(uint32_t layout_count, const std::string& text,
                                        const std::vector<uint8_t>& word_buffer) {
    std::vector<uint8_t> bytes = image_header("gs", "1.000", "1.000");
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(layout_count >> (8 * i)));
    bytes.insert(bytes.end(), text.begin(), text.end());
    // Padding counts from the start of the image, header included: text ending at 1001 gets three
    // zeros and the buffer starts at 1004. Without a buffer the image ends with the last byte of
    // text, with neither padding nor a terminator.
    if (!word_buffer.empty()) {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        bytes.insert(bytes.end(), word_buffer.begin(), word_buffer.end());
    }
    return bytes;
}

std::vector<uint8_t> curve_config_image(const std::vector<CurveLayoutSpec>& layouts,
                                        const std::vector<std::string>& parameter_lines,
                                        const std::vector<uint8_t>& word_buffer) {
    std::string text;
    // Layouts follow each other without a separator; the counts on each one's first line determine
    // how many lines belong to it.
    for (const CurveLayoutSpec& layout : layouts) text += curve_layout_text(layout);
    text += curve_parameter_text(parameter_lines);
    return curve_config_bytes(static_cast<uint32_t>(layouts.size()), text, word_buffer);
}

std::vector<uint8_t> qwerty_config_image() {
    return curve_config_image({qwerty_layout()}, curve_parameter_lines());
}

LoadedCurveConfig::LoadedCurveConfig(std::vector<uint8_t> image) : bytes_(std::move(image)) {
    // Reads from the member, since the parameter has been moved from by now. A result of 0 means
    // success.
    ok_ = curve_read_config(bytes_.data(), static_cast<uint32_t>(bytes_.size()), &config_) == 0;
}

LoadedCurveConfig::~LoadedCurveConfig() {
    // Runs after a failed read too. Copying is deleted, so two objects never release the same
    // configuration.
    curve_release_config(&config_);
}

}  // namespace kvtest
