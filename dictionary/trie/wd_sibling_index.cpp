// The index of a memory image's longer sibling lists (wd_sibling_index), built at open from the
// decoded values.
#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/wd_image.h"

namespace {

constexpr uint32_t kShortest = 4;   // shorter lists are scanned faster than looked up
constexpr uint32_t kLongest = 256;  // a list longer than its letters is damaged: not indexed

// Sizes of the index for lists of kShortest + k siblings or more, per k.
struct list_counts {
    uint64_t lists[kLongest + 1];
    uint64_t entries[kLongest + 1];
};

// The list from `first`: calls visit(node, value) per sibling and returns its length, or 0 when
// the list cannot be indexed (a node beyond those read in place, a jump, a record leaving the
// trie, a node another list took, or too many siblings). Marks its nodes in `taken`.
template <typename Visit>
uint32_t walk_chain(const wd_trie* trie, uint32_t first, uint64_t* taken, Visit visit) {
    uint32_t node = first;
    for (uint32_t n = 1; n <= kLongest; ++n) {
        if (node >= trie->node_fast_limit) return 0;
        uint64_t& word = taken[node >> 6];
        const uint64_t bit = uint64_t{1} << (node & 63);
        if (word & bit) return 0;
        word |= bit;
        const uint32_t v = wd_node_value(trie, node);
        if (v >= trie->decoded_limit) return 0;
        visit(node, v);
        const uint32_t bits = trie->value_bits[v];
        const uint32_t distance = trie->value_records[2 * v];
        if (!(bits & WD_VALUE_RECORD) || distance == 0) return n;
        const uint64_t next = static_cast<uint64_t>(node) + distance;
        if (next >= trie->node_limit) return 0;
        node = static_cast<uint32_t>(next);
    }
    return 0;
}

// Calls list(first) for every node that begins a list: the node after one with children.
template <typename List>
void for_each_list(const wd_trie* trie, List list) {
    for (uint32_t node = 0; node + 1 < trie->node_fast_limit; ++node) {
        const uint32_t v = wd_node_value(trie, node);
        if (v < trie->decoded_limit && (trie->value_bits[v] & WD_VALUE_CHILDREN)) list(node + 1);
    }
}

}  // namespace

void wd_free_sibling_index(wd_trie* trie) {
    nerith_free(trie->siblings.block);
    memset(&trie->siblings, 0, sizeof(trie->siblings));
}

bool wd_index_siblings(wd_trie* trie, uint64_t budget) {
    if (trie->decoded_limit == 0 || trie->node_fast_limit < 2) return true;
    const uint64_t start_words = (uint64_t{trie->node_fast_limit} + 63) / 64;
    const uint64_t map_bytes = start_words * (sizeof(uint64_t) + sizeof(uint32_t));
    if (map_bytes > budget) return true;
    auto* taken = static_cast<uint64_t*>(nerith_malloc(start_words * sizeof(uint64_t)));
    if (taken == nullptr) return false;

    // Lists by length, and the widest letter.
    auto* counts = static_cast<list_counts*>(nerith_malloc(sizeof(list_counts)));
    if (counts == nullptr) {
        nerith_free(taken);
        return false;
    }
    memset(counts, 0, sizeof(*counts));
    memset(taken, 0, start_words * sizeof(uint64_t));
    uint32_t widest = 0;
    for_each_list(trie, [&](uint32_t first) {
        const uint32_t n = walk_chain(trie, first, taken, [&](uint32_t, uint32_t v) {
            const uint32_t c = trie->value_bits[v] & WD_VALUE_LETTER;
            if (c > widest) widest = c;
        });
        if (n >= kShortest) {
            ++counts->lists[n];
            counts->entries[n] += n;
        }
    });
    const uint64_t mask_words = widest / 64 + 1;
    const uint64_t per_list = sizeof(uint32_t) + mask_words * sizeof(uint64_t);
    const uint64_t per_entry = sizeof(uint8_t) + 2 * sizeof(uint32_t);
    // The shortest lists indexed: as many as the budget takes, the longest first.
    uint64_t lists = 0;
    uint64_t entries = 0;
    uint32_t shortest = kLongest + 1;
    for (uint32_t n = kLongest; n >= kShortest; --n) {
        const uint64_t l = lists + counts->lists[n];
        const uint64_t e = entries + counts->entries[n];
        if (map_bytes + (l + 1) * per_list + e * per_entry > budget) break;
        lists = l;
        entries = e;
        shortest = n;
    }
    nerith_free(counts);
    if (lists == 0) {
        nerith_free(taken);
        return true;
    }

    // One block: starts, ranks, first, present, node, words, letter (widest alignment first).
    const uint64_t bytes = map_bytes + (lists + 1) * per_list + entries * per_entry;
    auto* block = static_cast<uint8_t*>(nerith_malloc(bytes));
    if (block == nullptr) {
        nerith_free(taken);
        return false;
    }
    memset(block, 0, bytes);
    auto* starts = reinterpret_cast<uint64_t*>(block);
    auto* present = starts + start_words;
    auto* ranks = reinterpret_cast<uint32_t*>(present + lists * mask_words);
    auto* first = ranks + start_words;
    auto* node_of = first + lists + 1;
    auto* words = node_of + entries;
    auto* letter = reinterpret_cast<uint8_t*>(words + entries);

    memset(taken, 0, start_words * sizeof(uint64_t));
    uint32_t list = 0;
    uint32_t entry = 0;
    for_each_list(trie, [&](uint32_t head) {
        uint32_t at = entry;
        uint64_t before = 0;
        const uint32_t n = walk_chain(trie, head, taken, [&](uint32_t node, uint32_t v) {
            if (at >= entries) return;  // a longer list than counted: not indexed below
            letter[at] = static_cast<uint8_t>(trie->value_bits[v] & WD_VALUE_LETTER);
            node_of[at] = node;
            words[at] = before > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(before);
            before += trie->value_records[2 * v + 1];
            ++at;
        });
        if (n < shortest || at - entry != n || list >= lists || before > UINT32_MAX) return;
        starts[head >> 6] |= uint64_t{1} << (head & 63);
        uint64_t* mask = present + static_cast<uint64_t>(list) * mask_words;
        for (uint32_t k = entry; k < at; ++k) mask[letter[k] >> 6] |= uint64_t{1} << (letter[k] & 63);
        first[list++] = entry;
        entry = at;
    });
    first[list] = entry;
    nerith_free(taken);
    uint32_t rank = 0;
    for (uint64_t w = 0; w < start_words; ++w) {
        ranks[w] = rank;
        rank += wd_popcount64(starts[w]);
    }
    wd_sibling_index& x = trie->siblings;
    x.list_count = list;
    x.mask_words = static_cast<uint32_t>(mask_words);
    x.starts = starts;
    x.ranks = ranks;
    x.first = first;
    x.present = present;
    x.letter = letter;
    x.node = node_of;
    x.words = words;
    x.block = block;
    return true;
}
