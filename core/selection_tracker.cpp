#include "core/selection_tracker.h"

#include "interfaces/editor_info.h"
#include "core/commit_list.h"
#include "core/ranged_text.h"
#include "core/text_conversions.h"

// The style of a composing range whose text the host already shows.
static constexpr int kStyleShown = 5;

void SelectionTracker::reset(const SelectionRecord& record) {
    current_ = record;
    expected_.clear();
}

SelectionRecord SelectionTracker::get_latest() const {
    return expected_.empty() ? current_ : expected_.back();
}

void SelectionTracker::expect(CommitList* commits, bool flag) {
    const SelectionRecord latest = get_latest();
    if (latest.start == -1 || latest.end == -1 || commits == nullptr || commits->get_count() == 0) {
        return;
    }
    SelectionRecord prediction;
    const bool composing = latest.composing_end > latest.composing_start;
    prediction.start = prediction.end = composing && !flag ? latest.composing_start : latest.start;
    for (int i = 0; i < commits->get_count(); ++i) {
        ICommitItem* item = commits->get_item(i);
        if (item->has_flag(ICommitItem::kCounted)) continue;
        if (item->get_type() == ICommitItem::kText) {
            const int64_t length =
                static_cast<int64_t>(static_cast<ICommitTextItem*>(item)->get_text().size());
            prediction.start = saturate_position(prediction.start + length);
            prediction.end = saturate_position(prediction.end + length);
            item->add_flags(ICommitItem::kCounted);
            continue;
        }
        if (item->get_type() != ICommitItem::kKey) continue;
        int code = static_cast<ICommitKeyItem*>(item)->get_key_code();
        if (code == kKeySpace) {
            prediction.start = saturate_position(int64_t{prediction.start} + 1);
            prediction.end = prediction.start;
        } else if (code == kKeyDeleteBefore || code == kKeyDeleteRecomposing) {
            if (prediction.end > prediction.start) {
                prediction.end = prediction.start;
            } else if (prediction.start > 0) {
                prediction.start = prediction.end = saturate_position(int64_t{prediction.end} - 1);
            } else {
                // Nothing to delete yet: the key still counts once the cursor moves.
                continue;
            }
        } else {
            prediction = latest;
        }
        item->add_flags(ICommitItem::kCounted);
    }
    expected_.push_back(prediction);
}

void SelectionTracker::expect_inline(const keyvane::IInlineString& text, bool flag) {
    SelectionRecord latest = get_latest();
    const int length = static_cast<int>(text.get_text().size());
    if (length == 0) {
        if (!flag) {
            if (latest.composing_start == latest.composing_end) return;
            latest.start = latest.end = saturate_position(
                int64_t{latest.start} + latest.composing_start - latest.composing_end);
        }
        latest.composing_start = latest.composing_end = -1;
        expected_.push_back(latest);
        return;
    }
    if (latest.start == -1 || latest.end == -1) {
        expected_.push_back(latest);
        return;
    }
    const int erase = text.get_erase_before();
    const int count = text.get_range_count();
    int64_t shown = 0;
    int64_t composed = 0;
    for (int i = 0; i < count; ++i) {
        int start = 0;
        int end = 0;
        int style = 0;
        text.get_range(i, start, end, style);
        if (style != kStyleShown) {
            composed += int64_t{end} - start;
        } else if (count == 1) {
            if (int64_t{latest.end} - latest.composing_start == end &&
                int64_t{latest.start} - latest.composing_start != start) {
                shown += int64_t{end} - start;
            }
        } else if (i == 0) {
            shown += int64_t{end} - start;
        }
    }
    SelectionRecord prediction;
    prediction.composing_start = saturate_position(
        int64_t{latest.composing_start == -1 || flag ? latest.start : latest.composing_start} -
        erase);
    prediction.composing_end = saturate_position(int64_t{prediction.composing_start} + length);
    prediction.start = prediction.end =
        saturate_position(prediction.composing_start + shown + composed);
    expected_.push_back(prediction);
}

bool SelectionTracker::match_update(const SelectionUpdate& update, int& out_old_start,
                                    int& out_old_end, SelectionRecord& out_record, int mode) {
    SelectionRecord reported;
    reported.start = update.new_start;
    reported.end = update.new_end;
    reported.composing_start = update.composing_start;
    reported.composing_end = update.composing_end;

    const SelectionRecord latest = get_latest();
    if (latest.start == -1 || latest.end == -1) {
        if (!expected_.empty()) expected_.pop_front();
        if (expected_.empty()) {
            expected_.push_back(reported);
            current_ = reported;
        }
        return false;
    }
    if (mode == 2) {
        if (!expected_.empty()) current_ = expected_.back();
        return false;
    }
    current_ = reported;
    for (size_t i = 0; i < expected_.size(); ++i) {
        if (expected_[i] == reported) {
            expected_.erase(expected_.begin(), expected_.begin() + static_cast<long>(i) + 1);
            return false;
        }
    }
    if (!expected_.empty()) {
        out_old_start = expected_.back().start;
        out_old_end = expected_.back().end;
    } else {
        out_old_start = update.old_start;
        out_old_end = update.old_end;
    }
    out_record = reported;
    expected_.clear();
    expected_.push_back(reported);
    return true;
}

bool SelectionTracker::gather_before(keyvane::IEditorInfo* editor, const ICharPredicate& predicate,
                                     u16string& out, int keep) {
    if (editor == nullptr) return false;
    unsigned short buffer[kGatherUnits + 1] = {};
    int count = editor->get_text_before_cursor(kGatherUnits, buffer);
    if (count < 0) return false;
    if (count > kGatherUnits) count = kGatherUnits;
    int first = count;
    while (first > 0) {
        bool forced = count - first < keep;
        if (!forced && !predicate.test(buffer[first - 1])) break;
        --first;
    }
    out.append(buffer + first, buffer + count);
    return true;
}

bool SelectionTracker::gather_after(keyvane::IEditorInfo* editor, const ICharPredicate& predicate,
                                    u16string& out, int keep) {
    if (editor == nullptr) return false;
    unsigned short buffer[kGatherUnits + 1] = {};
    int count = editor->get_text_after_cursor(kGatherUnits, buffer);
    if (count < 0) return false;
    if (count > kGatherUnits) count = kGatherUnits;
    if (keep != 0) return true;
    for (int i = 0; i < count && predicate.test(buffer[i]); ++i) out.push_back(buffer[i]);
    return true;
}
