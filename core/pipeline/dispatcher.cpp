/*
 * Runs one round over the processor list: the pending processors work in list order and wake their
 * listeners, then end_round tells whether another round is wanted.
 */
#include "core/pipeline/event_pipeline.h"

IProcessor* EventPipeline::find_processor(const ProcessorList& processors, int type) {
    for (IProcessor* processor : processors) {
        if (processor != nullptr && processor->get_type() == type) return processor;
    }
    return nullptr;
}

int EventPipeline::dispatch_round(const ProcessorList& processors) {
    for (IProcessor* processor : processors) {
        if (processor == nullptr) continue;
        processor->clear_failed();
        processor->begin_round();
    }
    for (IProcessor* processor : processors) {
        if (processor == nullptr || !processor->is_pending()) continue;
        const int source = processor->get_type();
        if (processor->process() && source >= 0 && source < kProcessorCount) {
            void* output = processor->get_output();
            // The row is chosen by processor type but holds list positions, and -1 ends it.
            // Positions past the end of a shorter list are skipped.
            const int* row = kProcessorListeners[source];
            for (int i = 0; i < kProcessorCount && row[i] != -1; ++i) {
                if (static_cast<size_t>(row[i]) >= processors.size()) continue;
                IProcessor* listener = processors[row[i]];
                if (listener != nullptr) listener->notify(source, output);
            }
        }
        // Pending marks stay, so the work is not lost for the next event.
        if (processor->has_failed()) return 2;
        processor->set_pending(false);
    }
    bool again = false;
    for (IProcessor* processor : processors) {
        // No early exit: end_round runs on every processor, even once another round is certain. A
        // failed round returns before this loop.
        if (processor != nullptr && processor->end_round()) again = true;
    }
    return again ? 0 : 1;
}
