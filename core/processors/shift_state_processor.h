// Decides the input mode (2: multi-letter keys are tapped) and the input policy (16: typing may
// continue the word before the cursor) from the surface's input-type mask, setting 1 and, when
// a re-check is due, the text before the cursor.
#pragma once

#include "core/pipeline/processor.h"

class ShiftStateProcessor : public IProcessor {
public:
    // Output bits.
    static constexpr int kModeChanged = 1;
    static constexpr int kPolicyChanged = 2;

    explicit ShiftStateProcessor(Environment* environment)
        : IProcessor(environment, kProcessorInputMasks[kShiftStateProcessor]) {}

    int get_type() const override { return kShiftStateProcessor; }
    bool process() override;
    void notify(int source_type, void* source_output) override;
    void* get_output() override { return &changes_; }
    bool end_round() override {
        check_ = 0;
        changes_ = 0;
        return false;
    }

    bool cursor_follows_word() const;

private:
    int check_ = 0;
    int changes_ = 0;
};
