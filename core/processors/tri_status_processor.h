// Three three-valued statuses (status 0 is shift and caps lock), the capital flag of the current
// key, and the automatic capitals at the start of a sentence.
#pragma once

#include <cstdint>

#include "core/pipeline/processor.h"
#include "core/tri_status.h"

class TriStatusProcessor : public IProcessor, public ITriStatus {
public:
    static constexpr int kStatusCount = 3;
    // What process does.
    enum Action { kNothing = 0, kApplyEvent = 1, kClearStatus1 = 3, kAutoCapitals = 5, kResetAll = 6 };
    // Output bits.
    static constexpr uint32_t kStatus0Changed = 1;
    static constexpr uint32_t kStatus1Switched = 2;
    static constexpr uint32_t kStatus2Switched = 4;

    explicit TriStatusProcessor(Environment* environment);
    ~TriStatusProcessor() override;

    int get_type() const override { return kTriStatusProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;
    void* get_output() override { return &output_; }
    void begin_round() override;
    bool end_round() override;

    // 0 for an index outside 0..2.
    int get_tri_status(int index) override;
    bool is_capital() override { return capital_ != 0; }
    int get_explicit_status() override { return explicit_status_; }

private:
    void apply_event();
    void auto_capitals();
    void note_composing();

    int status_[kStatusCount] = {1, 1, 1};
    uint8_t capital_ = 0;
    int explicit_status_ = 1;
    uint8_t composing_seen_ = 0;
    int policy_snapshot_ = 0;
    int action_ = kNothing;
    uint32_t output_ = 0;
};
