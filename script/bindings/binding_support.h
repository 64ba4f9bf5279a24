// What the binding functions share: the environment and pipeline of the interpreter, the
// argument-count check, text crossing between UTF-8 and UTF-16, posting an event, and the
// tri-status re-check after script input.
#pragma once

#include "core/u16string.h"

struct lua_State;
class Environment;
class IEvent;

// The environment stored at start, or null when the interpreter has none.
Environment* binding_environment(lua_State* L);

// Raises message as a script error unless exactly count arguments were passed.
void binding_check_count(lua_State* L, int count, const char* message);

// Argument index as UTF-16; raises the standard argument error unless it is a string or number.
u16string binding_check_u16(lua_State* L, int index);
// Argument index as UTF-16 when it is a string or number; empty for any other value.
u16string binding_optional_u16(lua_State* L, int index);
void binding_push_u16(lua_State* L, const u16string& text);

// Posts event through the pipeline, which runs it to completion before returning; nothing
// without a pipeline.
void binding_post(lua_State* L, IEvent& event);

// Posts a new event of a class without payload; answers no value for the binding to return.
template <class Event>
int binding_post_new(lua_State* L) {
    Event event;
    binding_post(L, event);
    return 0;
}

// After script input: a held shift (status 2, or the explicit status 2) is released by posting
// TriStatusEvent (index, 6) for each.
void recheck_tri_status(lua_State* L);
