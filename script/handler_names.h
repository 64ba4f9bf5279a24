// The handler names that scripts define. Their positions are the action codes of key operations,
// the directions of slide operations and the bits of the handler masks.
#pragma once

constexpr int kKeyHandlerCount = 14;
constexpr int kGestureHandlerCount = 7;

extern const char* const kKeyHandlerNames[kKeyHandlerCount];
extern const char* const kGestureHandlerNames[kGestureHandlerCount];
