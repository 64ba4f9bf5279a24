#include <cstring>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/nerith_memory.h"

ncd_guess_unit* ncd_guess_unit_new(void) {
    auto* unit = static_cast<ncd_guess_unit*>(nerith_malloc(sizeof(ncd_guess_unit)));
    if (unit == nullptr) return nullptr;
    std::memset(unit, 0, sizeof(*unit));
    unit->kind = NCD_UNIT_GUESS;
    unit->priority = 255;
    unit->first_cell_index = -1;
    return unit;
}

int ncd_guess_iter_next(ncd_guess_unit*) {
    return 0;  // the guess has one candidate
}

void ncd_guess_iter_close(ncd_guess_unit* unit) {
    if (unit == nullptr) return;
    nerith_free(unit->path);
    nerith_free(unit->text);
    nerith_free(unit);
}
