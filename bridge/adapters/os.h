// keyvane::IOS over the host's OS object: timers and the tick count belong to the host.
#pragma once

#include <jni.h>

#include "interfaces/os.h"

class OS : public keyvane::IOS {
public:
    OS(JNIEnv* env, jobject os);
    ~OS() override;
    OS(const OS&) = delete;
    OS& operator=(const OS&) = delete;

    // The cookie reaches the host as a 32-bit int (the core passes small numbers, not pointers).
    int start_timer(void* cookie, unsigned int milliseconds, int) override;
    void kill_timer(int id) override;
    unsigned long get_tick_count() override;
    int get_resource_usage(ResouceUsage& usage) override { return 0; }

private:
    JNIEnv* env_;
    jobject os_;
    jmethodID get_tick_count_;
    jmethodID start_timer_;
    jmethodID kill_timer_;
};
