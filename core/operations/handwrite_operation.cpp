#include "core/operations/handwrite_operation.h"

static constexpr uint16_t kPenUpPair = 0xFFFF;
static constexpr uint16_t kEndPair = 0xFFFE;
static constexpr int kEndMarker = -2;

HandWriteOperation::HandWriteOperation()
    : points_(new uint16_t[kBufferPairs * 2]),
      count_(0),
      not_owner_(0),
      canvas_width_(0),
      canvas_height_(0),
      last_marker_(0) {}

HandWriteOperation::HandWriteOperation(const HandWriteOperation& owner, SharedCopy)
    : points_(owner.points_),
      count_(owner.count_),
      not_owner_(1),
      canvas_width_(owner.canvas_width_),
      canvas_height_(owner.canvas_height_),
      last_marker_(owner.last_marker_) {}

HandWriteOperation::~HandWriteOperation() {
    if (!not_owner_) delete[] points_;
}

keyvane::IOperation* HandWriteOperation::clone() const {
    return new HandWriteOperation(*this, SharedCopy{});
}

void HandWriteOperation::reset() {
    count_ = 0;
    last_marker_ = 0;
}

void HandWriteOperation::append_pair(uint16_t first, uint16_t second) {
    points_[count_ * 2] = first;
    points_[count_ * 2 + 1] = second;
    ++count_;
}

int HandWriteOperation::add_point(short x, short y, short marker) {
    if (count_ >= kMaxPoints) return 0;
    append_pair(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
    if (marker != 0) {
        append_pair(static_cast<uint16_t>(marker), static_cast<uint16_t>(marker));
        last_marker_ = marker;
        return 1;
    }
    if (count_ == kMaxPoints) {
        append_pair(kPenUpPair, kPenUpPair);
        append_pair(kEndPair, kEndPair);
        last_marker_ = kEndMarker;
    }
    return 1;
}

void HandWriteOperation::set_canvas_size(short width, short height) {
    canvas_width_ = static_cast<uint16_t>(width);
    canvas_height_ = static_cast<uint16_t>(height);
}

void HandWriteOperation::get_canvas_size(uint16_t& width, uint16_t& height) const {
    width = canvas_width_;
    height = canvas_height_;
}
