// What the multi-tap processor tells the input processor about the letter being tapped.
#pragma once

#include "core/pending_input.h"

class IMultiTap {
public:
    virtual int get_state() const = 0;
    // The previous letter is being committed.
    virtual bool is_committing() const = 0;
    // A letter is cycling under repeated taps.
    virtual bool is_cycling() const = 0;
    // The letter last fixed.
    virtual InputRecord get_record() const = 0;
    virtual InputRecord get_current_letter() const = 0;
    virtual ~IMultiTap() = default;
};
