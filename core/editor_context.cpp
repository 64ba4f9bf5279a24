#include "core/editor_context.h"

#include <algorithm>

#include "interfaces/system_config.h"
#include "core/change_flags.h"
#include "core/commit_list.h"
#include "core/environment.h"
#include "core/ranged_text.h"
#include "core/selection_tracker.h"

// The style of a composing range whose text the editor already shows around the cursor.
static constexpr int kStyleShown = 5;

void TextRing::push_back(uint16_t unit) {
    if (count_ == kCapacity) pop_front();
    slots_[tail_] = unit;
    tail_ = (tail_ + 1) % kSlots;
    ++count_;
}

void TextRing::push_front(uint16_t unit) {
    if (count_ == kCapacity) pop_back();
    head_ = (head_ + kSlots - 1) % kSlots;
    slots_[head_] = unit;
    ++count_;
}

void TextRing::pop_back() {
    if (count_ == 0) return;
    tail_ = (tail_ + kSlots - 1) % kSlots;
    --count_;
}

void TextRing::pop_front() {
    if (count_ == 0) return;
    head_ = (head_ + 1) % kSlots;
    --count_;
}

void TextRing::clear() {
    head_ = tail_ = count_ = 0;
}

static bool all_ranges_shown(const keyvane::IInlineString& text) {
    for (int i = 0; i < text.get_range_count(); ++i) {
        int start = 0;
        int end = 0;
        int style = 0;
        text.get_range(i, start, end, style);
        if (style != kStyleShown) return false;
    }
    return true;
}

static uint32_t non_negative(int value) {
    return value > 0 ? static_cast<uint32_t>(value) : 0;
}

bool EditorContext::mirrored() const {
    return environment_ != nullptr && environment_->system_config != nullptr &&
           environment_->system_config->use_internal_editor();
}

int EditorContext::get_cursor_caps_mode() {
    return editor_ != nullptr ? editor_->get_cursor_caps_mode() : 0;
}

int EditorContext::get_input_type() {
    return editor_ != nullptr ? editor_->get_input_type() : 0;
}

const u16string& EditorContext::get_allow_chars() {
    static const u16string kNone;
    return editor_ != nullptr ? editor_->get_allow_chars() : kNone;
}

const u16string& EditorContext::hold_allow_chars() {
    held_allow_chars_ = get_allow_chars();
    return held_allow_chars_;
}

int EditorContext::get_char_limit() {
    return editor_ != nullptr ? editor_->get_char_limit() : 0;
}

int EditorContext::get_text_length() {
    return editor_ != nullptr ? editor_->get_text_length() : 0;
}

int EditorContext::get_text_before_cursor(int n, unsigned short* buf) {
    if (!mirrored()) return editor_ != nullptr ? editor_->get_text_before_cursor(n, buf) : 0;
    if (!ensure_loaded()) return -1;
    if (buf == nullptr) return -1;
    const uint32_t count = std::min(non_negative(n), before_.size());
    const uint32_t first = before_.size() - count;
    for (uint32_t i = 0; i < count; ++i) buf[i] = before_.at(first + i);
    buf[count] = 0;
    return static_cast<int>(count);
}

int EditorContext::get_text_after_cursor(int n, unsigned short* buf) {
    if (!mirrored()) return editor_ != nullptr ? editor_->get_text_after_cursor(n, buf) : 0;
    if (!ensure_loaded()) return -1;
    if (buf == nullptr) return -1;
    const uint32_t count = std::min(non_negative(n), after_.size());
    for (uint32_t i = 0; i < count; ++i) buf[i] = after_.at(i);
    buf[count] = 0;
    return static_cast<int>(count);
}

int EditorContext::get_current_cursor() {
    if (!mirrored()) return editor_ != nullptr ? editor_->get_current_cursor() : 0;
    if (!ensure_loaded()) return 0;
    return caps_from_mirror(get_cursor_caps_mode());
}

static bool is_blank(uint16_t unit) {
    return unit == u' ' || unit == u'\t';
}

