// The change-flag word: what an operation changed, so that the host reads back only that. Raised
// by OR as components change state, cleared before each operation.
#pragma once

#include <cstdint>

enum ChangeFlag : uint32_t {
    kChangedSurface = 0x1,
    kChangedKeyTitles = 0x2,
    kChangedPopup = 0x4,
    kChangedSupportedOperations = 0x8,
    kChangedCandidates = 0x10,
    kChangedHighlight = 0x20,
    kChangedFilters = 0x40,
    kChangedFilterActive = 0x80,
    kChangedInline = 0x100,
    kChangedExplicit = 0x200,
    kChangedCommit = 0x400,
    kChangedSurfaceList = 0x800,
    kChangedUserwordList = 0x1000,
    kChangedDialectList = 0x2000,
    kChangedCorrections = 0x4000,
    kChangedCorrectionActive = 0x8000,
    kChangedDropped = 0x10000,
    kChangedHandwriteMask = 0x20000,
    kChangedCloudCandidates = 0x40000,
    kChangedCloudFeedback = 0x80000,
    kChangedLastSearchFlag = 0x100000,
    kChangedAccessibility = 0x200000,
    kChangedWarning = 0x4000000,
    kChangedError = 0x8000000,
    // Never reaches the host: the bridge clears it.
    kChangedLastPage = 0x80000000u,
};
