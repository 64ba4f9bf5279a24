#include "core/edit_record.h"

#include <cstdint>

#include "core/commit_list.h"
#include "core/ranged_text.h"

void TextEditRecord::apply(RangedText* inline_text, CommitList* commits, int editor_length,
                           int selected_length) {
    if (allowed_ == nullptr || allowed_->empty()) return;
    if (inline_text != nullptr) inline_text->keep_allowed(*allowed_);
    if (commits != nullptr) commits->keep_allowed_characters(*allowed_);
}

void OffsetEditRecord::apply(RangedText* inline_text, CommitList* commits, int editor_length,
                             int selected_length) {
    // Computed in 64 bits: the host's lengths are not ours to trust.
    const int64_t room = static_cast<int64_t>(selected_length) - editor_length + limit_;
    // A room outside int is negative or beyond every text: neither cuts.
    if (room < INT32_MIN || room > INT32_MAX) return;
    if (inline_text != nullptr) inline_text->truncate(static_cast<int>(room));
    if (commits != nullptr) commits->truncate_text(static_cast<int>(room));
}
