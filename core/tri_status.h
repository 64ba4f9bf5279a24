// The three statuses of the shift key and its neighbours, as the tri-status processor publishes
// them in the environment.
#pragma once

class ITriStatus {
public:
    // Status of entry index, 0 to 2.
    virtual int get_tri_status(int index) = 0;
    virtual bool is_capital() = 0;
    virtual int get_explicit_status() = 0;
    virtual ~ITriStatus() = default;
};
