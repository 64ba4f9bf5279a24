#include "bridge/adapters/os.h"

#include <cstdint>

#include "bridge/adapters/host_call.h"

OS::OS(JNIEnv* env, jobject os) : env_(env) {
    jclass cls = env->GetObjectClass(os);
    get_tick_count_ = host_method(env, cls, "getTickCount", "()J");
    start_timer_ = host_method(env, cls, "startTimer", "(II)I");
    kill_timer_ = host_method(env, cls, "killTimer", "(I)V");
    env->DeleteLocalRef(cls);
    os_ = env->NewGlobalRef(os);
}

OS::~OS() { env_->DeleteGlobalRef(os_); }

int OS::start_timer(void* cookie, unsigned int milliseconds, int) {
    if (start_timer_ == nullptr) return 0;
    auto cookie_value = static_cast<jint>(reinterpret_cast<intptr_t>(cookie));
    jint id = env_->CallIntMethod(os_, start_timer_, cookie_value,
                                  static_cast<jint>(milliseconds));
    if (host_call_failed(env_, "OS.startTimer")) return 0;
    return id;
}

void OS::kill_timer(int id) {
    if (kill_timer_ == nullptr) return;
    env_->CallVoidMethod(os_, kill_timer_, id);
    host_call_failed(env_, "OS.killTimer");
}

unsigned long OS::get_tick_count() {
    if (get_tick_count_ == nullptr) return 0;
    jlong ticks = env_->CallLongMethod(os_, get_tick_count_);
    if (host_call_failed(env_, "OS.getTickCount")) return 0;
    return static_cast<unsigned long>(ticks);
}
