// The gesture configuration image (file role 7): after the 32-byte image header, the layout
// count and layouts, the parameter lines, and optionally a word buffer at the next multiple of 4.
#pragma once

#include <cstdint>

#include "gesture/curve_layout.h"
#include "gesture/curve_parameter.h"

enum { CURVE_CONFIG_HEADER_BYTES = 32 };

struct curve_config {
    curve_layout_set* layouts;
    curve_parameter* parameters;
    // Where the word buffer starts, 0 when the image ends with the parameter lines. It may lie
    // at or past the end of a damaged image; its reader checks it.
    uint32_t word_buffer_position;
};

// Reads the layouts and the parameters of an image of `size` bytes. 0, or -1 (with `out`
// cleared and nothing kept) when either cannot be read: the configuration is then unusable.
int curve_read_config(const uint8_t* bytes, uint32_t size, curve_config* out);
void curve_release_config(curve_config* config);