static bool is_ascii_letter(uint16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

int EditorContext::caps_from_mirror(int mode) const {
    const uint32_t n = before_.size();
    if (mode == 2) return n == 0 || before_.at(n - 1) == u' ' ? 1 : 0;
    if (mode != 3) return 0;

    uint32_t i = n;
    while (i > 0 && is_blank(before_.at(i - 1))) --i;
    if (i == 0) return 2;
    const uint16_t last = before_.at(i - 1);
    if (last == u'\n' || last == u'\r') return 2;
    if (i == n) return 0;
    if (last == u'?' || last == u'!') return 2;
    if (last != u'.') return 0;
    // A full stop ends a sentence unless the word before it holds another (an abbreviation).
    for (uint32_t j = i - 1; j-- > 1;) {
        const uint16_t unit = before_.at(j);
        if (unit == u'.') return 0;
        if (!is_ascii_letter(unit)) break;
    }
    return 2;
}

void EditorContext::set_editor(keyvane::IEditorInfo* editor) {
    editor_ = editor;
    loaded_ = 0;
}

bool EditorContext::ensure_loaded() {
    return loaded_ != 0 || reload();
}

bool EditorContext::reload() {
    before_.clear();
    after_.clear();
    pending_before_ = pending_after_ = 0;
    loaded_ = 0;
    if (editor_ == nullptr) return false;

    unsigned short buffer[kMirrorUnits + 1] = {};
    int count = editor_->get_text_before_cursor(kMirrorUnits, buffer);
    if (count < 0) return false;
    for (int i = 0; i < std::min(count, kMirrorUnits); ++i) before_.push_back(buffer[i]);

    std::fill(buffer, buffer + kMirrorUnits + 1, 0);
    count = editor_->get_text_after_cursor(kMirrorUnits, buffer);
    if (count < 0) return false;
    for (int i = 0; i < std::min(count, kMirrorUnits); ++i) after_.push_back(buffer[i]);

    const keyvane::IInlineString* shown =
        environment_ != nullptr ? environment_->inline_text : nullptr;
    if (shown != nullptr && !shown->get_text().empty() && all_ranges_shown(*shown)) {
        pending_before_ = non_negative(shown->get_erase_before());
        pending_after_ = non_negative(shown->get_erase_after());
    } else if (environment_ != nullptr && environment_->selection_tracker != nullptr) {
        pending_before_ = non_negative(environment_->selection_tracker->get_composing_length());
    }
    loaded_ = 1;
    return true;
}

void EditorContext::apply_pending() {
    for (uint32_t i = 0; i < pending_before_ && !before_.empty(); ++i) before_.pop_back();
    for (uint32_t i = 0; i < pending_after_ && !after_.empty(); ++i) after_.pop_front();
    pending_before_ = pending_after_ = 0;
}

void EditorContext::update() {
    if (loaded_ == 0 || environment_ == nullptr) return;
    const uint32_t flags = environment_->change_flags;
    if ((flags & kChangedDropped) != 0) pending_before_ = pending_after_ = 0;
    if ((flags & kChangedCommit) != 0 && environment_->commit_list != nullptr) {
        on_commit(*environment_->commit_list);
    }
    if ((flags & kChangedInline) != 0 && environment_->inline_text != nullptr) {
        on_inline_changed(*environment_->inline_text);
    }
}

void EditorContext::on_commit(const CommitList& commits) {
    for (int i = 0; i < commits.get_count(); ++i) {
        const ICommitItem* item = commits.get_item(i);
        if (item->get_type() == ICommitItem::kText) {
            on_commit_text(static_cast<const ICommitTextItem*>(item)->get_text());
        } else if (item->get_type() == ICommitItem::kKey) {
            on_commit_key(static_cast<const ICommitKeyItem*>(item)->get_key_code());
        }
    }
}

void EditorContext::on_commit_text(const u16string& text) {
    if (pending_before_ != 0 || pending_after_ != 0) apply_pending();
    for (uint16_t unit : text) before_.push_back(unit);
}

void EditorContext::on_commit_key(int code) {
    const bool pending = pending_before_ != 0 || pending_after_ != 0;
    if (code == kKeySpace) {
        if (pending) apply_pending();
        before_.push_back(u' ');
    } else if (code == kKeyDeleteBefore || code == kKeyDeleteRecomposing) {
        if (pending) {
            apply_pending();
        } else {
            before_.pop_back();
        }
    }
}

void EditorContext::on_inline_changed(const keyvane::IInlineString& text) {
    const bool removed = pending_before_ != 0 || pending_after_ != 0;
    if (removed) apply_pending();
    const u16string& units = text.get_text();
    if (!units.empty() && all_ranges_shown(text)) {
        pending_before_ = non_negative(text.get_erase_before());
        const uint32_t split = std::min(pending_before_, static_cast<uint32_t>(units.size()));
        pending_after_ = non_negative(text.get_erase_after());
        if (!removed) return;
        for (uint32_t i = 0; i < split; ++i) before_.push_back(units[i]);
        for (size_t i = units.size(); i-- > split;) after_.push_front(units[i]);
        return;
    }
    for (uint16_t unit : units) before_.push_back(unit);
    pending_before_ += static_cast<uint32_t>(units.size());
}
