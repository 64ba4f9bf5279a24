// The exact search of a word's dn, the retrieval of words by dn and the candidate sort.
#include <cstring>

#include "dictionary/trie/wd_search.h"

// Letter codes of a UTF-8 word through the alphabet: the count, or -1 for a letter outside it
// or a word longer than a walk can go.
static int word_letters(const wd_trie* trie, const char* word, uint8_t* out) {
    int n = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(word);
    while (*p != 0) {
        uint32_t ch;
        if (wd_byte_mode(trie) || p[0] < 0x80) {
            ch = *p++;
        } else if ((p[0] & 0xE0) == 0xC0) {
            if (p[1] == 0) return -1;
            ch = (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
            p += 2;
        } else if ((p[0] & 0xF0) == 0xE0) {
            if (p[1] == 0 || p[2] == 0) return -1;
            ch = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
            p += 3;
        } else {
            return -1;
        }
        const int code = wd_letter_of(trie, ch);
        if (code < 0 || n >= WD_MAX_DEPTH - 1) return -1;
        out[n++] = static_cast<uint8_t>(code);
    }
    return n;
}

// Scans a sibling list of a memory image for the wanted letter while it holds only letter
// nodes outside any run: the common case of the exact search, with the trie's constants in
// registers. 1 found (child, value and dn set), 0 the list ended without it, -1 the general
// walk takes over from *child and *dn (a jump node, the image's end).
// At most `steps` siblings are tested; the walk takes over beyond them.
static int scan_plain(const wd_trie* trie, const wd_letter_ranges& wanted, uint32_t letter,
                      uint32_t* child, uint32_t* out_value, uint32_t* dn, uint32_t steps) {
    const dictionary_file* file = trie->memory;
    const uint8_t* bytes = file->data.bytes;
    const uint64_t size = file->size;
    const uint32_t* w = trie->block;
    const uint32_t node_width = w[WD_W_NODE_WIDTH];
    const uint32_t node_mask = (1u << node_width) - 1;
    const uint32_t first_jump = w[WD_W_FIRST_JUMP];
    const uint32_t first_record = w[WD_W_FIRST_RECORD];
    const uint32_t distance_width = w[WD_W_DISTANCE_WIDTH];
    const uint32_t distance_mask = (1u << distance_width) - 1;
    const uint32_t words_mask = (1u << w[WD_W_COUNT_WIDTH]) - 1;
    const uint64_t node_base = trie->node_base;
    const uint64_t record_base = trie->base;
    const uint32_t record_width = trie->record_width;
    const uint32_t limit = trie->node_limit;
    if (bytes == nullptr || distance_width + w[WD_W_COUNT_WIDTH] > 57) return -1;
    uint32_t node = *child;
    uint64_t counted = *dn;
    int result = -1;
    for (; steps != 0; --steps) {
        if (node >= limit) break;
        const uint64_t pos = node_base + static_cast<uint64_t>(node) * node_width;
        if ((pos >> 3) + 8 > size) break;
        uint64_t raw;
        memcpy(&raw, bytes + (pos >> 3), 8);
        const uint32_t v = static_cast<uint32_t>(wd_le64(raw) >> (pos & 7)) & node_mask;
        if (v >= first_jump) break;
        if (v < trie->decoded_limit && trie->letters_ordered) {
            // The decoded value: its letter and record without a range test or a bit read.
            const uint32_t bits = trie->value_bits[v];
            if ((bits & WD_VALUE_LETTER) == letter) {
                *out_value = v;
                result = 1;
                break;
            }
            if (!(bits & WD_VALUE_RECORD)) {
                result = 0;
                break;
            }
            const uint32_t* record = trie->value_records + 2 * static_cast<uint64_t>(v);
            if (record[0] == 0) {
                result = 0;
                break;
            }
            if (static_cast<uint64_t>(node) + record[0] >= limit) break;
            node += record[0];
            counted += record[1];
            if (counted > UINT32_MAX) return -1;
            continue;
        }
        if (wd_value_has_letter(wanted, v)) {
            *out_value = v;
            result = 1;
            break;
        }
        if (v < first_record) {
            result = 0;
            break;
        }
        const uint64_t rpos = record_base + static_cast<uint64_t>(v - first_record) * record_width;
        if ((rpos >> 3) + 8 > size) break;
        memcpy(&raw, bytes + (rpos >> 3), 8);
        const uint64_t record = wd_le64(raw) >> (rpos & 7);
        const uint32_t distance = static_cast<uint32_t>(record) & distance_mask;
        if (distance == 0) {
            result = 0;
            break;
        }
        if (static_cast<uint64_t>(node) + distance >= limit) break;
        node += distance;
        counted += static_cast<uint32_t>(record >> distance_width) & words_mask;
        if (counted > UINT32_MAX) return -1;
    }
    *child = node;
    *dn = static_cast<uint32_t>(counted);
    return result;
}

// Root siblings the index follows for one letter: a root list longer than any alphabet is left
// to the walk, so that opening a damaged image stays cheap.
static constexpr uint32_t kRootIndexSteps = 2 * WD_ALPHABET_SIZE;

void wd_index_root_steps(wd_image* image) {
    memset(image->root_steps, 0, sizeof(image->root_steps));
    const wd_trie* trie = &image->first;
    if (trie->memory == nullptr) return;
    // The search's start, as it takes it for a word of one letter or more.
    wd_jump_stack stack;
    stack.top = 0;
    uint32_t node = 0;
    uint32_t remaining = 0;
    uint32_t dn = 0;
    const uint32_t v = wd_resolve(trie, &stack, &node, &remaining);
    if (v == WD_BAD_NODE || !wd_has_children(trie, v)) {
        for (wd_root_step& step : image->root_steps) step.state = WD_ROOT_MISSING;
        return;
    }
    if (wd_is_terminal(trie, v)) ++dn;
    uint32_t first;
    uint32_t first_remaining;
    if (!wd_first_child(trie, &stack, node, remaining, &first, &first_remaining)) {
        for (wd_root_step& step : image->root_steps) step.state = WD_ROOT_MISSING;
        return;
    }
    // Only a plain list is indexed: the walk below it then starts with nothing pushed.
    if (first_remaining != 0 || stack.top != 0) return;
    for (uint32_t letter = 0; letter < WD_ALPHABET_SIZE; ++letter) {
        wd_letter_ranges wanted;
        wd_letter_ranges_of(trie, letter, &wanted);
        uint32_t child = first;
        uint32_t found = 0;
        uint32_t counted = dn;
        const int scanned =
            scan_plain(trie, wanted, letter, &child, &found, &counted, kRootIndexSteps);
        wd_root_step& step = image->root_steps[letter];
        if (scanned == 0) {
            step.state = WD_ROOT_MISSING;
        } else if (scanned == 1) {
            step.state = WD_ROOT_FOUND;
            step.child = child;
            step.value = found;
            step.dn = counted;
        }
    }
}

int32_t wd_dn_of_word(wd_image* image, const char* word) {
    if (image == nullptr || word == nullptr) return -1;
    const wd_trie* trie = &image->first;
    uint8_t letters[WD_MAX_DEPTH];
    const int n = word_letters(trie, word, letters);
    if (n < 0) return -1;

    wd_jump_stack stack;
    stack.top = 0;
    uint32_t node = 0;
    uint32_t remaining = 0;
    uint32_t dn = 0;
    uint32_t v;
    uint32_t budget = WD_STEP_BUDGET;
    int depth = 0;
    const uint8_t root_state =
        n > 0 ? image->root_steps[letters[0]].state : static_cast<uint8_t>(WD_ROOT_WALK);
    if (root_state == WD_ROOT_MISSING) return -1;
    if (root_state == WD_ROOT_FOUND) {
        const wd_root_step& root = image->root_steps[letters[0]];
        // The step the walk would take: one sibling scan from the root, nothing pushed.
        node = root.child;
        v = root.value;
        dn = root.dn;
        --budget;
        depth = 1;
    } else {
        v = wd_resolve(trie, &stack, &node, &remaining);
    }
    const bool decoded = trie->letters_ordered && trie->decoded_limit != 0 &&
                         trie->decoded_limit == trie->block[WD_W_FIRST_JUMP];
    for (; depth < n; ++depth) {
        if (v == WD_BAD_NODE || !wd_has_children(trie, v)) return -1;
        if (wd_is_terminal(trie, v)) ++dn;
        uint32_t child;
        uint32_t child_remaining;
        if (!wd_first_child(trie, &stack, node, remaining, &child, &child_remaining)) return -1;
        // Every letter value is decoded where the tables are in order: no ranges needed.
        wd_letter_ranges wanted;
        if (!decoded) wd_letter_ranges_of(trie, letters[depth], &wanted);
        for (;;) {
            if (budget-- == 0) return -1;
            if (trie->memory != nullptr && child_remaining == 0) {
                const int scanned =
                    scan_plain(trie, wanted, letters[depth], &child, &v, &dn, UINT32_MAX);
                if (scanned == 1) break;
                if (scanned == 0) return -1;
            }
            v = wd_resolve(trie, &stack, &child, &child_remaining);
            if (v == WD_BAD_NODE) return -1;
            if (decoded ? (wd_value_bits(trie, v) & WD_VALUE_LETTER) == letters[depth]
                        : wd_value_has_letter(wanted, v))
                break;
            if (wd_next_sibling(trie, v, &child, &child_remaining, &dn) != 1) return -1;
        }
        node = child;
        remaining = child_remaining;
    }
    if (v == WD_BAD_NODE || !wd_is_terminal(trie, v) || dn > INT32_MAX) return -1;
    return static_cast<int32_t>(dn);
}

namespace {

struct curve_walk {
    wd_image* image;
    const wd_trie* trie;
    wd_jump_stack stack;
    const uint32_t* dns;
    int32_t count;
    int32_t next;  // index of the next wanted dn
    char* buffer;
    uint32_t capacity;
    uint32_t used;
    int32_t written;
    char path[WD_MAX_DEPTH * 3];
    uint32_t path_length[WD_MAX_DEPTH + 1];
    uint32_t budget;
    bool done;
};

}  // namespace

// Appends a text and its 0 byte when both fit; a full buffer ends the retrieval.
static bool append_text(curve_walk* w, const char* text, uint32_t length) {
    if (static_cast<uint64_t>(w->used) + length >= w->capacity) {
        w->done = true;
        return false;
    }
    memcpy(w->buffer + w->used, text, length);
    w->buffer[w->used + length] = 0;
    w->used += length + 1;
    ++w->written;
    return true;
}

// A terminal node of dn `dn` whose text is the path of `depth` letters.
static void emit_terminal(curve_walk* w, uint32_t dn, int depth) {
    while (!w->done && w->next < w->count && w->dns[w->next] <= dn) {
        const uint32_t wanted = w->dns[w->next];
        if (wanted == dn) {
            if (!append_text(w, w->path, w->path_length[depth])) return;
        } else {
            // Out of order or repeated: fetched on its own, never answered by a later word.
            char text[WD_MAX_DEPTH * 3 + 1];
            if (wd_get_word(w->image, wanted, text, sizeof(text)) == 0 &&
                !append_text(w, text, static_cast<uint32_t>(strlen(text))))
                return;
        }
        ++w->next;
    }
    if (w->next >= w->count) w->done = true;
}

static void visit(curve_walk* w, uint32_t node, uint32_t v, uint32_t remaining, uint32_t dn,
                  int depth) {
    const wd_trie* trie = w->trie;
    if (wd_is_terminal(trie, v)) {
        emit_terminal(w, dn, depth);
        if (w->done) return;
        ++dn;
    }
    if (!wd_has_children(trie, v) || depth + 1 >= WD_MAX_DEPTH) return;
    uint32_t child;
    uint32_t child_remaining;
    if (!wd_first_child(trie, &w->stack, node, remaining, &child, &child_remaining)) {
        w->done = true;
        return;
    }
    for (;;) {
        const uint32_t cv =
            w->budget-- == 0 ? WD_BAD_NODE : wd_resolve(trie, &w->stack, &child, &child_remaining);
        if (cv == WD_BAD_NODE) {
            w->done = true;
            return;
        }
        const bool skip = wd_has_record(trie, cv) && wd_record_distance(trie, cv) != 0 &&
                          static_cast<uint64_t>(dn) + wd_record_words(trie, cv) <= w->dns[w->next];
        if (!skip) {
            char bytes[3];
            const int n = wd_letter_utf8(trie, wd_node_letter(trie, cv), bytes);
            const uint32_t at = w->path_length[depth];
            memcpy(w->path + at, bytes, n);
            w->path_length[depth + 1] = at + n;
            visit(w, child, cv, child_remaining, dn, depth + 1);
            if (w->done) return;
        }
        const int moved = wd_next_sibling(trie, cv, &child, &child_remaining, &dn);
        if (moved < 0) w->done = true;
        if (moved != 1) return;
    }
}

int32_t wd_curve_search(wd_image* image, const uint32_t* dns, int32_t count, char* buffer,
                        uint32_t capacity) {
    if (image == nullptr || dns == nullptr || buffer == nullptr || count <= 0) return 0;
    curve_walk w;
    memset(&w, 0, sizeof(w));
    w.image = image;
    w.trie = &image->first;
    w.dns = dns;
    w.count = count;
    w.buffer = buffer;
    w.capacity = capacity;
    w.budget = WD_STEP_BUDGET;
    uint32_t node = 0;
    uint32_t remaining = 0;
    const uint32_t v = wd_resolve(w.trie, &w.stack, &node, &remaining);
    if (v != WD_BAD_NODE) visit(&w, node, v, remaining, 0, 0);
    return w.written;
}

void wd_sort_candidates(int32_t count, void** array, wd_compare compare) {
    if (count < 2 || array == nullptr || compare == nullptr) return;
    // The smaller part is sorted first and the larger one waits on the stack, so the stack
    // stays within log2(count) ranges.
    struct range {
        int32_t lo;
        int32_t hi;
    };
    range stack[64];
    int top = 0;
    stack[top++] = {0, count - 1};
    while (top > 0) {
        range r = stack[--top];
        while (r.lo < r.hi) {
            void* pivot = array[r.lo];
            int32_t i = r.lo;
            for (int32_t j = r.lo + 1; j <= r.hi; ++j) {
                if (compare(array[j], pivot) < 0) {
                    ++i;
                    void* t = array[i];
                    array[i] = array[j];
                    array[j] = t;
                }
            }
            array[r.lo] = array[i];
            array[i] = pivot;
            const range left{r.lo, i - 1};
            const range right{i + 1, r.hi};
            if (left.hi - left.lo < right.hi - right.lo) {
                stack[top++] = right;
                r = left;
            } else {
                stack[top++] = left;
                r = right;
            }
        }
    }
}
