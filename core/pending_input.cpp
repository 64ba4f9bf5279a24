#include "core/pending_input.h"

#include <algorithm>

#include "core/script_api/i_char_traits.h"

static constexpr uint32_t kMaxCharacterCode = 65534;

static bool has_text(const SharedText& text) {
    return text != nullptr && !text->empty();
}

static PendingPart new_part(uint32_t kind, uint32_t begin, uint32_t end, int tag) {
    PendingPart part;
    part.tag = tag;
    part.kind = kind;
    part.begin = begin;
    part.end = end;
    return part;
}

const std::vector<InputRecord>& PendingInput::sequence(int number) const {
    return number == kResolved ? resolved_ : typed_;
}

const InputRecord* PendingInput::sequence_end(int number) const {
    const std::vector<InputRecord>& records = sequence(number);
    return records.data() + records.size();
}

void PendingInput::clamp_cursor() {
    resolve_cursor_ = std::min(resolve_cursor_, static_cast<uint32_t>(typed_.size()));
}

void PendingInput::append_record(const InputRecord& record, uint32_t kind) {
    ensure_part(kind);
    typed_.push_back(record);
    resolved_.push_back(record);
    parts_.back().end += 1;
    update_ranges();
}

void PendingInput::ensure_part(uint32_t kind) {
    if (!parts_.empty() && (parts_.back().kind & kind) != 0) return;
    uint32_t length = static_cast<uint32_t>(typed_.size());
    parts_.push_back(new_part(kind, length, length, -1));
}

void PendingInput::remove_last_record() {
    if (typed_.empty()) return;
    uint32_t length = static_cast<uint32_t>(typed_.size());
    // The owner of the last record is the last part with records; record-less commit parts
    // after it are passed over.
    for (size_t i = parts_.size(); i-- > 0;) {
        PendingPart& part = parts_[i];
        if (part.end <= part.begin) continue;
        if (part.end == length) {
            part.end -= 1;
            if (part.end == part.begin) parts_.erase(parts_.begin() + static_cast<long>(i));
        }
        break;
    }
    typed_.pop_back();
    resolved_.pop_back();
    clamp_cursor();
    update_ranges();
}

void PendingInput::resolve_next(uint32_t code) {
    if (resolve_cursor_ >= resolved_.size()) return;
    resolved_[resolve_cursor_].code = code;
    ++resolve_cursor_;
    while (resolve_cursor_ < resolved_.size() && !resolved_[resolve_cursor_].is_key_id()) {
        ++resolve_cursor_;
    }
}

void PendingInput::unresolve_last() {
    clamp_cursor();
    if (resolve_cursor_ == 0) return;
    --resolve_cursor_;
    while (resolve_cursor_ > 0 && !typed_[resolve_cursor_].is_key_id()) --resolve_cursor_;
    resolved_[resolve_cursor_] = typed_[resolve_cursor_];
}

bool PendingInput::has_key_id_input() const {
    if (resolve_cursor_ == 0 || resolve_cursor_ > typed_.size()) return false;
    for (uint32_t i = 0; i < resolve_cursor_; ++i) {
        if (typed_[i].is_key_id()) return true;
    }
    return false;
}

InputRecord PendingInput::get_current_record() const {
    InputRecord record;
    if (resolve_cursor_ >= typed_.size()) return record;
    record.code = typed_[resolve_cursor_].code;
    record.upper = resolved_[resolve_cursor_].upper;
    record.shift = typed_[resolve_cursor_].shift;
    return record;
}

u16string PendingInput::display_text(ICharTraits* traits) const {
    u16string text;
    uint32_t count = std::min(resolve_cursor_, static_cast<uint32_t>(resolved_.size()));
    text.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t unit = static_cast<uint16_t>(resolved_[i].code);
        if (resolved_[i].upper != 0 && traits != nullptr &&
            traits->is_case_sensitive_character(unit)) {
            unit = traits->to_upper_case(unit);
        }
        text.push_back(unit);
    }
    return text;
}

bool PendingInput::latest_input_is_characters() const {
    for (const InputRecord* record = composing_typed_first_; record != composing_typed_last_;
         ++record) {
        if (record->code > kMaxCharacterCode) return false;
    }
    return true;
}

const PendingPart* PendingInput::find_part(uint32_t mask, int n) const {
    if (n < 0) return nullptr;
    size_t first = 0;
    while (first < parts_.size() && (parts_[first].kind & mask) == 0) ++first;
    for (size_t i = first; i < parts_.size(); ++i) {
        if ((parts_[i].kind & mask) == 0) return nullptr;
        if (i - first == static_cast<size_t>(n)) return &parts_[i];
    }
    return nullptr;
}

