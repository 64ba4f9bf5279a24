// The one table that turns a processor type into its object. A type whose processor is not built
// yet has no creator and yields null; its place in the list stays empty.
#include "core/pipeline/event_pipeline.h"
#include "core/processors/candidate_processor.h"
#include "core/processors/commit_processor.h"
#include "core/processors/composing_display_processor.h"
#include "core/processors/config_processor.h"
#include "core/processors/dictionary_processor.h"
#include "core/processors/event_source_processor.h"
#include "core/processors/filter_processor.h"
#include "core/processors/focus_processor.h"
#include "core/processors/handwrite_processor.h"
#include "core/processors/input_processor.h"
#include "core/processors/input_view_start_processor.h"
#include "core/processors/key_alternatives_processor.h"
#include "core/processors/language_processor.h"
#include "core/processors/multi_tap_processor.h"
#include "core/processors/placeholder_processor.h"
#include "core/processors/post_commit_processor.h"
#include "core/processors/relay_processor.h"
#include "core/processors/settings_processor.h"
#include "core/processors/shift_state_processor.h"
#include "core/processors/surface_list_processor.h"
#include "core/processors/surface_processor.h"
#include "core/processors/tri_status_processor.h"

using ProcessorCreator = IProcessor* (*)(Environment*);

template <class Processor>
static IProcessor* make_processor(Environment* environment) {
    return new Processor(environment);
}

static const ProcessorCreator kProcessorCreators[kProcessorCount] = {
    &make_processor<SettingsProcessor>,          // 0
    &make_processor<ConfigProcessor>,            // 1
    &make_processor<SurfaceProcessor>,           // 2
    &make_processor<LanguageProcessor>,          // 3
    &make_processor<DictionaryProcessor>,        // 4
    &make_processor<InputViewStartProcessor>,    // 5
    &make_processor<EventSourceProcessor>,       // 6
    &make_processor<MultiTapProcessor>,          // 7
    &make_processor<InputProcessor>,             // 8
    &make_processor<ComposingDisplayProcessor>,  // 9
    &make_processor<CommitProcessor>,            // 10
    &make_processor<TriStatusProcessor>,         // 11
    &make_processor<ShiftStateProcessor>,        // 12
    &make_processor<CandidateProcessor>,         // 13
    &make_processor<RelayProcessor>,             // 14
    &make_processor<SurfaceListProcessor>,       // 15
    &make_processor<PostCommitProcessor>,        // 16
    &make_processor<FilterProcessor>,            // 17
    &make_processor<HandwriteProcessor>,         // 18
    &make_processor<FocusProcessor>,             // 19
    &make_processor<KeyAlternativesProcessor>,   // 20
    &make_processor<PlaceholderProcessor>,       // 21
};

IProcessor* EventPipeline::create_processor(int type) {
    if (type < 0 || type >= kProcessorCount || kProcessorCreators[type] == nullptr) return nullptr;
    return kProcessorCreators[type](environment_);
}
