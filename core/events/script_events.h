// The events that the script bindings build. Eight take their tags from the bindings' table; four
// (pop-up surface, user word, delete commit, accessibility text) from the core's, whose
// pre-handlers act on them. They live here, below the script host, because the core's
// pre-handlers and processors read their payloads.
#pragma once

#include "core/events/event.h"
#include "core/u16string.h"

class ISurface;

class InputStringEvent : public ScriptEventOf<InputStringEvent, keyvane::kInputStringEvent> {
public:
    explicit InputStringEvent(const u16string& text) : text(text) {}

    u16string text;
};

class CancelConfirmEvent : public ScriptEventOf<CancelConfirmEvent, keyvane::kCancelConfirmEvent> {
};

class SmartSymbolEvent : public ScriptEventOf<SmartSymbolEvent, keyvane::kSmartSymbolEvent> {
public:
    explicit SmartSymbolEvent(int key_id) : key_id(key_id) {}

    int key_id;
};

class DeleteCharacterEvent
    : public ScriptEventOf<DeleteCharacterEvent, keyvane::kDeleteCharacterEvent> {};

class DeleteStrokeEvent : public ScriptEventOf<DeleteStrokeEvent, keyvane::kDeleteStrokeEvent> {};

class WordFilterEvent : public ScriptEventOf<WordFilterEvent, keyvane::kWordFilterEvent> {
public:
    explicit WordFilterEvent(int filter) : filter(filter) {}

    int filter;
};

class CancelResolveEvent : public ScriptEventOf<CancelResolveEvent, keyvane::kCancelResolveEvent> {
};

class HandwriteMaskEvent : public ScriptEventOf<HandwriteMaskEvent, keyvane::kHandwriteMaskEvent> {
public:
    explicit HandwriteMaskEvent(int act) : act(act) {}

    int act;  // 1 or 2
};

// The surface is new; the pre-handler hands it to the environment, which owns it from then on.
class PopupSurfaceEvent : public EventOf<PopupSurfaceEvent, keyvane::kPopupSurfaceEvent> {
public:
    explicit PopupSurfaceEvent(ISurface* surface) : surface(surface) {}

    // The pop-up is deleted when it is dismissed; a kept copy must not reach it.
    void drop_borrowed() override { surface = nullptr; }

    ISurface* surface;
};

class UserwordEvent : public EventOf<UserwordEvent, keyvane::kUserwordEvent> {
public:
    enum Command { kBegin = 1, kEnd = 2 };

    explicit UserwordEvent(int command) : command(command) {}

    int command;
};

class DeleteCommitEvent : public EventOf<DeleteCommitEvent, keyvane::kDeleteCommitEvent> {};

class AccessibilityStringEvent
    : public EventOf<AccessibilityStringEvent, keyvane::kAccessibilityStringEvent> {
public:
    explicit AccessibilityStringEvent(const u16string& text) : text(text) {}

    u16string text;
};
