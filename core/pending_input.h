// The composing buffer: what was typed and not yet committed, divided into parts (a gesture
// trace, the part still being composed, selected parts, text waiting to be committed), with the
// texts that steer the search.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/u16string.h"

class ICharTraits;

struct InputRecord {
    // Composite key ids of the key-id registry.
    static constexpr uint32_t kFirstKeyId = 0x10001;
    static constexpr uint32_t kLastKeyId = 0x10FFF;

    uint32_t code = 0;
    uint8_t upper = 0;
    uint8_t shift = 0;
    uint32_t key_group = 0;

    uint32_t get_code() const { return code; }
    bool is_key_id() const { return code >= kFirstKeyId && code <= kLastKeyId; }
};

// A reference-counted text shared by copies of a part.
using SharedText = std::shared_ptr<const u16string>;

struct PendingPart {
    enum Kind : uint32_t {
        kTrace = 0x400,
        kComposing = 0x800,
        kSelected = 0x1000,
        kCommit = 0x2000,
        kAllKinds = 0x3C00,
    };

    SharedText candidate_text;
    SharedText second_text;
    SharedText third_text;
    // The candidate's aux int 1, priority, aux int 2 (a dictionary identifier, pointer-sized)
    // and aux int 3.
    int a = 0;
    int b = -1;
    intptr_t c = 0;
    int d = 0;
    int tag = -1;
    uint32_t kind = 0;
    uint32_t begin = 0;
    uint32_t end = 0;

    uint32_t size() const { return end - begin; }
};

class PendingInput {
public:
    // Text kinds of a part.
    enum TextKind { kThirdText = 4, kSecondText = 16, kCandidateText = 32 };
    // Record sequences.
    enum Sequence { kTyped = 1, kResolved = 2 };

    PendingInput() = default;
    PendingInput(const PendingInput&) = delete;
    PendingInput& operator=(const PendingInput&) = delete;

    // Records and resolution.
    void append_record(const InputRecord& record, uint32_t kind);
    void ensure_part(uint32_t kind);
    void ensure_composing_part() { ensure_part(PendingPart::kComposing); }
    void remove_last_record();
    int get_input_size() const { return static_cast<int>(typed_.size()); }
    bool is_resolved() const { return resolve_cursor_ >= typed_.size(); }
    void resolve_all() { resolve_cursor_ = static_cast<uint32_t>(typed_.size()); }
    void resolve_next(uint32_t code);
    void unresolve_last();
    bool has_key_id_input() const;
    uint32_t get_resolve_cursor() const { return resolve_cursor_; }
    // {typed code, resolved upper mark, typed shift mark, 0} at the cursor; zeros at the end.
    InputRecord get_current_record() const;
    // The resolved codes before the cursor, upper-cased where typed so.
    u16string display_text(ICharTraits* traits) const;
    bool latest_input_is_characters() const;
    const std::vector<InputRecord>& get_typed() const { return typed_; }
    const std::vector<InputRecord>& get_resolved() const { return resolved_; }

    // Parts.
    const std::vector<PendingPart>& get_parts() const { return parts_; }
    uint32_t get_part_kinds() const { return part_kinds_; }
    bool has_part(uint32_t mask) const { return (part_kinds_ & mask) != 0; }
    int count_parts(uint32_t mask) const;
    int get_part_tag(uint32_t mask, int n) const;
    // Outputs stay unchanged when there is no such part.
    void get_part_ints(uint32_t mask, int n, int& a, int& b, intptr_t& c, int& d) const;
    SharedText get_part_text(uint32_t mask, int text_kind, int n) const;
    const InputRecord* part_begin(uint32_t mask, int sequence, int n) const;
    const InputRecord* part_end(uint32_t mask, int sequence, int n) const;
    const InputRecord* find_last_part(uint32_t mask, int sequence) const;
    // The same record, writable: callers set a new record's resolved copy through it.
    InputRecord* find_last_part(uint32_t mask, int sequence);
    // The end of sequence 1 or 2; any other number gives the typed sequence.
    const InputRecord* sequence_end(int sequence) const;

    void set_part_ints(int a, int b, intptr_t c, int d);
    void set_part_tag(int tag);
    void set_part_text(int text_kind, const u16string& text);
    void set_part_text(int text_kind, const SharedText& text);

    void change_part_kind(uint32_t new_bits, uint32_t from_mask, int keep);
    void merge_composing_parts();
    void insert_commit_part(const u16string& text, int tag);
    void remove_last_part();
    void remove_parts(uint32_t mask);
    void confirm_parts(uint32_t mask);
    void update_ranges();

