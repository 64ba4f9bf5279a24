// The key-group code of a letter group: the keypad or half-keyboard key carrying the letters.
#pragma once

#include <map>

#include "core/u16string.h"

class KeyGroupTable {
public:
    KeyGroupTable();

    // 0 for an unknown group; the backquote answers 59 (semicolon) when semicolon_mode is not 0
    // (the key-group mode of the environment).
    int lookup(const u16string& group, int semicolon_mode) const;

private:
    std::map<u16string, int> codes_;
};
