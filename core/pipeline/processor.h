// The interface of the pipeline's processors and the two tables that fix the order in which they
// run and who hears of whose changes.
#pragma once

#include <cstdint>
#include <vector>

class Environment;

enum ProcessorType {
    kSettingsProcessor = 0,
    kConfigProcessor = 1,
    kSurfaceProcessor = 2,
    kLanguageProcessor = 3,
    kDictionaryProcessor = 4,
    kInputViewStartProcessor = 5,
    kEventSourceProcessor = 6,
    kMultiTapProcessor = 7,
    kInputProcessor = 8,
    kComposingDisplayProcessor = 9,
    kCommitProcessor = 10,
    kTriStatusProcessor = 11,
    kShiftStateProcessor = 12,
    kCandidateProcessor = 13,
    kRelayProcessor = 14,
    kSurfaceListProcessor = 15,
    kPostCommitProcessor = 16,
    kFilterProcessor = 17,
    kHandwriteProcessor = 18,
    kFocusProcessor = 19,
    kKeyAlternativesProcessor = 20,
    kPlaceholderProcessor = 21,
};

constexpr int kProcessorCount = 22;

// List position -> processor type: the order of creation and of every round.
extern const uint32_t kProcessorOrder[kProcessorCount];

// One row per source type: the list positions of its listeners in notification order, ended by -1.
extern const int kProcessorListeners[kProcessorCount][kProcessorCount];

// Type -> the processor types it listens to, as bits; the listener table is its transpose.
extern const uint32_t kProcessorInputMasks[kProcessorCount];

// The types in the order the pipeline deletes its processors.
extern const int kProcessorDestructionOrder[kProcessorCount];

class IProcessor {
public:
    virtual ~IProcessor() = default;

    virtual int get_type() const = 0;
    // Runs the processor on its turn; true when its listeners must hear of a change.
    virtual bool process() = 0;
    // A processor this one listens to has changed; usually marks this one pending.
    virtual void notify(int source_type, void* source_output) = 0;
    // What the listeners are handed with a notification.
    virtual void* get_output() { return nullptr; }
    virtual void begin_round() {}
    // True asks for another round.
    virtual bool end_round() { return false; }

    bool is_pending() const { return pending_ != 0; }
    void set_pending(bool pending) { pending_ = pending ? 1 : 0; }
    bool has_failed() const { return failed_ != 0; }
    void clear_failed() { failed_ = 0; }
    uint32_t get_input_mask() const { return input_mask_; }

protected:
    IProcessor(Environment* environment, uint32_t input_mask)
        : environment_(environment), input_mask_(input_mask) {}
    IProcessor(const IProcessor&) = delete;
    IProcessor& operator=(const IProcessor&) = delete;

    // Abandons the event after this processor's turn; the caller has recorded the error.
    void set_failed() { failed_ = 1; }

    Environment* environment_;

private:
    uint8_t failed_ = 0;
    uint8_t pending_ = 0;
    uint32_t input_mask_;
};

// In kProcessorOrder; a type whose processor is not built holds null, so positions stay valid.
using ProcessorList = std::vector<IProcessor*>;
