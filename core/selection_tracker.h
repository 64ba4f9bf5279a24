// Predicts where the editor's selection will be once the host has applied the engine's output,
// so that the selection reports the engine caused can be told from the user's own moves.
#pragma once

#include <cstdint>
#include <deque>

#include "core/u16string.h"

class CommitList;
class ICharPredicate;
class Environment;
namespace keyvane {
class IEditorInfo;
class IInlineString;
}  // namespace keyvane

// Positions come from the host: sums and differences of them saturate instead of overflowing.
inline int saturate_position(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int>(value);
}

struct SelectionRecord {
    int start = -1;
    int end = -1;
    int composing_start = -1;
    int composing_end = -1;

    void reset() { start = end = composing_start = composing_end = -1; }
    // -1 when either end is missing.
    int get_length() const {
        return start == -1 || end == -1 ? -1 : saturate_position(int64_t{end} - start);
    }
    int get_selected_length() const {
        if (start == -1 || end == -1) return -1;
        return saturate_position(int64_t{end} - start + composing_end - composing_start);
    }
    bool operator==(const SelectionRecord& other) const {
        return start == other.start && end == other.end &&
               composing_start == other.composing_start && composing_end == other.composing_end;
    }
};

// The host's selection report: old start and end, then the new selection and composing region.
struct SelectionUpdate {
    int old_start;
    int old_end;
    int new_start;
    int new_end;
    int composing_start;
    int composing_end;
    int mode;
};

class SelectionTracker {
public:
    // Units read around the cursor by the gather operations.
    static constexpr int kGatherUnits = 64;

    SelectionTracker() = default;

    void reset(const SelectionRecord& record);
    const SelectionRecord& get_current_selection() const { return current_; }
    SelectionRecord get_latest() const;
    void set_composing_length(int length) { composing_length_ = length; }
    int get_composing_length() const { return composing_length_; }
    size_t expected_count() const { return expected_.size(); }
    const std::deque<SelectionRecord>& get_expected() const { return expected_; }

    // flag: the composition was dropped (change flag 0x10000) during the operation.
    void expect(CommitList* commits, bool flag);
    void expect_inline(const keyvane::IInlineString& text, bool flag);
    // True for a change the engine did not cause. mode 2 only catches up with the predictions.
    bool match_update(const SelectionUpdate& update, int& out_old_start, int& out_old_end,
                      SelectionRecord& out_record, int mode);

    // Append the units before (after) the cursor that predicate accepts; the nearest keep units
    // before the cursor are taken unconditionally. False when the editor gives no text.
    bool gather_before(keyvane::IEditorInfo* editor, const ICharPredicate& predicate,
                       u16string& out, int keep);
    bool gather_after(keyvane::IEditorInfo* editor, const ICharPredicate& predicate, u16string& out,
                      int keep);

private:
    SelectionRecord current_;
    std::deque<SelectionRecord> expected_;
    int composing_length_ = 0;
};
