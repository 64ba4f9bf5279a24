// A pinyin image as the gesture search sees it, for the gesture tests and benchmarks: the image
// opened, the qwerty configuration and a pinyin word index over the image's nodes, joined in a
// curve_owner with its context.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "gesture/nerith_curve.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/gesture/curve_config_builder.h"
#include "support/gesture/curve_index_builder.h"

namespace kvtest {

class PinyinGestureImage {
public:
    explicit PinyinGestureImage(std::vector<uint8_t> image);
    ~PinyinGestureImage();
    PinyinGestureImage(const PinyinGestureImage&) = delete;
    PinyinGestureImage& operator=(const PinyinGestureImage&) = delete;

    // The layout the index is built for (known before the context).
    curve_layout* layout() { return loaded_.layout(); }
    // Each node by its reading and, of two to four syllables, by its initials.
    std::vector<PinyinIndexEntry> reading_entries(const std::set<uint32_t>& nodes);
    // Writes the index and makes the context: false when either fails.
    bool index(const std::vector<PinyinIndexEntry>& entries);

    bool ok() const { return owner_.context != nullptr; }
    curve_owner* owner() { return &owner_; }

private:
    std::unique_ptr<OpenedChineseImage> opened_;
    std::vector<uint8_t> config_;
    LoadedCurveConfig loaded_;
    std::vector<uint8_t> index_;
    dictionary_file config_file_{};
    dictionary_file index_file_{};
    dictionary_handle handle_{};
    curve_owner owner_{};
};

}  // namespace kvtest
