/*
 * Reads an image's layouts and then its parameters through one shared position, and on failure
 * releases what was read so that the caller is left with null pointers.
 */
#include "gesture/curve_config.h"

int curve_read_config(const uint8_t* bytes, uint32_t size, curve_config* out) {
    out->layouts = nullptr;
    out->parameters = nullptr;
    out->word_buffer_position = 0;
    uint32_t position = CURVE_CONFIG_HEADER_BYTES;
    out->layouts = curve_init_layout(bytes, size, &position);
    if (out->layouts == nullptr) return -1;
    out->parameters = curve_init_parameter(bytes, size, &position);
    if (out->parameters == nullptr) {
        curve_release_config(out);
        return -1;
    }
    // Rounds up to a multiple of 4: 37 becomes 40, and 40 stays.
    if (size > position) out->word_buffer_position = (position + 3u) & ~3u;
    return 0;
}

void curve_release_config(curve_config* config) {
    curve_deinit_layout(config->layouts);
    curve_deinit_parameter(config->parameters);
    config->layouts = nullptr;
    config->parameters = nullptr;
    config->word_buffer_position = 0;
}
