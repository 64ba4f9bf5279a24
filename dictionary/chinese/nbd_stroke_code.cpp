/*
 * Translates stroke symbols to 4-bit codes and back through two switches that mirror each other,
 * so a new stroke needs a case in both. Going back, NBD_STROKE_ANY has no case of its own and
 * reaches '*' through the default, together with unknown codes.
 */
#include "dictionary/chinese/nbd_stroke_code.h"

int nbd_convert_u2binary(uint32_t unit) {
    switch (unit) {
        case 0x31D0:
            return NBD_STROKE_HORIZONTAL;
        case 0x31D1:
            return NBD_STROKE_VERTICAL;
        case 0x31D3:
            return NBD_STROKE_LEFT;
        case 0x31CF:
            return NBD_STROKE_RIGHT;
        case 0x31D5:
            return NBD_STROKE_TURNING;
        case '*':
            return NBD_STROKE_ANY;
        default:
            return -1;
    }
}

uint16_t nbd_convert_binary2u(uint32_t code) {
    switch (code) {
        case NBD_STROKE_HORIZONTAL:
            return 0x31D0;
        case NBD_STROKE_VERTICAL:
            return 0x31D1;
        case NBD_STROKE_LEFT:
            return 0x31D3;
        case NBD_STROKE_RIGHT:
            return 0x31CF;
        case NBD_STROKE_TURNING:
            return 0x31D5;
        default:
            return '*';
    }
}
