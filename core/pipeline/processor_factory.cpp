// The one table that turns a processor type into its object. A type whose processor is not built
// yet has no creator and yields null; its place in the list stays empty.
#include "core/pipeline/event_pipeline.h"
#include "core/processors/dictionary_processor.h"
#include "core/processors/event_source_processor.h"
#include "core/processors/input_view_start_processor.h"
#include "core/processors/language_processor.h"

using ProcessorCreator = IProcessor* (*)(Environment*);

template <class Processor>
static IProcessor* make_processor(Environment* environment) {
    return new Processor(environment);
}

static const ProcessorCreator kProcessorCreators[kProcessorCount] = {
    nullptr,                                   // 0 settings
    nullptr,                                   // 1 config
    nullptr,                                   // 2 surface
    &make_processor<LanguageProcessor>,        // 3
    &make_processor<DictionaryProcessor>,      // 4
    &make_processor<InputViewStartProcessor>,  // 5
    &make_processor<EventSourceProcessor>,     // 6
    nullptr,                                   // 7 multi-tap
    nullptr,                                   // 8 input
    nullptr,                                   // 9 composing display
    nullptr,                                   // 10 commit
    nullptr,                                   // 11 tri-status
    nullptr,                                   // 12 shift state
    nullptr,                                   // 13 candidate
    nullptr,                                   // 14 relay
    nullptr,                                   // 15 surface list
    nullptr,                                   // 16 post-commit
    nullptr,                                   // 17 filter
    nullptr,                                   // 18 handwriting
    nullptr,                                   // 19 focus
    nullptr,                                   // 20 key alternatives
    nullptr,                                   // 21 placeholder
};

IProcessor* EventPipeline::create_processor(int type) {
    if (type < 0 || type >= kProcessorCount || kProcessorCreators[type] == nullptr) return nullptr;
    return kProcessorCreators[type](environment_);
}
