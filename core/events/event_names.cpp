#include "core/events/event.h"

namespace keyvane {

const char* const kEventNames[kEventKindCount] = {
    "InitEvent",
    "StartInputEvent",
    "StartInputViewEvent",
    "FinishInputViewEvent",
    "FinishInputEvent",
    "KeyEvent",
    "TimerEvent",
    "SurfaceEvent",
    "CandidateEvent",
    "AddCandidateEvent",
    "SettingsChangedEvent",
    "ConfigChangedEvent",
    "FilterEvent",
    "RecircleEvent",
    "HandWriteEvent",
    "CurveEvent",
    "UpdateSelectionEvent",
    "CommitInputEvent",
    "PopupSurfaceEvent",
    "StrokeFilterEvent",
    "TriStatusEvent",
    "DeleteRangeEvent",
    "ChangeFocusEvent",
    "AddUserwordEvent",
    "DeleteUserwordEvent",
    "LearnTextEvent",
    "AddShortCutEvent",
    "DeleteShortCutEvent",
    "AdjustWordpriorityEvent",
    "TouchCorrectEvent",
    "FinishComposingEvent",
    "UserwordEvent",
    "ImportUserdataEvent",
    "TransactionEvent",
    "DeleteCommitEvent",
    "CloudResultEvent",
    "AccessibilityStringEvent",
    "CleanupEvent",
    "CheckImageEvent",
};

const char* const kScriptEventNames[kScriptEventKindCount] = {
    "InputStringEvent",  "CancelConfirmEvent", "SmartSymbolEvent",   "DeleteCharacterEvent",
    "DeleteStrokeEvent", "WordFilterEvent",    "CancelResolveEvent", "HandwriteMaskEvent",
};

}  // namespace keyvane
