#include "dictionary/item_utils.h"

#include <cstring>

int32_t convert_pri255_to_pri7(int32_t priority) {
    if (priority > 209) return 7;
    if (priority > 21) return 6;
    if (priority > 18) return 5;
    if (priority > 15) return 4;
    if (priority > 11) return 3;
    if (priority > 7) return 2;
    if (priority > 3) return 1;
    return 0;
}

int32_t convert_pri7_to_pri255(int32_t priority) {
    switch (priority) {
        case 7:
            return 210;
        case 6:
            return 26;
        case 5:
            return 20;
        case 4:
            return 17;
        case 3:
            return 14;
        case 2:
            return 10;
        case 1:
            return 6;
        default:
            return 0;
    }
}

uint32_t calculate_evidence_count(const vqunicode_t* evidence) {
    if (evidence == nullptr) return 0;
    uint32_t count = 0;
    for (int i = 0; i < VQ_EVIDENCE_SIZE; ++i) {
        if (evidence[i] != 0) {
            ++count;
        } else if (i + 1 == VQ_EVIDENCE_SIZE || evidence[i + 1] == 0) {
            break;
        }
    }
    return count;
}

int get_qwerty_precise_string(const dictionary_input* input, vqunicode_t* out, uint32_t capacity) {
    if (input == nullptr || out == nullptr || input->key_callback == nullptr) return -1;
    uint32_t size = input->input_codes_size;
    if (size > VQ_MAX_INPUT_CODES || capacity < size + 1) return -1;
    std::memset(out, 0, capacity * sizeof(vqunicode_t));
    for (uint32_t i = 0; i < size; ++i) {
        key_letters precise = {};
        key_letters correction = {};
        key_letters symbol = {};
        if (input->key_callback(input->input_codes[i], input->key_callback_context, &precise,
                                &correction, &symbol) != 0) {
            return -1;
        }
        uint32_t n = precise.count;
        if (n > VQ_KEY_LETTERS_SIZE) n = VQ_KEY_LETTERS_SIZE;
        for (uint32_t k = 0; k < n; ++k) {
            if (precise.letters[k] >= 0x60 && precise.letters[k] <= 0x7A) {
                out[i] = precise.letters[k];
                break;
            }
        }
    }
    out[size] = 0;
    return 0;
}
