// The two handlers that decide what a host report means: a point sequence (gesture trace, drawn
// stroke or handwriting) and a selection change (the engine's own echo or a move by the user).
#include <vector>

#include "interfaces/editor_info.h"
#include "interfaces/settings.h"
#include "interfaces/system_config.h"
#include "core/operations/handwrite_operation.h"
#include "core/operations/operations.h"
#include "core/candidate_item.h"
#include "core/candidate_list.h"
#include "core/commit_list.h"
#include "core/driver/driver.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/input_history.h"
#include "core/pending_input.h"
#include "core/pipeline/event_pipeline.h"
#include "core/ranged_text.h"
#include "core/selection_tracker.h"
#include "core/stroke_tools.h"
#include "core/word_tags.h"
#include "core/script_api/i_surface.h"

// Supported-operation bits of a surface.
static constexpr int kSurfaceStrokes = 4;
// The bits may be combined, and handle_handwrite tests traces, then strokes, then handwriting. A
// surface with 12 (8 + 4) therefore treats the points as a trace while a pending input exists.
static constexpr int kSurfaceTraces = 8;
static constexpr int kSurfaceHandwriting = 16;
static constexpr size_t kStrokeFilterLimit = 15;
static constexpr int kSourcePendingConfirm = 106;
static constexpr int kSettingTouchCorrection = 39;
static constexpr int kPolicyTraceOnly = 8;
// Units read on each side of the cursor for touch correction.
static constexpr int kTouchContextUnits = 64;

// A missing text counts as one without ranges, so callers can compare the result without a null
// check.
static int range_count(const keyvane::IInlineString* text) {
    return text != nullptr ? text->get_range_count() : 0;
}

static size_t text_length(const keyvane::IInlineString* text) {
    return text != nullptr ? text->get_text().size() : 0;
}

void Driver::handle_handwrite(keyvane::IOperation* op) {
    Environment& env = *environment_;
    if (env.current_surface == nullptr) return;
    HandWriteOperation* handwrite = static_cast<HandWriteOperation*>(op);
    // What the points mean is decided by the surface alone; the operation itself does not say
    // whether it is a trace, a stroke or handwriting.
    const int supported = env.current_surface->get_supported_operation();
    uint16_t width = 0, height = 0;
    handwrite->get_canvas_size(width, height);
    const uint16_t* points = handwrite->get_points();
    const uint32_t count = handwrite->get_point_count();
    CurveEvent curve(points, count, width, height,
                     static_cast<uint16_t>(handwrite->get_last_marker()));
    PendingInput* pending = env.pending_input;

    if ((supported & kSurfaceTraces) != 0 && pending != nullptr) {
        // A trace with no ranges in either text shows nothing to keep, so it is removed and the
        // new curve replaces it.
        if (pending->has_part(PendingPart::kTrace) && range_count(env.inline_text) == 0 &&
            range_count(env.explicit_text) == 0) {
            DeleteRangeEvent remove;
            pipeline_->post_event(remove);
        } else {
            CandidateItem* item =
                env.main_candidates != nullptr
                    ? static_cast<CandidateItem*>(env.main_candidates->get_default_item())
                    : nullptr;
            // The default candidate of the previous input is confirmed before a new trace begins,
            // unless its source has one of the excluded tags or there is context in the pending
            // input.
            if (item != nullptr && !is_tag_low_5_or_9(item->get_source()) &&
                pending->context_empty()) {
                CandidateEvent confirm(CandidateEvent::kConfirm, -1, item);
                pipeline_->post_event(confirm);
            }
            // The parts are queried after the confirmation, which may already have consumed them.
            // Composing parts that remain are deleted, and selected parts are committed.
            if (pending->has_part(PendingPart::kComposing)) {
                DeleteRangeEvent remove;
                pipeline_->post_event(remove);
            }
            if (pending->has_part(PendingPart::kSelected)) {
                CommitInputEvent commit;
                pipeline_->post_event(commit);
            }
        }
        // Posted last, so that the curve meets a pending input already cleared of the previous
        // one.
        pipeline_->post_event(curve);
        // Checked after the curve has been processed: a trace part together with inline ranges
        // shows that it produced text, and the tri-state keys are then reset.
        if (pending->has_part(PendingPart::kTrace) && range_count(env.inline_text) > 0) {
            reset_tri_status();
        }
    } else if ((supported & kSurfaceStrokes) != 0) {
        if (pending != nullptr && pending->get_stroke_filter().size() <= kStrokeFilterLimit) {
            // Normalised on a copy: the operation keeps the points as the host sent them.
            std::vector<uint16_t> pairs(points, points + 2 * static_cast<size_t>(count));
            // Each point is two values, so 3 points give a vector of 6 while the count passed
            // stays 3.
            const int code = stroke_code_from_points(pairs.data(), count);
            // An empty drawing is no stroke.
            if (code != kStrokeNone) {
                StrokeFilterEvent stroke(code);
                pipeline_->post_event(stroke);
            }
        }
    } else if ((supported & kSurfaceHandwriting) != 0) {
        // Handwriting gets the points unchanged and without the canvas size, which goes into the
        // curve event alone.
        HandWriteEvent write(points, count);
        pipeline_->post_event(write);
    }
    call_script_function("after_hw_op");
}

