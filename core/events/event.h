// The base of the pipeline's messages. Events are told apart by their type tag, a pointer into one
// of the two event-name tables, compared by address and never by text.
#pragma once

namespace keyvane {

enum EventKind {
    kInitEvent = 0,
    kStartInputEvent,
    kStartInputViewEvent,
    kFinishInputViewEvent,
    kFinishInputEvent,
    kKeyEvent,
    kTimerEvent,
    kSurfaceEvent,
    kCandidateEvent,
    kAddCandidateEvent,
    kSettingsChangedEvent,
    kConfigChangedEvent,
    kFilterEvent,
    kRecircleEvent,
    kHandWriteEvent,
    kCurveEvent,
    kUpdateSelectionEvent,
    kCommitInputEvent,
    kPopupSurfaceEvent,
    kStrokeFilterEvent,
    kTriStatusEvent,
    kDeleteRangeEvent,
    kChangeFocusEvent,
    kAddUserwordEvent,
    kDeleteUserwordEvent,
    kLearnTextEvent,
    kAddShortCutEvent,
    kDeleteShortCutEvent,
    kAdjustWordpriorityEvent,
    kTouchCorrectEvent,
    kFinishComposingEvent,
    kUserwordEvent,
    kImportUserdataEvent,
    kTransactionEvent,
    kDeleteCommitEvent,
    kCloudResultEvent,
    kAccessibilityStringEvent,
    kCleanupEvent,
    kCheckImageEvent,
    kEventKindCount
};

// Events that only the script bindings build.
enum ScriptEventKind {
    kInputStringEvent = 0,
    kCancelConfirmEvent,
    kSmartSymbolEvent,
    kDeleteCharacterEvent,
    kDeleteStrokeEvent,
    kWordFilterEvent,
    kCancelResolveEvent,
    kHandwriteMaskEvent,
    kScriptEventKindCount
};

extern const char* const kEventNames[kEventKindCount];
extern const char* const kScriptEventNames[kScriptEventKindCount];

}  // namespace keyvane

class IEvent {
public:
    virtual const char* get_type() const = 0;
    // A new event of the same class with a copy of the payload and mark 0.
    virtual IEvent* clone() const = 0;
    virtual ~IEvent() = default;

    // Clears every pointer into data that lives only while the event is posted, so that a copy
    // kept past the post (the input history's) can never reach freed memory.
    virtual void drop_borrowed() {}

    int get_mark() const { return mark_; }
    void set_mark(int mark) { mark_ = mark; }

protected:
    IEvent() = default;
    IEvent(const IEvent&) = default;
    IEvent& operator=(const IEvent&) = default;

private:
    int mark_ = 0;
};

// The tag of an event class of the core's table.
template <keyvane::EventKind kKind>
class TaggedEvent : public IEvent {
public:
    static const char* type() { return keyvane::kEventNames[kKind]; }
    const char* get_type() const override { return type(); }
};

// The tag of an event class of the bindings' table.
template <keyvane::ScriptEventKind kKind>
class TaggedScriptEvent : public IEvent {
public:
    static const char* type() { return keyvane::kScriptEventNames[kKind]; }
    const char* get_type() const override { return type(); }
};

// Tag and copy of an event class whose payload copies by value.
template <class Derived, class Tagged>
class CopyableEvent : public Tagged {
public:
    IEvent* clone() const override {
        Derived* copy = new Derived(static_cast<const Derived&>(*this));
        copy->set_mark(0);
        return copy;
    }
};

template <class Derived, keyvane::EventKind kKind>
using EventOf = CopyableEvent<Derived, TaggedEvent<kKind>>;

template <class Derived, keyvane::ScriptEventKind kKind>
using ScriptEventOf = CopyableEvent<Derived, TaggedScriptEvent<kKind>>;

// True when event is of the class whose tag is type (compared by address).
inline bool is_event(const IEvent* event, const char* type) {
    return event != nullptr && event->get_type() == type;
}
