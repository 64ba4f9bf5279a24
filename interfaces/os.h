// Host timers and clock.
#pragma once

namespace keyvane {

class IOS {
public:
    struct ResouceUsage {
        unsigned int memory = 0;
        unsigned int cpu = 0;
    };

    virtual ~IOS() = default;
    // The host's timer id; the third argument is ignored.
    virtual int start_timer(void* cookie, unsigned int milliseconds, int) = 0;
    virtual void kill_timer(int id) = 0;
    // Callers use the low 32 bits as an unsigned value.
    virtual unsigned long get_tick_count() = 0;
    virtual int get_resource_usage(ResouceUsage& usage) = 0;
};

}  // namespace keyvane