// Key codes after which the user's cursor move is never a touch correction.
static bool blocks_touch_correction(const ICommitItem* item) {
    // The type test must come before the cast below, because the list of history items also holds
    // items that are not keys.
    if (item == nullptr || item->get_type() != ICommitItem::kKey) return false;
    const int code = static_cast<const ICommitKeyItem*>(item)->get_key_code();
    // Both ends of the range are exclusive, so it covers 0x310001 to 0x310013. The three other
    // codes are matched exactly.
    return (code > 0x310000 && code < 0x310014) || code == 0x30003B || code == 0x300042 ||
           code == 0x2008D;
}

// Turns a context buffer into a string, ending at the first zero or after 64 units. A failed read
// gives an empty string whatever the buffer holds.
static u16string read_up_to_zero(const unsigned short* buffer, bool read) {
    if (!read) return u16string();
    size_t length = 0;
    while (length < static_cast<size_t>(kTouchContextUnits) && buffer[length] != 0) ++length;
    return u16string(buffer, length);
}

void Driver::handle_update_selection(keyvane::IOperation* op) {
    Environment& env = *environment_;
    if (env.current_surface == nullptr || env.selection_tracker == nullptr) return;
    UpdateSelectionOperation* update = static_cast<UpdateSelectionOperation*>(op);
    SelectionTracker& tracker = *env.selection_tracker;

    // Copied before match_update() runs, since the matching may alter the tracker. Start and end
    // both at -1 mean that no selection has been recorded; one of them alone does not.
    const SelectionRecord previous = tracker.get_current_selection();
    const bool has_record = !(previous.start == -1 && previous.end == -1);
    // The latest history item has to be examined here, because the history may be cleared further
    // down, before the result is used.
    const bool after_blocking_key =
        env.history != nullptr && blocks_touch_correction(env.history->get_item(0));

    const SelectionUpdate report = {update->old_selection_start,
                                    update->old_selection_end,
                                    update->new_selection_start,
                                    update->new_selection_end,
                                    update->composing_start,
                                    update->composing_end,
                                    update->mode};
    int old_start = 0, old_end = 0;
    SelectionRecord record;
    // The tracker answers true for a report it cannot explain, so the sense is inverted below.
    const bool unexpected = tracker.match_update(report, old_start, old_end, record, update->mode);
    // While only the explicit text shows, the editor cannot have moved on its own.
    const bool expected = (text_length(env.explicit_text) != 0 && text_length(env.inline_text) == 0)
                              ? true
                              : !unexpected;
    const bool internal_editor =
        env.system_config != nullptr && env.system_config->use_internal_editor();

    // After an unexplained move, or with no earlier record, the remembered words and items no
    // longer describe the text at the cursor and are dropped.
    if (!expected || !has_record) {
        if (internal_editor && env.editor_context != nullptr) env.editor_context->invalidate();
        if (env.history != nullptr) {
            env.history->clear_words();
            env.history->clear_items();
        }
    }

    bool touch = false;
    // Touch correction needs a move by the user from a known position to a plain cursor, in an
    // editor of input type 0. Under policy 8 the surface must support traces too.
    if (!expected && has_record && !after_blocking_key && env.settings != nullptr &&
        env.settings->get_bool_setting(kSettingTouchCorrection) &&
        env.current_surface->is_touch_correct() &&
        (env.input_policy != kPolicyTraceOnly ||
         (env.current_surface->get_supported_operation() & kSurfaceTraces) != 0) &&
        env.editor_context != nullptr && env.editor_context->get_input_type() == 0 &&
        update->new_selection_start == update->new_selection_end) {
        CandidateItem* first =
            env.main_candidates != nullptr ? env.main_candidates->get_candidate(0) : nullptr;
        // No candidate at all permits the correction; a first candidate still waiting for
        // confirmation prevents it.
        touch = first == nullptr || first->get_source() != kSourcePendingConfirm;
    }

    // One unit more than is requested, and zeroed, so a full read of 64 units is still followed by
    // a zero.
    unsigned short before[kTouchContextUnits + 1] = {};
    unsigned short after[kTouchContextUnits + 1] = {};
    bool read_before = false, read_after = false;
    if (touch) {
        // The context is read before composing is finished below, so the correction works with the
        // text as it stood when the report arrived. A result of -1 marks a failed read.
        read_before = env.editor_context->get_text_before_cursor(kTouchContextUnits, before) != -1;
        read_after = env.editor_context->get_text_after_cursor(kTouchContextUnits, after) != -1;
        // The status event needs both sides, but the correction at the end is posted even if one
        // read failed, with an empty string for that side.
        if (read_before && read_after) {
            TriStatusEvent status(0, 1);
            pipeline_->post_event(status);
        }
    }

    // An echo of the engine's own edit is passed on with 1 and leaves the composing text alone. A
    // user's move finishes composing first and is then passed on with 0.
    if (expected) {
        UpdateSelectionEvent echo(1);
        pipeline_->post_event(echo);
    } else {
        FinishComposingEvent finish;
        pipeline_->post_event(finish);
        UpdateSelectionEvent moved(0);
        pipeline_->post_event(moved);
        hide_userword_list();
        hide_dialect_list();
        // The context may have been filled again by the reads and events since the first
        // invalidation, so it is discarded once more when a composing text was involved.
        if (tracker.get_composing_length() != 0 && internal_editor &&
            env.editor_context != nullptr) {
            env.editor_context->invalidate();
        }
    }

    // Comes last, after the old composing text is finished and the user word and dialect lists are
    // hidden, so that its results are not removed by those steps.
    if (touch) {
        TouchCorrectEvent correct(read_up_to_zero(before, read_before),
                                  read_up_to_zero(after, read_after));
        pipeline_->post_event(correct);
    }
}
