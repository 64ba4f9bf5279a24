#include "core/ranged_text.h"

static bool contains(const TextRange& range, int pos) {
    return range.start <= pos && pos < range.end;
}

void RangedText::get_range(int index, int& start, int& end, int& style) const {
    if (index < 0 || static_cast<size_t>(index) >= ranges_.size()) {
        start = end = style = 0;
        return;
    }
    const TextRange& range = ranges_[static_cast<size_t>(index)];
    start = range.start;
    end = range.end;
    style = range.style;
}

void RangedText::clear() {
    text_.clear();
    ranges_.clear();
    erase_before_ = 0;
    erase_after_ = 0;
}

bool RangedText::equals(const keyvane::IInlineString& other) const {
    if (&other == this) return true;
    if (other.get_range_count() != get_range_count()) return false;
    if (other.get_erase_before() != erase_before_ || other.get_erase_after() != erase_after_) {
        return false;
    }
    for (size_t i = 0; i < ranges_.size(); ++i) {
        TextRange theirs{0, 0, 0};
        other.get_range(static_cast<int>(i), theirs.start, theirs.end, theirs.style);
        if (!(theirs == ranges_[i])) return false;
    }
    return other.get_text() == text_;
}

void RangedText::erase_char(int pos) {
    if (pos < 0 || static_cast<size_t>(pos) >= text_.size()) return;
    text_.erase(static_cast<size_t>(pos), 1);
    for (size_t i = 0; i < ranges_.size(); ++i) {
        if (!contains(ranges_[i], pos)) continue;
        for (size_t later = i + 1; later < ranges_.size(); ++later) {
            ranges_[later].start -= 1;
            ranges_[later].end -= 1;
        }
        ranges_[i].end -= 1;
        if (ranges_[i].end <= ranges_[i].start)
            ranges_.erase(ranges_.begin() + static_cast<long>(i));
        return;
    }
}

void RangedText::keep_allowed(const u16string& allowed) {
    if (allowed.empty()) return;
    size_t i = 0;
    while (i < text_.size()) {
        if (allowed.find(text_[i]) == u16string::npos) {
            erase_char(static_cast<int>(i));
        } else {
            ++i;
        }
    }
}

void RangedText::truncate(int n) {
    // Unsigned, so that a negative count cuts nothing.
    if (static_cast<uint32_t>(n) >= text_.size()) return;
    if (n == 0) {
        text_.clear();
        ranges_.clear();
        return;
    }
    text_.resize(static_cast<size_t>(n));
    for (size_t i = 0; i < ranges_.size(); ++i) {
        if (!contains(ranges_[i], n - 1)) continue;
        ranges_[i].end = n;
        ranges_.erase(ranges_.begin() + static_cast<long>(i) + 1, ranges_.end());
        return;
    }
}
