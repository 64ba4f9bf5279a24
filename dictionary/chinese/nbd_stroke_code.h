// The 4-bit codes of the typed stroke symbols.
#pragma once

#include <cstdint>

enum {
    NBD_STROKE_HORIZONTAL = 3,  // U+31D0
    NBD_STROKE_VERTICAL = 5,    // U+31D1
    NBD_STROKE_LEFT = 6,        // U+31D3
    NBD_STROKE_RIGHT = 9,       // U+31CF
    NBD_STROKE_TURNING = 10,    // U+31D5
    NBD_STROKE_ANY = 15,        // '*'
};

// The code of a stroke symbol, -1 for anything else.
int nbd_convert_u2binary(uint32_t unit);
// The symbol of a code as the candidates show it: "*" for any code but the five strokes.
uint16_t nbd_convert_binary2u(uint32_t code);
