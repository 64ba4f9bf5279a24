#include "core/driver/core_holder.h"

#include "core/driver/driver.h"
#include "core/environment.h"
#include "core/pipeline/event_pipeline.h"

CoreHolder::CoreHolder(ScriptHostFactory create_script_host)
    : driver_(nullptr), environment_(new Environment()), pipeline_(nullptr) {
    // The environment deletes its script host.
    if (create_script_host != nullptr) environment_->script_host = create_script_host(environment_);
    pipeline_ = new EventPipeline(environment_);
    driver_ = new Driver(pipeline_, environment_);
}

CoreHolder::~CoreHolder() {
    delete driver_;
    delete pipeline_;
    delete environment_;
}

CoreHolder* create_core_holder(ScriptHostFactory create_script_host) {
    return new CoreHolder(create_script_host);
}

void delete_core_holder(CoreHolder* holder) {
    delete holder;
}
