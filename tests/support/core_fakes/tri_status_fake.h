// Tri-statuses of fixed values, as a test sets them.
#pragma once

#include "core/tri_status.h"

class FixedTriStatus : public ITriStatus {
public:
    int statuses[3] = {0, 0, 0};
    int get_tri_status(int index) override { return statuses[index]; }
    bool is_capital() override { return false; }
    int get_explicit_status() override { return 0; }
};
