// The persistent handwriting operation: the points of one handwriting input or gesture trace as
// 16-bit (x, y) pairs, with marker pairs (-1 pen up, -2 end of input) among them.
#pragma once

#include <cstdint>

#include "core/operations/operations.h"

class HandWriteOperation : public TaggedOperation<keyvane::kHandWriteOperation> {
public:
    static constexpr uint32_t kMaxPoints = 8000;
    // Room for the points and the two closing marker pairs.
    static constexpr uint32_t kBufferPairs = kMaxPoints + 2;

    HandWriteOperation();
    ~HandWriteOperation() override;
    HandWriteOperation(const HandWriteOperation&) = delete;
    HandWriteOperation& operator=(const HandWriteOperation&) = delete;

    // A copy shares this buffer and never frees it; it must not outlive this operation.
    keyvane::IOperation* clone() const override;

    void reset();
    // 0 once kMaxPoints pairs are stored, else 1. A marker adds the pair (marker, marker); the
    // point that fills the buffer closes the input itself.
    int add_point(short x, short y, short marker);
    void set_canvas_size(short width, short height);
    void get_canvas_size(uint16_t& width, uint16_t& height) const;

    const uint16_t* get_points() const { return points_; }
    // Stored pairs, markers included.
    uint32_t get_point_count() const { return count_; }
    int get_last_marker() const { return last_marker_; }

private:
    struct SharedCopy {};
    HandWriteOperation(const HandWriteOperation& owner, SharedCopy);

    void append_pair(uint16_t first, uint16_t second);

    uint16_t* points_;
    uint32_t count_;
    uint8_t not_owner_;
    uint16_t canvas_width_;
    uint16_t canvas_height_;
    int last_marker_;
};