int PendingInput::count_parts(uint32_t mask) const {
    size_t first = 0;
    while (first < parts_.size() && (parts_[first].kind & mask) == 0) ++first;
    int count = 0;
    for (size_t i = first; i < parts_.size() && (parts_[i].kind & mask) != 0; ++i) ++count;
    return count;
}

int PendingInput::get_part_tag(uint32_t mask, int n) const {
    const PendingPart* part = find_part(mask, n);
    return part != nullptr ? part->tag : 0;
}

void PendingInput::get_part_ints(uint32_t mask, int n, int& a, int& b, intptr_t& c, int& d) const {
    const PendingPart* part = find_part(mask, n);
    if (part == nullptr) return;
    a = part->a;
    b = part->b;
    c = part->c;
    d = part->d;
}

SharedText PendingInput::get_part_text(uint32_t mask, int text_kind, int n) const {
    const PendingPart* part = find_part(mask, n);
    if (part == nullptr) return nullptr;
    switch (text_kind) {
        case kCandidateText:
            return part->candidate_text;
        case kSecondText:
            return part->second_text;
        case kThirdText:
            return part->third_text;
        default:
            return nullptr;
    }
}

const InputRecord* PendingInput::part_begin(uint32_t mask, int sequence_number, int n) const {
    if (sequence_number != kTyped && sequence_number != kResolved) return sequence_end(kTyped);
    const PendingPart* part = find_part(mask, n);
    if (part == nullptr) return sequence_end(sequence_number);
    return sequence(sequence_number).data() + part->begin;
}

const InputRecord* PendingInput::part_end(uint32_t mask, int sequence_number, int n) const {
    if (sequence_number != kTyped && sequence_number != kResolved) return sequence_end(kTyped);
    const PendingPart* part = find_part(mask, n);
    if (part == nullptr) return sequence_end(sequence_number);
    return sequence(sequence_number).data() + part->end;
}

const InputRecord* PendingInput::find_last_part(uint32_t mask, int sequence_number) const {
    for (size_t i = parts_.size(); i-- > 0;) {
        const PendingPart& part = parts_[i];
        if ((part.kind & mask) == 0 || part.end <= part.begin) continue;
        return sequence(sequence_number).data() + part.end - 1;
    }
    return sequence_end(sequence_number);
}

InputRecord* PendingInput::find_last_part(uint32_t mask, int sequence_number) {
    std::vector<InputRecord>& records = sequence_number == kResolved ? resolved_ : typed_;
    for (size_t i = parts_.size(); i-- > 0;) {
        const PendingPart& part = parts_[i];
        if ((part.kind & mask) == 0 || part.end <= part.begin) continue;
        return records.data() + part.end - 1;
    }
    return records.data() + records.size();
}

void PendingInput::set_part_ints(int a, int b, intptr_t c, int d) {
    if (parts_.empty()) return;
    PendingPart& part = parts_.back();
    part.a = a;
    part.b = b;
    part.c = c;
    part.d = d;
}

void PendingInput::set_part_tag(int tag) {
    if (!parts_.empty()) parts_.back().tag = tag;
}

void PendingInput::set_part_text(int text_kind, const u16string& text) {
    set_part_text(text_kind, std::make_shared<const u16string>(text));
}

void PendingInput::set_part_text(int text_kind, const SharedText& text) {
    if (parts_.empty()) return;
    PendingPart& part = parts_.back();
    switch (text_kind) {
        case kCandidateText:
            part.candidate_text = text;
            break;
        case kSecondText:
            part.second_text = text;
            break;
        case kThirdText:
            part.third_text = text;
            break;
        default:
            break;
    }
}

void PendingInput::change_part_kind(uint32_t new_bits, uint32_t from_mask, int keep) {
    if (new_bits == from_mask) return;
    size_t index = parts_.size();
    if ((from_mask & PendingPart::kSelected) != 0) {
        for (size_t i = parts_.size(); i-- > 0;) {
            if ((parts_[i].kind & from_mask) != 0) {
                index = i;
                break;
            }
        }
    } else {
        for (size_t i = 0; i < parts_.size(); ++i) {
            if ((parts_[i].kind & from_mask) != 0) {
                index = i;
                break;
            }
        }
    }
    if (index == parts_.size()) return;
    PendingPart& part = parts_[index];
    part.kind = (part.kind & ~static_cast<uint32_t>(PendingPart::kAllKinds)) | new_bits;
    if (keep >= 0 && (from_mask & PendingPart::kComposing) != 0 &&
        part.size() > static_cast<uint32_t>(keep)) {
        uint32_t split = part.begin + static_cast<uint32_t>(keep);
        PendingPart rest = new_part(PendingPart::kComposing, split, part.end, part.tag);
        part.end = split;
        parts_.push_back(std::move(rest));
    }
    merge_composing_parts();
    update_ranges();
}

