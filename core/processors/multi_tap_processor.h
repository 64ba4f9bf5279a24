// Letters by repeated taps on a multi-letter key: each tap moves to the key's next letter; the
// letter is fixed by another key, any other event, or a second without a tap.
#pragma once

#include "core/multi_tap.h"
#include "core/pipeline/processor.h"
#include "core/u16string.h"

class MultiTapProcessor : public IProcessor, public IMultiTap {
public:
    // 1 idle, 2 fixing the letter, 3 fixing the previous key's letter while a new one cycles,
    // 4 cycling with the timer running.
    enum State { kIdle = 1, kFixing = 2, kSwitching = 3, kCycling = 4 };
    // The machine's inputs.
    enum Input { kNewKey = 1, kOtherEvent = 2, kSameKey = 3, kRoundEnd = 4, kTimer = 5, kDelete = 6 };
    enum Action { kNone, kStopTimer, kStartCycling, kSwitchKey, kFixLetter, kReset };
    // How long a letter waits for the next tap.
    static constexpr int kTapMilliseconds = 1000;

    explicit MultiTapProcessor(Environment* environment);
    ~MultiTapProcessor() override;

    int get_type() const override { return kMultiTapProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;
    bool end_round() override;

    int get_state() const override { return state_; }
    bool is_committing() const override { return state_ == kFixing || state_ == kSwitching; }
    bool is_cycling() const override { return state_ == kSwitching || state_ == kCycling; }
    InputRecord get_record() const override { return record_; }
    InputRecord get_current_letter() const override;

    void feed(int input);

private:
    void run(int action, int other_state, int input);
    void start_key();
    void start_timer();
    void kill_timer();
    int input_of_current_event() const;

    int state_ = kIdle;
    InputRecord record_;
    u16string letters_;
    int taps_ = 0;
    uint8_t upper_ = 0;
    uint8_t shift_ = 0;
    int timer_id_ = -1;
};
