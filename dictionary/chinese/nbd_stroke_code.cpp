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