void PendingInput::merge_composing_parts() {
    for (;;) {
        size_t last = parts_.size();
        size_t previous = parts_.size();
        for (size_t i = parts_.size(); i-- > 0;) {
            if ((parts_[i].kind & PendingPart::kComposing) == 0) continue;
            if (last == parts_.size()) {
                last = i;
            } else {
                previous = i;
                break;
            }
        }
        if (previous == parts_.size()) return;
        parts_[previous].end = parts_[last].end;
        parts_.erase(parts_.begin() + static_cast<long>(last));
    }
}

void PendingInput::insert_commit_part(const u16string& text, int tag) {
    PendingPart part = new_part(PendingPart::kCommit, 0, 0, tag);
    part.candidate_text = std::make_shared<const u16string>(text);
    auto position = std::find_if(parts_.begin(), parts_.end(), [](const PendingPart& p) {
        return (p.kind & (PendingPart::kComposing | PendingPart::kSelected)) != 0;
    });
    parts_.insert(position, std::move(part));
    update_ranges();
}

void PendingInput::erase_part_records(size_t index) {
    uint32_t begin = parts_[index].begin;
    uint32_t end = parts_[index].end;
    if (end <= begin) return;
    uint32_t count = end - begin;
    typed_.erase(typed_.begin() + begin, typed_.begin() + end);
    resolved_.erase(resolved_.begin() + begin, resolved_.begin() + end);
    for (size_t i = 0; i < parts_.size(); ++i) {
        if (i == index) continue;
        PendingPart& other = parts_[i];
        if (other.begin >= end) {
            other.begin -= count;
            other.end -= count;
        }
    }
    parts_[index].end = begin;
}

void PendingInput::remove_last_part() {
    if (parts_.empty()) return;
    if ((parts_.back().kind & PendingPart::kTrace) != 0) free_trace();
    erase_part_records(parts_.size() - 1);
    parts_.pop_back();
    clamp_cursor();
    update_ranges();
}

void PendingInput::remove_parts(uint32_t mask) {
    for (size_t i = 0; i < parts_.size();) {
        if ((parts_[i].kind & mask) == 0) {
            ++i;
            continue;
        }
        if ((parts_[i].kind & PendingPart::kTrace) != 0) free_trace();
        erase_part_records(i);
        parts_.erase(parts_.begin() + static_cast<long>(i));
    }
    clamp_cursor();
    if (parts_.empty()) signal_code_ = 0;
    update_ranges();
}

void PendingInput::confirm_parts(uint32_t mask) {
    uint32_t kinds_before = part_kinds_;
    for (size_t i = 0; i < parts_.size();) {
        PendingPart& part = parts_[i];
        if ((part.kind & mask) == 0 || (part.kind & PendingPart::kCommit) != 0) {
            ++i;
            continue;
        }
        if ((part.kind & PendingPart::kTrace) != 0) free_trace();
        uint32_t committed =
            (part.kind & ~static_cast<uint32_t>(PendingPart::kAllKinds)) | PendingPart::kCommit;
        if (has_text(part.candidate_text)) {
            part.kind = committed;
            ++i;
        } else if (has_text(part.second_text)) {
            part.candidate_text = part.second_text;
            part.kind = committed;
            ++i;
        } else {
            erase_part_records(i);
            parts_.erase(parts_.begin() + static_cast<long>(i));
        }
    }
    clamp_cursor();
    if ((kinds_before & (PendingPart::kTrace | PendingPart::kComposing | PendingPart::kSelected)) ==
        0) {
        signal_code_ = 0;
    }
    update_ranges();
}

void PendingInput::update_ranges() {
    part_kinds_ = 0;
    for (const PendingPart& part : parts_) part_kinds_ |= part.kind;
    if ((part_kinds_ & PendingPart::kComposing) != 0) {
        const PendingPart& last = parts_.back();
        composing_resolved_first_ = resolved_.data() + last.begin;
        composing_resolved_last_ = resolved_.data() + last.end;
        composing_typed_first_ = typed_.data() + last.begin;
        composing_typed_last_ = typed_.data() + last.end;
        return;
    }
    composing_resolved_first_ = composing_resolved_last_ = resolved_.data() + resolved_.size();
    composing_typed_first_ = composing_typed_last_ = typed_.data() + typed_.size();
}

void PendingInput::clear_context() {
    context_before_.clear();
    context_after_.clear();
    context_case_ = 0;
}

void PendingInput::set_trace(const uint16_t* values, uint32_t count) {
    if (values == nullptr) count = 0;
    trace_.assign(values, values + count);
}

void PendingInput::free_trace() {
    trace_.clear();
    trace_.shrink_to_fit();
}
