// The only component that turns input events into edits of the pending input: typed keys,
// strings and gesture traces become records, selections become parts, filters are applied and
// cleared, and text meant for the editor becomes commit parts. Its listeners search, fill the
// lists and build the display from what it leaves.
#pragma once

#include <cstdint>

#include "core/pipeline/processor.h"
#include "core/u16string.h"

class CandidateItem;
class ICandidateItem;
class ICharTraits;
class IDictionaryEngine;
class IEvent;
class KeyEvent;
class CurveEvent;
class PendingInput;
struct InputRecord;

class InputProcessor : public IProcessor {
public:
    // Why the processor is pending when no event explains it.
    enum Reason {
        kNoReason = 0,
        kMultiTapUpdate = 1,
        kModeChanged = 2,
        kReset = 3,
        kFinishComposing = 4,
        kTriStatusChanged = 5,
    };
    // Tags of text committed directly.
    static constexpr int kTagKeyCharacter = 112;
    static constexpr int kTagInputString = 114;
    // Cells of the normalised trace plane and the values a trace buffer holds.
    static constexpr int kTraceWidth = 480;
    static constexpr int kTraceHeight = 324;
    static constexpr uint32_t kTraceValues = 2000;

    explicit InputProcessor(Environment* environment);

    int get_type() const override { return kInputProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;
    void begin_round() override;
    bool end_round() override;

    int get_reason() const { return reason_; }
    int get_last_input_policy() const { return last_input_policy_; }

    // Shared operations.
    bool select_candidate(ICandidateItem* item);
    bool commit_input(uint32_t kind_mask);
    bool finish_composing();
    void reset_filters();
    bool prediction_differs(uint16_t c);
    bool cache_key();

    // Normalises a trace into the 481 x 325 plane; false when the view's size gives no usable
    // scale. out holds kTraceValues values, the stored pairs first, the rest zero.
    static bool normalise_trace(const uint16_t* points, uint32_t pair_count, int16_t width,
                                int16_t height, uint16_t* out, uint32_t* out_count);

private:
    // Handlers.
    bool on_mode_change();
    bool on_reset();
    bool on_tri_status();
    bool on_key(const KeyEvent& event);
    bool on_delete_character();
    bool on_delete_stroke();
    bool on_delete_range();
    bool on_cancel_confirm();
    bool on_cancel_resolve();
    bool on_filter(IEvent* event);
    bool on_input_string(IEvent* event);
    bool on_change_focus();
    bool on_stroke_filter(IEvent* event);
    bool on_smart_symbol(IEvent* event);
    bool on_curve(const CurveEvent& event);
    bool on_touch_correct(IEvent* event);
    bool on_transaction(IEvent* event);
    bool dispatch();

    // The key-event path.
    bool refuse_key(int k);
    bool syllable_is_empty();
    void append_separator();
    bool add_composing_key(int k, uint8_t sh, uint8_t m, int g);
    bool add_multitap_key(int k, uint8_t sh, int g);
    bool trial_add_finds_nothing(int k, uint8_t sh, int g);
    bool commit_character(int k, bool selected);
    bool word_at_cursor(const KeyEvent& event, uint8_t m, bool selected, ICandidateItem* d);
    bool special_key(int k);
    // Appends typed as composing and overwrites its resolved copy with resolved.
    void append_composing(const InputRecord& typed, const InputRecord& resolved);
    // Appends text's characters as composing records by the lower-case rule.
    void append_lowered(const u16string& text);
    // Appends {c, sh, m, g} with resolved copy {k, capital, m, g}, consumes the event.
    bool append_key_record(int k, int c, uint8_t sh, uint8_t m, int g);

    // Where the path reads.
    PendingInput& pending() const;
    ICharTraits* traits() const;
    IDictionaryEngine* main_dictionary() const;
    ICandidateItem* default_item() const;
    ICandidateItem* first_item() const;
    bool capital() const;
    int explicit_status() const;
    int tri_status(int index) const;
    // Shift mark of a new record that is not a key.
    uint8_t record_shift() const;
    void mark_consumed();
    bool searches_empty(const InputRecord* first, const InputRecord* end);

    int reason_ = kNoReason;
    int last_input_policy_ = 0;
};
