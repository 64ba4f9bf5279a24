#include "core/processors/tri_status_processor.h"

#include "core/change_flags.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/events/script_events.h"
#include "core/input_history.h"
#include "core/pending_input.h"
#include "core/script_api/i_char_traits.h"

// The composing policy, under which automatic capitals follow the editor.
static constexpr int kPolicyCompose = 4;

TriStatusProcessor::TriStatusProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kTriStatusProcessor]) {
    environment_->tri_status = this;
}

TriStatusProcessor::~TriStatusProcessor() {
    if (environment_->tri_status == this) environment_->tri_status = nullptr;
}

int TriStatusProcessor::get_tri_status(int index) {
    if (index < 0 || index >= kStatusCount) return 0;
    return status_[index];
}

static bool is_start_event(const IEvent* event) {
    return is_event(event, StartInputEvent::type()) || is_event(event, StartInputViewEvent::type());
}

static bool any_event(const IEvent&) { return true; }

void TriStatusProcessor::note_composing() {
    PendingInput* pending = environment_->pending_input;
    if (composing_seen_ == 0 && status_[1] == 2 && pending != nullptr &&
        pending->has_part(PendingPart::kComposing)) {
        composing_seen_ = 1;
    }
}

void TriStatusProcessor::notify(int source_type, void*) {
    const IEvent* event = environment_->get_current_event();
    if (source_type == kEventSourceProcessor) {
        if (is_event(event, TriStatusEvent::type())) {
            action_ = kApplyEvent;
            set_pending(true);
        } else if (is_event(event, KeyEvent::type()) || is_event(event, SmartSymbolEvent::type()) ||
                   is_event(event, CurveEvent::type())) {
            set_pending(true);
        } else if (is_start_event(event) || is_event(event, UpdateSelectionEvent::type())) {
            action_ = kAutoCapitals;
            set_pending(true);
        }
    } else if (source_type == kLanguageProcessor) {
        // A recircle round asks the history which event it continues.
        if (is_event(event, RecircleEvent::type())) {
            event = environment_->history != nullptr ? environment_->history->find_event(0, any_event)
                                                     : nullptr;
        }
        action_ = is_start_event(event) ? kAutoCapitals : kResetAll;
        set_pending(true);
    }
    note_composing();
}

void TriStatusProcessor::apply_event() {
    const auto* event = static_cast<const TriStatusEvent*>(environment_->get_current_event());
    if (event == nullptr || event->index < 0 || event->index >= kStatusCount) return;
    int& status = status_[event->index];
    switch (event->value) {
    case 1:
    case 2:
    case 3:
        status = event->value;
        break;
    case 4:
        status = status == 3 ? 1 : status + 1;
        break;
    case 5:
        if (event->index == 0) auto_capitals();
        break;
    case 6:
        status = 1;
        if (event->index == 0) explicit_status_ = 1;
        break;
    default:
        break;
    }
    if (event->index == 0 && event->value != 5) explicit_status_ = status_[0];
}

void TriStatusProcessor::auto_capitals() {
    Environment& env = *environment_;
    ICharTraits* traits = env.current_traits;
    if (traits == nullptr || !traits->is_case_sensitive() || explicit_status_ != 1) return;
    EditorContext* editor = env.editor_context;
    if ((editor != nullptr && editor->get_input_type() != 0) || env.input_policy != kPolicyCompose) {
        status_[0] = 1;
        return;
    }
    if (editor == nullptr) return;
    switch (editor->get_cursor_caps_mode()) {
    case 0:
        status_[0] = 1;
        break;
    case 1:
        status_[0] = 3;
        break;
    case 2:
        status_[0] = editor->get_current_cursor() == 1 ? 2 : 1;
        break;
    case 3:
        status_[0] = editor->get_current_cursor() == 2 ? 2 : 1;
        break;
    default:
        break;
    }
}

bool TriStatusProcessor::process() {
    Environment& env = *environment_;
    if (env.get_current_language() == nullptr) return false;
    const IEvent* event = env.get_current_event();
    if (is_event(event, KeyEvent::type()) && static_cast<const KeyEvent*>(event)->shift != 0) {
        capital_ = status_[0] != 3 ? 1 : 0;
    } else {
        capital_ = status_[0] != 1 ? 1 : 0;
    }
    int before[kStatusCount] = {status_[0], status_[1], status_[2]};
    switch (action_) {
    case kApplyEvent:
        apply_event();
        break;
    case kAutoCapitals:
        auto_capitals();
        break;
    case kResetAll:
        status_[0] = status_[1] = status_[2] = 1;
        explicit_status_ = 1;
        break;
    case kClearStatus1:
        status_[1] = 1;
        break;
    default:
        break;
    }
    for (int i = 0; i < kStatusCount; ++i) {
        if (status_[i] == before[i]) continue;
        if (i == 0) output_ |= kStatus0Changed;
        else if (before[i] == 1 || status_[i] == 1) output_ |= i == 1 ? kStatus1Switched : kStatus2Switched;
        env.set_changed(kChangedKeyTitles);
        return true;
    }
    return false;
}

void TriStatusProcessor::begin_round() { policy_snapshot_ = environment_->input_policy; }

bool TriStatusProcessor::end_round() {
    output_ = 0;
    action_ = kNothing;
    PendingInput* pending = environment_->pending_input;
    if (composing_seen_ != 0 && status_[1] == 2 && pending != nullptr &&
        !pending->has_part(PendingPart::kComposing)) {
        action_ = kClearStatus1;
        composing_seen_ = 0;
        set_pending(true);
        return true;
    }
    if (environment_->input_policy != policy_snapshot_) {
        action_ = kAutoCapitals;
        set_pending(true);
        return true;
    }
    return false;
}
