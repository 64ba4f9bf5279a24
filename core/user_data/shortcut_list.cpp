// The shortcut list the host shows: every entry of the store, as candidates.
#include "core/candidate_list.h"
#include "core/environment.h"
#include "core/user_data/shortcut_store.h"

bool ShortcutStore::list_all(Environment& environment) {
    CandidateList* list = environment.shortcut_candidates;
    if (list == nullptr) return true;
    list->clear();
    int position = 0;
    for (const auto& entry : entries_) list->add_shortcut_entry(entry.first, entry.second, position++);
    return true;
}
