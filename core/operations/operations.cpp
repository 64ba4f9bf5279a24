#include "core/operations/operations.h"

#include <utility>

static void sort_pair(int& first, int& second) {
    if (first > second) std::swap(first, second);
}

UpdateSelectionOperation::UpdateSelectionOperation(int old_start, int old_end, int new_start,
                                                   int new_end, int composing_start,
                                                   int composing_end, int mode)
    : old_selection_start(old_start),
      old_selection_end(old_end),
      new_selection_start(new_start),
      new_selection_end(new_end),
      composing_start(composing_start),
      composing_end(composing_end),
      mode(mode) {
    sort_pair(old_selection_start, old_selection_end);
    sort_pair(new_selection_start, new_selection_end);
}
