// The engine's display text: UTF-16 text in styled ranges, plus the counts of characters the host
// erases around the cursor before showing it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/u16string.h"

namespace keyvane {

class IInlineString {
public:
    virtual const u16string& get_text() const = 0;
    virtual int get_range_count() const = 0;
    // Outputs zeros for an index outside the ranges.
    virtual void get_range(int index, int& start, int& end, int& style) const = 0;
    virtual int get_erase_before() const = 0;
    virtual int get_erase_after() const = 0;
    virtual ~IInlineString() = default;
};

}  // namespace keyvane

struct TextRange {
    int start;  // inclusive
    int end;    // exclusive
    int style;

    bool operator==(const TextRange& other) const {
        return start == other.start && end == other.end && style == other.style;
    }
};

// A count followed by that many values, as the surfaces' strategy lists are stored.
inline const uint32_t* counted_begin(const uint32_t* array) { return array + 1; }
inline const uint32_t* counted_end(const uint32_t* array) { return array + 1 + array[0]; }
inline const int* counted_begin(const int* array) { return array + 1; }
inline const int* counted_end(const int* array) {
    return array + 1 + (array[0] > 0 ? array[0] : 0);
}

class RangedText : public keyvane::IInlineString {
public:
    RangedText() = default;
    RangedText(const RangedText&) = default;
    RangedText& operator=(const RangedText&) = default;

    const u16string& get_text() const override { return text_; }
    int get_range_count() const override { return static_cast<int>(ranges_.size()); }
    void get_range(int index, int& start, int& end, int& style) const override;
    int get_erase_before() const override { return erase_before_; }
    int get_erase_after() const override { return erase_after_; }

    void clear();
    void set_text(const u16string& text) { text_ = text; }
    void add_range(const TextRange& range) { ranges_.push_back(range); }
    // Index must be below the range count.
    TextRange& range_at(int index) { return ranges_[static_cast<size_t>(index)]; }
    const std::vector<TextRange>& get_ranges() const { return ranges_; }
    void set_erase_before(int count) { erase_before_ = count; }
    void set_erase_after(int count) { erase_after_ = count; }

    bool equals(const keyvane::IInlineString& other) const;
    bool differs(const keyvane::IInlineString& other) const { return !equals(other); }
    // Removes the unit at pos; its range shrinks (and goes when empty), later ranges move left.
    void erase_char(int pos);
    // Removes every unit not in allowed; an empty allowed set changes nothing.
    void keep_allowed(const u16string& allowed);
    // Cuts the text to n units when it is longer; the ranges follow.
    void truncate(int n);

private:
    u16string text_;
    std::vector<TextRange> ranges_;
    int erase_before_ = 0;
    int erase_after_ = 0;
};
