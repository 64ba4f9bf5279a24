// Predicates over the 32-bit word tags of candidates and commit items: the low byte names the
// word's origin, bits 8-12 carry kind flags, and 0x2000-0x2FFF is a block of its own.
#pragma once

bool is_tag_block_2000(int tag);
bool is_tag_flag_1000(int tag);
bool is_tag_flag_1100(int tag);
bool is_tag_flag_1200(int tag);
bool is_tag_low_102_or_119(int tag);
bool is_tag_low_5_or_9(int tag);
bool is_tag_low_106(int tag);
// False for texts that grow the current word unit by unit.
bool is_tag_whole_word(int tag);
bool is_tag_set_a(int tag);
// The rank of a tag's origin; the duplicate filter keeps the lower one.
int tag_group(int tag);