    // The composing ranges: the last part's records while a composing part exists.
    const InputRecord* get_composing_first() const { return composing_resolved_first_; }
    const InputRecord* get_last_input_mark() const { return composing_resolved_last_; }
    const InputRecord* get_composing_typed_first() const { return composing_typed_first_; }
    const InputRecord* get_composing_typed_last() const { return composing_typed_last_; }

    // Texts and counters.
    const u16string& get_filter_text() const { return filter_text_; }
    void set_filter_text(const u16string& text) { filter_text_ = text; }
    void clear_filter_text() { filter_text_.clear(); }
    const u16string& get_stroke_filter() const { return stroke_filter_; }
    void set_stroke_filter(const u16string& text) { stroke_filter_ = text; }
    void clear_stroke_filter() { stroke_filter_.clear(); }
    void append_stroke(uint16_t unit) { stroke_filter_.push_back(unit); }
    void remove_last_stroke() {
        if (!stroke_filter_.empty()) stroke_filter_.pop_back();
    }
    int get_word_filter() const { return word_filter_; }
    void set_word_filter(int filter) { word_filter_ = filter; }
    const u16string& get_candidate_extra_text() const { return candidate_extra_text_; }
    void set_candidate_extra_text(const u16string& text) { candidate_extra_text_ = text; }
    void clear_candidate_extra_text() { candidate_extra_text_.clear(); }
    const u16string& get_context_before() const { return context_before_; }
    const u16string& get_context_after() const { return context_after_; }
    void set_context_before(const u16string& text) { context_before_ = text; }
    void set_context_after(const u16string& text) { context_after_ = text; }
    bool context_empty() const { return context_before_.empty() && context_after_.empty(); }
    // Clears both context texts and the context-case flag.
    void clear_context();
    const u16string& get_touch_before() const { return touch_before_; }
    const u16string& get_touch_after() const { return touch_after_; }
    void set_touch_before(const u16string& text) { touch_before_ = text; }
    void set_touch_after(const u16string& text) { touch_after_ = text; }
    bool touch_empty() const { return touch_before_.empty() && touch_after_.empty(); }
    void clear_touch() {
        touch_before_.clear();
        touch_after_.clear();
    }
    uint8_t get_context_case() const { return context_case_; }
    void set_context_case(uint8_t flag) { context_case_ = flag; }
    int get_signal_code() const { return signal_code_; }
    void set_signal_code(int code) { signal_code_ = code; }
    int get_cache_input() const { return cached_keys_; }
    void set_cache_input(int count) { cached_keys_ = count; }
    uint8_t get_new_trace() const { return new_trace_; }
    void set_new_trace(uint8_t flag) { new_trace_ = flag; }
    const u16string& get_recompose_text() const { return recompose_text_; }
    void set_recompose_text(const u16string& text) { recompose_text_ = text; }
    void clear_recompose_text() { recompose_text_.clear(); }
    const uint16_t* get_trace() const { return trace_.empty() ? nullptr : trace_.data(); }
    uint32_t get_trace_count() const { return static_cast<uint32_t>(trace_.size()); }
    void set_trace(const uint16_t* values, uint32_t count);
    void free_trace();

private:
    const PendingPart* find_part(uint32_t mask, int n) const;
    const std::vector<InputRecord>& sequence(int number) const;
    // Removes the records of parts_[index] and shifts the later parts; the part stays.
    void erase_part_records(size_t index);
    void clamp_cursor();

    std::vector<InputRecord> typed_;
    std::vector<InputRecord> resolved_;
    std::vector<PendingPart> parts_;
    uint32_t resolve_cursor_ = 0;
    u16string filter_text_;
    u16string stroke_filter_;
    int word_filter_ = 0;
    u16string candidate_extra_text_;
    u16string context_before_;
    u16string context_after_;
    u16string touch_before_;
    u16string touch_after_;
    uint8_t context_case_ = 0;
    int signal_code_ = 0;
    const InputRecord* composing_resolved_first_ = nullptr;
    const InputRecord* composing_resolved_last_ = nullptr;
    const InputRecord* composing_typed_first_ = nullptr;
    const InputRecord* composing_typed_last_ = nullptr;
    uint32_t part_kinds_ = 0;
    int cached_keys_ = 0;
    uint8_t new_trace_ = 0;
    u16string recompose_text_;
    std::vector<uint16_t> trace_;
};
