#include "dictionary/chinese/ncd_result_set.h"

#include <cstring>

#include "dictionary/nerith_memory.h"

int ncd_copy_result_path(result_set* record, const uint8_t* path, uint8_t length) {
    ncd_free_result_path(record);
    uint8_t* copy = static_cast<uint8_t*>(nerith_malloc(length == 0 ? 1 : length));
    if (copy == nullptr) return -1;
    if (length != 0) std::memcpy(copy, path, length);
    record->token_path = copy;
    record->path_length = length;
    return 0;
}

void ncd_free_result_path(result_set* record) {
    nerith_free(record->token_path);
    record->token_path = nullptr;
    record->path_length = 0;
}
