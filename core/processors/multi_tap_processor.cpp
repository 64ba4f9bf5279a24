#include "core/processors/multi_tap_processor.h"

#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/events/script_events.h"
#include "core/input_history.h"
#include "core/key_id_registry.h"
#include "core/tri_status.h"
#include "interfaces/os.h"

// Input mode in which multi-letter keys are tapped.
static constexpr int kMultiTapMode = 2;
// The tri-status value that resets a status, which the machine does not count as an event.
static constexpr int kTriStatusReset = 6;

namespace {

struct Transition {
    int state;
    int exit;
    int input;
    int next;
    int entry;
};

using P = MultiTapProcessor;

// The first row matching the state and the input is taken.
const Transition kMultiTapState[] = {
    {P::kIdle, P::kNone, P::kNewKey, P::kCycling, P::kStartCycling},
    {P::kFixing, P::kNone, P::kRoundEnd, P::kIdle, P::kReset},
    {P::kSwitching, P::kStopTimer, P::kRoundEnd, P::kCycling, P::kStartCycling},
    {P::kCycling, P::kStopTimer, P::kNewKey, P::kSwitching, P::kSwitchKey},
    {P::kCycling, P::kStopTimer, P::kSameKey, P::kCycling, P::kStartCycling},
    {P::kCycling, P::kStopTimer, P::kTimer, P::kFixing, P::kFixLetter},
    {P::kCycling, P::kStopTimer, P::kRoundEnd, P::kCycling, P::kStartCycling},
    {P::kIdle, P::kNone, P::kOtherEvent, P::kIdle, P::kReset},
    {P::kIdle, P::kNone, P::kRoundEnd, P::kIdle, P::kNone},
    {P::kCycling, P::kStopTimer, P::kOtherEvent, P::kFixing, P::kFixLetter},
    {P::kCycling, P::kStopTimer, P::kDelete, P::kIdle, P::kReset},
};

bool counts_as_previous(const IEvent& event) {
    if (is_event(&event, UpdateSelectionEvent::type())) {
        return static_cast<const UpdateSelectionEvent&>(event).expected == 0;
    }
    if (is_event(&event, TriStatusEvent::type())) {
        return static_cast<const TriStatusEvent&>(event).value != kTriStatusReset;
    }
    return true;
}

bool is_composite(int key_id) {
    return key_id >= static_cast<int>(InputRecord::kFirstKeyId) &&
           key_id <= static_cast<int>(InputRecord::kLastKeyId);
}

}  // namespace

MultiTapProcessor::MultiTapProcessor(Environment* environment)
    : IProcessor(environment, kProcessorInputMasks[kMultiTapProcessor]) {
    run(kReset, kIdle, 0);
    environment_->multi_tap = this;
}

MultiTapProcessor::~MultiTapProcessor() {
    if (environment_->multi_tap == this) environment_->multi_tap = nullptr;
}

InputRecord MultiTapProcessor::get_current_letter() const {
    // A key without letters selects nothing.
    const uint32_t letter =
        letters_.empty() ? 0 : letters_[static_cast<size_t>(taps_) % letters_.size()];
    return InputRecord{letter, upper_, shift_, 0};
}

void MultiTapProcessor::feed(int input) {
    for (const Transition& row : kMultiTapState) {
        if (row.state != state_ || row.input != input) continue;
        const int previous = state_;
        run(row.exit, row.next, input);
        run(row.entry, previous, input);
        state_ = row.next;
        return;
    }
}

void MultiTapProcessor::kill_timer() {
    if (timer_id_ != -1 && environment_->os != nullptr) environment_->os->kill_timer(timer_id_);
    timer_id_ = -1;
}

void MultiTapProcessor::start_timer() {
    if (environment_->os == nullptr) return;
    timer_id_ = environment_->os->start_timer(reinterpret_cast<void*>(1), kTapMilliseconds, 1);
}

void MultiTapProcessor::start_key() {
    const KeyEvent* key = static_cast<const KeyEvent*>(environment_->get_current_event());
    const KeyIdRegistry* registry = environment_->key_registry;
    letters_ = key != nullptr && registry != nullptr ? registry->get_label(key->key_id) : u16string();
    taps_ = 0;
    ITriStatus* status = environment_->tri_status;
    const bool capital = status != nullptr && status->is_capital();
    upper_ = capital ? 1 : 0;
    shift_ = capital && !(status != nullptr && status->get_explicit_status() == 1) ? 1 : 0;
}

void MultiTapProcessor::run(int action, int other_state, int input) {
    switch (action) {
    case kStopTimer:
        // other_state is the next state here.
        if (other_state != kSwitching && other_state != kCycling) kill_timer();
        return;
    case kStartCycling:
        // other_state is the previous state from here on.
        if (input == kRoundEnd) return;
        if (input == kSameKey) {
            ++taps_;
        } else {
            start_key();
        }
        if (other_state == kSwitching || other_state == kCycling) kill_timer();
        start_timer();
        return;
    case kSwitchKey:
        kill_timer();
        start_timer();
        record_ = get_current_letter();
        start_key();
        return;
    case kFixLetter:
        record_ = get_current_letter();
        return;
    case kReset:
        letters_.clear();
        taps_ = 0;
        record_ = InputRecord{0, 0, 0, 0};
        return;
    default:
        return;
    }
}

int MultiTapProcessor::input_of_current_event() const {
    const IEvent* event = environment_->get_current_event();
    if (is_event(event, KeyEvent::type())) {
        const int key_id = static_cast<const KeyEvent*>(event)->key_id;
        if (!is_composite(key_id)) return kOtherEvent;
        const IEvent* previous =
            environment_->history != nullptr ? environment_->history->find_event(0, counts_as_previous)
                                             : nullptr;
        if (previous != nullptr && is_event(previous, KeyEvent::type()) &&
            static_cast<const KeyEvent*>(previous)->key_id == key_id) {
            return kSameKey;
        }
        return kNewKey;
    }
    if (is_event(event, TimerEvent::type())) return kTimer;
    if (is_event(event, DeleteCharacterEvent::type())) return kDelete;
    return kOtherEvent;
}

bool MultiTapProcessor::process() {
    const int input = input_of_current_event();
    if (input == kNewKey || input == kSameKey || input == kDelete) environment_->set_event_consumed();
    feed(input);
    return true;
}

void MultiTapProcessor::notify(int source_type, void*) {
    if (environment_->input_mode != kMultiTapMode || source_type != kEventSourceProcessor) return;
    const IEvent* event = environment_->get_current_event();
    if (event == nullptr) return;
    if (is_event(event, UpdateSelectionEvent::type()) &&
        static_cast<const UpdateSelectionEvent*>(event)->expected != 0) {
        return;
    }
    if (is_event(event, KeyEvent::type())) {
        if (is_composite(static_cast<const KeyEvent*>(event)->key_id)) set_pending(true);
        else if (state_ != kIdle) set_pending(true);
        return;
    }
    if (is_event(event, TriStatusEvent::type()) &&
        static_cast<const TriStatusEvent*>(event)->value == kTriStatusReset) {
        return;
    }
    if (state_ != kIdle) set_pending(true);
}

bool MultiTapProcessor::end_round() {
    feed(kRoundEnd);
    return false;
}
