/*
 * Holds the fixed wiring of the processors: the order in which a round visits them and who is
 * woken by whose output. Two kinds of number meet here: rows of the mask and listener tables are
 * picked by type, while listener entries are positions in the order table, so moving a processor
 * there means renumbering its listeners' entries.
 */
#include "core/pipeline/processor.h"

// Each listener stands later in this order than the processor that wakes it, so one forward pass
// carries a change from the event source to the end.
const uint32_t kProcessorOrder[kProcessorCount] = {
    kInputViewStartProcessor, kEventSourceProcessor,      kSettingsProcessor,
    kConfigProcessor,         kLanguageProcessor,         kTriStatusProcessor,
    kSurfaceProcessor,        kMultiTapProcessor,         kShiftStateProcessor,
    kSurfaceListProcessor,    kHandwriteProcessor,        kFocusProcessor,
    kInputProcessor,          kDictionaryProcessor,       kRelayProcessor,
    kFilterProcessor,         kKeyAlternativesProcessor,  kPlaceholderProcessor,
    kCandidateProcessor,      kComposingDisplayProcessor, kCommitProcessor,
    kPostCommitProcessor,
};

// The listener table seen from the receiving side: bit n is set when type n wakes this row's
// processor. Surface has 0x86B, bits 0, 1, 3, 5, 6 and 11, and exactly those rows below contain
// its position 6.
const uint32_t kProcessorInputMasks[kProcessorCount] = {
    0x40,      // settings
    0x40,      // config
    0x86B,     // surface
    0x41,      // language
    0x94D,     // dictionary
    0,         // input-view start
    0,         // event source
    0x840,     // multi-tap
    0x818C4,   // input
    0x2108,    // composing display
    0x2148,    // commit
    0x48,      // tri-status
    0x45,      // shift state
    0x2C1154,  // candidate
    0x110,     // relay
    0x4,       // surface list
    0x440,     // post-commit
    0x80010,   // filter
    0x49,      // handwriting
    0x40,      // focus
    0x100,     // key alternatives
    0x100,     // placeholder
};

// Each row needs this mark: the unfilled rest of a row is zero, and 0 is a valid position that
// would be notified.
#define END -1
// Settings, for example, wakes positions 6, 4, 13, 8 and 10: surface, language, dictionary, shift
// state and handwriting.
const int kProcessorListeners[kProcessorCount][kProcessorCount] = {
    {6, 4, 13, 8, 10, END},                                  // settings
    {6, END},                                                // config
    {13, 12, 8, 18, 9, END},                                 // surface
    {6, 13, 19, 20, 5, 10, END},                             // language
    {18, 14, 15, END},                                       // dictionary
    {6, END},                                                // input-view start
    {2, 3, 6, 4, 13, 7, 12, 20, 5, 8, 18, 21, 10, 11, END},  // event source
    {12, END},                                               // multi-tap
    {13, 19, 20, 18, 14, 16, 17, END},                       // input
    {END},                                                   // composing display
    {21, END},                                               // commit
    {6, 13, 7, 12, END},                                     // tri-status
    {12, 18, END},                                           // shift state
    {19, 20, END},                                           // candidate
    {END},                                                   // relay
    {END},                                                   // surface list
    {END},                                                   // post-commit
    {END},                                                   // filter
    {18, END},                                               // handwriting
    {12, 18, 15, END},                                       // focus
    {END},                                                   // key alternatives
    {18, END},                                               // placeholder
};
#undef END

const int kProcessorDestructionOrder[kProcessorCount] = {
    20, 18, 15, 4, 16, 10, 21, 14, 3, 12, 9, 13, 17, 8, 7, 0, 19, 1, 6, 5, 2, 11,
};
