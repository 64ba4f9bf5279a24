// The handlers of the user-dictionary events: they act on every background language, not
// through the processor rounds.
#include "core/environment.h"
#include "core/events/core_events.h"
#include "core/pipeline/event_pipeline.h"
#include "core/user_data/shortcut_store.h"

void EventPipeline::register_user_dictionary_handlers() {
    user_dictionary_handlers_[AddShortCutEvent::type()] = &EventPipeline::on_add_shortcut;
    user_dictionary_handlers_[DeleteShortCutEvent::type()] = &EventPipeline::on_delete_shortcut;
}

bool EventPipeline::on_add_shortcut(IEvent& event, ProcessorList&) {
    const auto& add = static_cast<const AddShortCutEvent&>(event);
    ShortcutStore* store = environment_->shortcut_store;
    if (store != nullptr && add.key != nullptr && add.phrase != nullptr) store->add(*add.key, *add.phrase);
    return true;
}

bool EventPipeline::on_delete_shortcut(IEvent& event, ProcessorList&) {
    const auto& remove = static_cast<const DeleteShortCutEvent&>(event);
    ShortcutStore* store = environment_->shortcut_store;
    if (store != nullptr && remove.key != nullptr && remove.phrase != nullptr) {
        store->remove(*remove.key, *remove.phrase);
    }
    return true;
}
