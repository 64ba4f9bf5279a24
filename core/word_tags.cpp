#include "core/word_tags.h"

static int low_byte(int tag) {
    return tag & 0xFF;
}

bool is_tag_block_2000(int tag) {
    return tag >= 0x2000 && tag <= 0x2FFF;
}

bool is_tag_flag_1000(int tag) {
    return (tag & 0x1F00) == 0x1000;
}

bool is_tag_flag_1100(int tag) {
    return (tag & 0x1100) == 0x1100;
}

bool is_tag_flag_1200(int tag) {
    return (tag & 0x1200) == 0x1200;
}

bool is_tag_low_102_or_119(int tag) {
    if (is_tag_block_2000(tag)) return false;
    int low = low_byte(tag);
    return low == 102 || low == 119;
}

bool is_tag_low_5_or_9(int tag) {
    if (is_tag_block_2000(tag)) return false;
    int low = low_byte(tag);
    return low == 5 || low == 9;
}

bool is_tag_low_106(int tag) {
    return !is_tag_block_2000(tag) && low_byte(tag) == 106;
}

bool is_tag_whole_word(int tag) {
    if (is_tag_block_2000(tag)) return true;
    switch (low_byte(tag)) {
        case 111:
        case 112:
        case 114:
        case 115:
        case 116:
            return false;
        default:
            return true;
    }
}

bool is_tag_set_a(int tag) {
    if (is_tag_flag_1000(tag) || is_tag_block_2000(tag)) return true;
    int low = low_byte(tag);
    return (low >= 1 && low <= 10) || (low >= 13 && low <= 15) || low == 101 || low == 102 ||
           low == 118 || low == 119;
}

int tag_group(int tag) {
    if (is_tag_block_2000(tag)) return 3;
    int low = low_byte(tag);
    switch (low) {
        case 1:
        case 2:
        case 5:
        case 7:
        case 8:
        case 9:
        case 13:
        case 14:
        case 15:
        case 101:
        case 102:
        case 118:
        case 119:
            return 3;
        case 3:
        case 6:
        case 10:
            return 4;
        case 4:
            return 2;
        case 103:
        case 104:
        case 105:
            return 6;
        case 106:
            return 1;
        case 107:
            return 5;
        case 111:
            return 0;
        case 112:
        case 113:
        case 114:
        case 115:
        case 120:
            return 7;
        default:
            return is_tag_flag_1000(tag) ? 3 : 8;
    }
}
