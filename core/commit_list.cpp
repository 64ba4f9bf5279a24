/*
 * Gathers the texts and keys of an operation in order and can then narrow the texts to permitted
 * characters or to a length. Items are held by shared pointers, so an edit made here shows to
 * every other holder.
 */
#include "core/commit_list.h"

#include <algorithm>

int commit_mode_of_tag(int tag) {
    // This range wins over the low byte: 0x206A gives 1, although its low byte is 106, while 0x16A
    // gives 3.
    if (tag >= 0x2000 && tag <= 0x2FFF) return 1;
    int low = tag & 0xFF;
    if ((low >= 1 && low <= 4) || (low >= 6 && low <= 8) || (low >= 103 && low <= 105) ||
        low == 112 || low == 113 || low == 117 || low == 118) {
        return 1;
    }
    if (low == 102 || low == 119) return 2;
    if (low == 106) return 3;
    return 0;
}

ICommitItem* CommitList::get_item(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

// The caller shares ownership, so the item outlives a clear of the list, unlike the plain pointer
// from get_item.
SharedCommitItem CommitList::get_shared_item(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return nullptr;
    return items_[static_cast<size_t>(index)];
}

void CommitList::add_key(int key_code) {
    items_.push_back(std::make_shared<CommitKeyItem>(key_code));
}

void CommitList::add_text(const u16string& text, int tag) {
    items_.push_back(std::make_shared<CommitTextItem>(text, tag));
}

void CommitList::add_text_full(const u16string& text, const u16string& evidence,
                               const u16string& dictionary_word, int word_index, int tag,
                               int priority, intptr_t source_dictionary, int match_kind,
                               std::vector<InputRecord> records) {
    items_.push_back(std::make_shared<CommitTextItem>(text, evidence, dictionary_word, word_index,
                                                      tag, priority, source_dictionary, match_kind,
                                                      std::move(records)));
}

void CommitList::keep_allowed_characters(const u16string& allowed) {
    if (allowed.empty()) return;
    for (const SharedCommitItem& item : items_) {
        // The cast below relies on this type test. A text that loses all its units stays in the
        // list as an empty item.
        if (item->get_type() != ICommitItem::kText) continue;
        u16string& text = static_cast<CommitTextItem&>(*item).mutable_text();
        text.erase(std::remove_if(
                       text.begin(), text.end(),
                       [&allowed](uint16_t unit) { return allowed.find(unit) == u16string::npos; }),
                   text.end());
    }
}

void CommitList::truncate_text(int room) {
    // Unsigned, so that a negative room never cuts.
    const uint32_t limit = static_cast<uint32_t>(room);
    uint32_t sum = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->get_type() != ICommitItem::kText) continue;
        u16string& text = static_cast<CommitTextItem&>(*items_[i]).mutable_text();
        uint32_t before = sum;
        sum += static_cast<uint32_t>(text.size());
        if (sum <= limit) continue;
        // With room 5 and texts of 3 and 4 units, the sum reaches 7 and the second text keeps 5 -
        // 3 = 2 units.
        text.resize(limit - before);
        // A text cut to nothing is dropped along with everything after it, keys included. With
        // room 3 in the same example, only the first text and any keys before the second remain.
        size_t keep = text.empty() ? i : i + 1;
        items_.erase(items_.begin() + static_cast<long>(keep), items_.end());
        return;
    }
}
