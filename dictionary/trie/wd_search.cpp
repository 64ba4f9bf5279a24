#include "dictionary/trie/wd_search.h"

#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/wd_search_context.h"

namespace {

// Modes of the walk: which correction the path took.
enum walk_mode : uint8_t {
    MODE_EXACT = 0,
    MODE_OMITTED = 1,  // the collector inserts the recorded letter
    MODE_EXTRA = 2,    // the collector removes the letter at the recorded depth
    MODE_WRONG = 4,
    MODE_SWAP_START = 8,
    MODE_SWAP_END = 16,
};

enum branch_bits : uint32_t {
    BRANCH_MATCH = 1,
    BRANCH_OMITTED = 2,
    BRANCH_SWAP_START = 4,
    BRANCH_EXTRA = 8,
    BRANCH_SWAP_END = 16,
    BRANCH_WRONG = 32,
    BRANCH_WILDCARD = 64,
};

constexpr int32_t kLiftedHorizon = 0x7FFFFFFF;
constexpr uint32_t kPriorityMask = 0xFFF;

}  // namespace

// Collectors ----------------------------------------------------------------------------------

// The path's letters with the correction applied: the omitted letter inserted at the edit
// depth (after the last letter when the edit lies beyond the path), the extra one removed.
// Returns the letters (the path itself when nothing is edited, else `scratch`), their count
// in *out_count.
static const uint8_t* edited_letters(const wd_search_context* ctx, int32_t depth, uint8_t mode,
                                     uint8_t* scratch, int* out_count) {
    const int32_t n = depth < WD_MAX_DEPTH ? depth : WD_MAX_DEPTH;
    const int32_t ed = ctx->edit_depth;
    const bool inside = ed >= 0 && ed < n;
    if (mode == MODE_OMITTED && inside) {
        memcpy(scratch, ctx->letters, ed);
        scratch[ed] = ctx->edit_letter;
        memcpy(scratch + ed + 1, ctx->letters + ed, n - ed);
        *out_count = n + 1;
        return scratch;
    }
    if (mode == MODE_EXTRA && inside) {
        memcpy(scratch, ctx->letters, ed);
        memcpy(scratch + ed, ctx->letters + ed + 1, n - ed - 1);
        *out_count = n - 1;
        return scratch;
    }
    if (mode == MODE_OMITTED && ed >= depth) {
        memcpy(scratch, ctx->letters, n);
        scratch[n] = ctx->edit_letter;
        *out_count = n + 1;
        return scratch;
    }
    *out_count = n;
    return ctx->letters;
}

// UTF-16 of the letters: code points through the alphabet, or UTF-8 bytes decoded in byte mode
// (four-byte sequences are skipped). *out_split is the place of the last '#' after the first
// unit (where the shown form begins), or -1.
static int letters_to_units(const wd_trie* trie, const uint8_t* letters, int n, vqunicode_t* out,
                            int* out_split) {
    int u = 0;
    int split = -1;
    if (!wd_byte_mode(trie)) {
        for (int i = 0; i < n; ++i) {
            const vqunicode_t ch = wd_letter_char(trie, letters[i]);
            if (ch == '#' && i >= 1) split = i;
            out[i] = ch;
        }
        *out_split = split;
        return n;
    }
    for (int i = 0; i < n;) {
        const uint32_t b0 = wd_letter_char(trie, letters[i]) & 0xFF;
        uint32_t ch;
        if (b0 < 0x80) {
            ch = b0;
            i += 1;
        } else if ((b0 & 0xE0) == 0xC0 && i + 1 < n) {
            const uint32_t b1 = wd_letter_char(trie, letters[i + 1]) & 0x3F;
            ch = (b0 & 0x1F) << 6 | b1;
            i += 2;
        } else if ((b0 & 0xF0) == 0xE0 && i + 2 < n) {
            const uint32_t b1 = wd_letter_char(trie, letters[i + 1]) & 0x3F;
            const uint32_t b2 = wd_letter_char(trie, letters[i + 2]) & 0x3F;
            ch = (b0 & 0x0F) << 12 | b1 << 6 | b2;
            i += 3;
        } else {
            i += (b0 & 0xF8) == 0xF0 ? 4 : 1;
            continue;
        }
        if (ch == '#' && u >= 1) split = u;
        out[u++] = static_cast<vqunicode_t>(ch);
    }
    *out_split = split;
    return u;
}

static void wd_collect_result(wd_search_context* ctx, int32_t depth, uint32_t dn, uint8_t mode) {
    candidate_buffer* buffer = ctx->results;
    if (buffer == nullptr || buffer->count >= CANDIDATE_BUFFER_MAX) return;
    uint8_t scratch[WD_MAX_DEPTH + 1];
    int n = depth < WD_MAX_DEPTH ? depth : WD_MAX_DEPTH;
    const uint8_t* letters = ctx->letters;
    if (mode == MODE_OMITTED || mode == MODE_EXTRA)
        letters = edited_letters(ctx, depth, mode, scratch, &n);
    local_candidate_item* item = candidate_buffer_new_item(buffer);
    if (item == nullptr) return;
    item->dn = dn;
    // The letters convert straight into the word's own block (never more units than letters);
    // a shown form is copied out of it and the word ends at its '#'.
    auto* units = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (n + 1)));
    if (units == nullptr) {
        nwd_free_local_candidate_item(item);
        return;
    }
    int split;
    const int u = letters_to_units(ctx->trie, letters, n, units, &split);
    units[u] = 0;
    item->word = units;
    const int word_len = split >= 0 ? split : u;
    if (split >= 0) {
        item->display = candidate_copy_units(units + split + 1, u - split - 1);
        units[split] = 0;
        if (item->display == nullptr) {
            nwd_free_local_candidate_item(item);
            return;
        }
    }
    item->length = static_cast<uint8_t>(word_len > 255 ? 255 : word_len);
    if (mode != MODE_EXACT) item->flags |= CANDIDATE_FLAG_CORRECTED;
    uint32_t at;
    if (ctx->priorities != nullptr && wd_field_position(ctx->priorities, dn, &at))
        item->priority = static_cast<uint16_t>(wd_field_read(ctx->priorities, at) & kPriorityMask);
    candidate_buffer_add(buffer, item);
}

static void wd_collect_lookup(wd_search_context* ctx, int32_t depth, uint32_t dn, uint8_t mode) {
    uint8_t scratch[WD_MAX_DEPTH + 1];
    int n;
    const uint8_t* letters = edited_letters(ctx, depth, mode, scratch, &n);
    char text[WD_MAX_DEPTH * 3 + 4];
    int len = 0;
    for (int i = 0; i < n; ++i) len += wd_letter_utf8(ctx->trie, letters[i], text + len);
    text[len] = 0;
    if (ctx->wildcard) {
        if (ctx->callback != nullptr) ctx->callback(ctx->callback_data, text, dn);
        return;
    }
    if (ctx->lookup.count + 1 >= WD_LOOKUP_MAX) return;
    auto* r = static_cast<wd_lookup_result*>(nerith_malloc(sizeof(wd_lookup_result)));
    if (r == nullptr) return;
    r->dn = dn;
    r->text = static_cast<char*>(nerith_malloc(len + 1));
    if (r->text == nullptr) {
        nerith_free(r);
        return;
    }
    memcpy(r->text, text, len + 1);
    wd_lookup_list_add(&ctx->lookup, r);
}

static void collect(wd_search_context* ctx, int32_t depth, uint32_t dn, uint8_t mode) {
    if (ctx->kind == WD_COLLECT_SEARCH)
        wd_collect_result(ctx, depth, dn, mode);
    else
        wd_collect_lookup(ctx, depth, dn, mode);
}

// The walk --------------------------------------------------------------------------------------

static void save_state(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                       uint32_t remaining, uint32_t dn, uint8_t mode) {
    wd_frontier& f = ctx->cache[0];
    if (f.count < WD_FRONTIER) {
        wd_saved_state& s = f.states[f.count];
        memcpy(s.letters, ctx->letters, depth < WD_MAX_DEPTH ? depth : WD_MAX_DEPTH);
        s.jumps = ctx->jumps;
        s.depth = depth;
        s.position = pos;
        s.node = node;
        s.dn = dn;
        s.remaining = remaining;
        s.mode = mode;
        s.edit_depth = ctx->edit_depth;
        s.edit_letter = ctx->edit_letter;
    }
    if (f.count < INT32_MAX) ++f.count;
}

// The letters that match at position p without special characters (the walk's letter test):
// all beyond the typed input, '#' from the min length on, the position's codes; in wildcard
// mode every letter but the wildcard character.
static inline const wd_code_mask* letters_at(const wd_search_context* ctx, int32_t p) {
    if (ctx->wildcard) return &ctx->not_wildcard;
    if (p >= ctx->position_count) return &ctx->all_letters;
    if (p >= 0) return &ctx->matches[p];
    return p >= ctx->min_length ? &ctx->hash_letters : &ctx->no_letters;
}

// The typed positions with '#' from the min length on, for one run, and with the special
// characters beside them.
static void build_matches(wd_search_context* ctx) {
    for (int32_t p = 0; p < ctx->position_count; ++p) {
        const bool hash = p >= ctx->min_length;
        for (int i = 0; i < 4; ++i) {
            ctx->matches[p].bits[i] =
                ctx->positions[p].bits[i] | (hash ? ctx->hash_letters.bits[i] : 0);
            ctx->hits[p].bits[i] = ctx->matches[p].bits[i] | ctx->specials.bits[i];
        }
    }
}

// What the children of one sibling list are tested against: fixed for the list, as the
// depth, position and mode are.
struct list_tests {
    const wd_code_mask* here;      // match at the position
    const wd_code_mask* special;   // special characters: a match that keeps the position
    const wd_code_mask* next;      // at position + 1, for the swap and extra-key branches
    const wd_code_mask* previous;  // at position - 1, for the swap's end
    bool corrections;              // mode 0 with corrections on
    bool early;                    // the position is below min length - 1
};

static inline void list_tests_of(const wd_search_context* ctx, int32_t pos, uint8_t mode,
                                 list_tests* out) {
    out->here = letters_at(ctx, pos);
    out->special = ctx->wildcard ? &ctx->no_letters : &ctx->specials;
    out->corrections = mode == MODE_EXACT && ctx->correction_level >= 1;
    out->early = pos < ctx->min_length - 1;
    out->next = out->corrections && out->early ? letters_at(ctx, pos + 1) : &ctx->no_letters;
    out->previous = mode == MODE_SWAP_START ? letters_at(ctx, pos - 1) : &ctx->no_letters;
}

// The letters of the children that take a branch in this list, where that is not every
// letter (null then); `scratch` holds a union made for the list.
static inline const wd_code_mask* branch_letters(const wd_search_context* ctx, const list_tests& t,
                                                 int32_t depth, int32_t pos, uint8_t mode,
                                                 wd_code_mask* scratch) {
    if (ctx->callback != nullptr || ctx->wildcard) return nullptr;
    if (mode == MODE_SWAP_START) return t.previous;
    if (t.corrections && depth > 0) return nullptr;  // every other letter: an omitted one
    if (pos >= ctx->position_count) return nullptr;  // every letter matches
    if (!t.corrections && pos >= 0) return &ctx->hits[pos];
    for (int i = 0; i < 4; ++i)
        scratch->bits[i] = t.here->bits[i] | t.special->bits[i] | t.next->bits[i];
    return scratch;
}

static void walk_node(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                      uint32_t remaining, uint32_t dn, uint8_t mode, uint32_t bits);
static inline void visit_match(wd_search_context* ctx, int32_t depth, int32_t pos,
                               uint32_t node, uint32_t dn, uint8_t mode, uint32_t bits);

// walk_node for the first node after a correction, straight to visit_match where walk_node would
// hand it there (only a match branches after a correction).
static inline void walk_corrected(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                                  uint32_t remaining, uint32_t dn, uint8_t mode, uint32_t bits) {
    if (ctx->matched_fast && remaining == 0 && ctx->jumps.top == 0 && pos >= 0 &&
        !(depth > 0 && wd_is_hash_letter(ctx->trie, bits & WD_VALUE_LETTER)))
        visit_match(ctx, depth, pos, node, dn, mode, bits);
    else
        walk_node(ctx, depth, pos, node, remaining, dn, mode, bits);
}

// The branches of one child, in the order they are taken; *out_here is
// the letter test at the position (2: a special character).
static inline uint32_t child_branches(const wd_search_context* ctx, const list_tests& t,
                                      int32_t depth, uint8_t mode, uint32_t c, int* out_here) {
    const int here = wd_mask_has(*t.here, c) ? 1 : wd_mask_has(*t.special, c) ? 2 : 0;
    *out_here = here;
    uint32_t branches = 0;
    if (mode == MODE_SWAP_START) {
        if (wd_mask_has(*t.previous, c)) branches |= BRANCH_SWAP_END;
    } else if (here) {
        branches |= BRANCH_MATCH;
    }
    if (t.corrections) {
        if (!here && depth > 0) branches |= BRANCH_OMITTED;
        if (t.early && wd_mask_has(*t.next, c)) {
            branches |= BRANCH_SWAP_START;
            if (depth >= 1) branches |= BRANCH_EXTRA;
        }
        // In wildcard mode no letter is special: no match means the wildcard character.
        if (ctx->correction_level == 2 && depth > 0 && t.early && !here) branches |= BRANCH_WRONG;
    }
    if (ctx->callback != nullptr && wd_is_hash_letter(ctx->trie, c)) branches |= BRANCH_WILDCARD;
    return branches;
}

// walk_child from an empty jump stack: nothing to save, only the top to restore.
static void walk_child_unjumped(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                                uint32_t remaining, uint32_t dn, uint8_t mode, uint32_t bits,
                                uint32_t branches, int here) {
    const uint8_t c = static_cast<uint8_t>(bits & WD_VALUE_LETTER);
    const bool room1 = depth < WD_MAX_DEPTH;
    if (branches & BRANCH_MATCH) {
        if (room1) {
            ctx->letters[depth] = c;
            walk_node(ctx, depth + 1, here == 2 ? pos : pos + 1, node, remaining, dn, mode, bits);
            ctx->jumps.top = 0;
        }
        if (branches == BRANCH_MATCH) return;
    }
    if ((branches & BRANCH_OMITTED) && !ctx->error) {
        ctx->edit_depth = depth;
        ctx->edit_letter = c;
        walk_corrected(ctx, depth, pos, node, remaining, dn, MODE_OMITTED, bits);
        ctx->jumps.top = 0;
    }
    if (!room1) return;
    if ((branches & BRANCH_SWAP_START) && !ctx->error) {
        ctx->edit_depth = depth;
        ctx->letters[depth] = c;
        walk_node(ctx, depth + 1, pos + 1, node, remaining, dn, MODE_SWAP_START, bits);
        ctx->jumps.top = 0;
    }
    if ((branches & BRANCH_EXTRA) && depth + 1 < WD_MAX_DEPTH && !ctx->error) {
        ctx->edit_depth = depth;
        ctx->letters[depth + 1] = c;
        walk_corrected(ctx, depth + 2, pos + 2, node, remaining, dn, MODE_EXTRA, bits);
        ctx->jumps.top = 0;
    }
    if ((branches & BRANCH_SWAP_END) && !ctx->error) {
        ctx->letters[depth] = c;
        walk_corrected(ctx, depth + 1, pos + 1, node, remaining, dn, MODE_SWAP_END, bits);
        ctx->jumps.top = 0;
    }
    if ((branches & BRANCH_WRONG) && !ctx->error) {
        ctx->edit_depth = depth;
        ctx->letters[depth] = c;
        walk_corrected(ctx, depth + 1, pos + 1, node, remaining, dn, MODE_WRONG, bits);
        ctx->jumps.top = 0;
    }
    if ((branches & BRANCH_WILDCARD) && !ctx->error) {
        ctx->letters[depth] = c;
        const int32_t was = ctx->wildcard;
        ctx->wildcard = 1;
        walk_node(ctx, depth + 1, pos + 1, node, remaining, dn, mode, bits);
        ctx->wildcard = was;
        ctx->jumps.top = 0;
    }
}

// Takes the branches of one child; each starts from the jump state the child was reached with.
static void walk_child(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                       uint32_t remaining, uint32_t dn, uint8_t mode, uint32_t bits,
                       uint32_t branches, int here) {
    const uint32_t c = bits & WD_VALUE_LETTER;
    const int32_t jump_top = ctx->jumps.top;
    if (jump_top == 0) {
        walk_child_unjumped(ctx, depth, pos, node, remaining, dn, mode, bits, branches, here);
        return;
    }
    const int32_t saved_top = ctx->save_top;
    if (saved_top + jump_top > WD_SAVE_AREA) {
        ctx->error = 1;
        return;
    }
    for (int32_t i = 0; i < jump_top; ++i) ctx->save_area[saved_top + i] = ctx->jumps.entries[i];
    ctx->save_top = saved_top + jump_top;
    auto restore = [&]() {
        for (int32_t i = 0; i < jump_top; ++i)
            ctx->jumps.entries[i] = ctx->save_area[saved_top + i];
        ctx->jumps.top = jump_top;
    };
    const bool room1 = depth < WD_MAX_DEPTH;
    const bool room2 = depth + 1 < WD_MAX_DEPTH;

    if ((branches & BRANCH_MATCH) && room1 && !ctx->error) {
        restore();
        ctx->letters[depth] = static_cast<uint8_t>(c);
        walk_node(ctx, depth + 1, here == 2 ? pos : pos + 1, node, remaining, dn, mode, bits);
    }
    if ((branches & BRANCH_OMITTED) && !ctx->error) {
        restore();
        ctx->edit_depth = depth;
        ctx->edit_letter = static_cast<uint8_t>(c);
        walk_corrected(ctx, depth, pos, node, remaining, dn, MODE_OMITTED, bits);
    }
    if ((branches & BRANCH_SWAP_START) && room1 && !ctx->error) {
        restore();
        ctx->edit_depth = depth;
        ctx->letters[depth] = static_cast<uint8_t>(c);
        walk_node(ctx, depth + 1, pos + 1, node, remaining, dn, MODE_SWAP_START, bits);
    }
    if ((branches & BRANCH_EXTRA) && room2 && !ctx->error) {
        restore();
        ctx->edit_depth = depth;
        ctx->letters[depth + 1] = static_cast<uint8_t>(c);
        walk_corrected(ctx, depth + 2, pos + 2, node, remaining, dn, MODE_EXTRA, bits);
    }
    if ((branches & BRANCH_SWAP_END) && room1 && !ctx->error) {
        restore();
        ctx->letters[depth] = static_cast<uint8_t>(c);
        walk_corrected(ctx, depth + 1, pos + 1, node, remaining, dn, MODE_SWAP_END, bits);
    }
    if ((branches & BRANCH_WRONG) && room1 && !ctx->error) {
        restore();
        ctx->edit_depth = depth;
        ctx->letters[depth] = static_cast<uint8_t>(c);
        walk_corrected(ctx, depth + 1, pos + 1, node, remaining, dn, MODE_WRONG, bits);
    }
    if ((branches & BRANCH_WILDCARD) && room1 && !ctx->error) {
        restore();
        ctx->letters[depth] = static_cast<uint8_t>(c);
        const int32_t was = ctx->wildcard;
        ctx->wildcard = 1;
        walk_node(ctx, depth + 1, pos + 1, node, remaining, dn, mode, bits);
        ctx->wildcard = was;
    }
    restore();
    ctx->save_top = saved_top;
}

// Where a walk stands in an indexed list (wd_sibling_index): the list and the sibling's place.
struct list_cursor {
    uint32_t list;  // WD_NO_LIST: not indexed
    uint32_t index;
};

static inline list_cursor cursor_at(const wd_trie* trie, uint32_t first) {
    return {wd_sibling_list(trie, first), 0};
}

// skip_unmatched through the index: the first sibling from the cursor with a letter of `hit`,
// or the list's end, the siblings before it one budget step each. False, with nothing changed,
// where the loop would stop on the way (budget or dn spent): the loop then takes the steps.
static inline bool skip_indexed(wd_search_context* ctx, const wd_code_mask& hit, uint32_t* node,
                                uint32_t* dn, list_cursor* cursor, bool* handed) {
    const wd_sibling_index& x = ctx->trie->siblings;
    const uint32_t begin = x.first[cursor->list];
    const uint32_t end = x.first[cursor->list + 1];
    const uint32_t from = begin + cursor->index;
    uint32_t at = from;
    if (cursor->index == 0) {
        const uint64_t* present = x.present + static_cast<uint64_t>(cursor->list) * x.mask_words;
        uint64_t any = 0;
        for (uint32_t w = 0; w < x.mask_words; ++w) any |= present[w] & hit.bits[w];
        if (any == 0) at = end;
    }
    while (at < end && !wd_mask_has(hit, x.letter[at])) ++at;
    const bool found = at < end;
    const uint32_t stop = found ? at : end - 1;
    const uint32_t skipped = (found ? at : end) - from;
    const uint64_t words = uint64_t{*dn} + x.words[stop] - x.words[from];
    if (skipped > ctx->budget || words > UINT32_MAX) return false;
    ctx->budget -= skipped;
    *node = x.node[stop];
    *dn = static_cast<uint32_t>(words);
    cursor->index = stop - begin;
    *handed = found;
    return true;
}

// Moves past the siblings that take no branch in a list where only a match takes one (most
// lists), as the loop of walk_list would, one budget step each: decoded values of a memory
// image outside jump runs. False when the list ends here; true at a sibling for the loop.
static inline bool skip_unmatched(wd_search_context* ctx, const wd_code_mask& hit, uint32_t* node,
                                  uint32_t* dn, list_cursor* cursor) {
    bool indexed_handed;
    if (cursor->list != WD_NO_LIST &&
        skip_indexed(ctx, hit, node, dn, cursor, &indexed_handed))
        return indexed_handed;
    // The trie's fields in locals: the budget's stores could otherwise alias them.
    const wd_trie* trie = ctx->trie;
    const uint8_t* bytes = trie->node_bytes;
    const uint64_t node_base = trie->node_base;
    const uint32_t width = trie->block[WD_W_NODE_WIDTH];
    const uint32_t value_mask = (1u << width) - 1;
    const uint32_t fast_limit = trie->node_fast_limit;
    const uint32_t node_limit = trie->node_limit;
    const uint32_t decoded = trie->decoded_limit;
    const uint16_t* value_bits = trie->value_bits;
    const uint32_t* records = trie->value_records;
    uint32_t budget = ctx->budget;
    uint32_t at = *node;
    uint64_t words = *dn;
    uint32_t moves = 0;
    bool handed = true;  // stopped at a sibling for the loop
    for (;;) {
        if (at >= fast_limit || budget == 0) break;
        const uint64_t pos = node_base + static_cast<uint64_t>(at) * width;
        uint64_t covering;
        memcpy(&covering, bytes + (pos >> 3), 8);
        const uint32_t v = static_cast<uint32_t>(wd_le64(covering) >> (pos & 7)) & value_mask;
        if (v >= decoded) break;
        const uint32_t bits = value_bits[v];
        if (wd_mask_has(hit, bits & WD_VALUE_LETTER)) break;
        --budget;
        handed = false;
        if (!(bits & WD_VALUE_RECORD)) break;
        const uint32_t* record = records + 2 * static_cast<uint64_t>(v);
        if (record[0] == 0) break;
        const uint64_t next = static_cast<uint64_t>(at) + record[0];
        const uint64_t counted = words + record[1];
        if (next >= node_limit || counted > UINT32_MAX) {
            ctx->error = 1;
            break;
        }
        at = static_cast<uint32_t>(next);
        words = counted;
        ++moves;
        handed = true;
    }
    ctx->budget = budget;
    *node = at;
    *dn = static_cast<uint32_t>(words);
    cursor->index += moves;
    return handed;
}

// The sibling list from `node` (step 5), in general.
static void walk_list_general(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                              uint32_t remaining, uint32_t dn, uint8_t mode) {
    const wd_trie* trie = ctx->trie;
    list_tests tests;
    list_tests_of(ctx, pos, mode, &tests);
    wd_code_mask scratch;
    const wd_code_mask* hit = branch_letters(ctx, tests, depth, pos, mode, &scratch);
    list_cursor cursor = remaining == 0 ? cursor_at(trie, node) : list_cursor{WD_NO_LIST, 0};
    while (!ctx->error) {
        if (hit != nullptr && remaining == 0 && !skip_unmatched(ctx, *hit, &node, &dn, &cursor))
            return;
        if (ctx->budget-- == 0) {
            ctx->error = 1;
            return;
        }
        const uint32_t v = wd_resolve(trie, &ctx->jumps, &node, &remaining);
        if (v == WD_BAD_NODE) {
            ctx->error = 1;
            return;
        }
        const uint32_t bits = wd_value_bits(trie, v);
        int here;
        const uint32_t branches =
            child_branches(ctx, tests, depth, mode, bits & WD_VALUE_LETTER, &here);
        if (branches != 0)
            walk_child(ctx, depth, pos, node, remaining, dn, mode, bits, branches, here);
        const int moved = wd_next_sibling(trie, v, &node, &remaining, &dn);
        if (moved < 0) ctx->error = 1;
        if (moved != 1) return;
        ++cursor.index;
    }
}

// The next sibling of a decoded value (value bits `bits`) outside jump runs, as wd_next_sibling moves: 1 moved, 0 the
// list ends, -1 damaged.
static inline int next_decoded(const wd_trie* trie, uint32_t v, uint32_t bits, uint32_t* node,
                               uint32_t* dn) {
    if (!(bits & WD_VALUE_RECORD)) return 0;
    const uint32_t* record = trie->value_records + 2 * static_cast<uint64_t>(v);
    if (record[0] == 0) return 0;
    const uint64_t next = static_cast<uint64_t>(*node) + record[0];
    const uint64_t words = static_cast<uint64_t>(*dn) + record[1];
    if (next >= trie->node_limit || words > UINT32_MAX) return -1;
    *node = static_cast<uint32_t>(next);
    *dn = static_cast<uint32_t>(words);
    return 1;
}

// walk_list_general over a list of the typed path with corrections to try, where every child
// may take a branch, on the decoded values of a memory image from an empty jump stack. A node it
// cannot read in place, or a jump, hands the rest of the list to walk_list_general.
static void walk_corrections(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                             uint32_t dn) {
    const wd_trie* trie = ctx->trie;
    list_tests tests;
    list_tests_of(ctx, pos, MODE_EXACT, &tests);
    while (!ctx->error) {
        const uint32_t v = node < trie->node_fast_limit ? wd_node_value(trie, node) : WD_BAD_NODE;
        if (v >= trie->decoded_limit) {
            walk_list_general(ctx, depth, pos, node, 0, dn, MODE_EXACT);
            return;
        }
        if (ctx->budget-- == 0) {
            ctx->error = 1;
            return;
        }
        const uint32_t bits = trie->value_bits[v];
        int here;
        const uint32_t branches =
            child_branches(ctx, tests, depth, MODE_EXACT, bits & WD_VALUE_LETTER, &here);
        if (branches != 0) walk_child(ctx, depth, pos, node, 0, dn, MODE_EXACT, bits, branches, here);
        const int moved = next_decoded(trie, v, bits, &node, &dn);
        if (moved < 0) ctx->error = 1;
        if (moved != 1) return;
    }
}

static void walk_list(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                      uint32_t remaining, uint32_t dn, uint8_t mode) {
    // The typed path's lists below the root: no child can be passed over (any may be omitted).
    if (ctx->matched_fast && remaining == 0 && ctx->jumps.top == 0 && mode == MODE_EXACT &&
        ctx->correction_level >= 1 && depth > 0 && pos >= 0 && pos < ctx->position_count) {
        walk_corrections(ctx, depth, pos, node, dn);
        return;
    }
    walk_list_general(ctx, depth, pos, node, remaining, dn, mode);
}

// Arrival at a node from the min length on: its word taken, and false when the walk stops
// there at the horizon.
static inline bool arrive_collecting(wd_search_context* ctx, int32_t depth, int32_t pos,
                                     uint32_t node, uint32_t remaining, uint32_t dn, uint8_t mode,
                                     uint32_t bits) {
    if (bits & WD_VALUE_TERMINAL) collect(ctx, depth, dn, mode);
    if (pos != ctx->horizon) return true;
    if (ctx->keep_states) save_state(ctx, depth, pos, node, remaining, dn, mode);
    ctx->reached = 1;
    return false;
}

// Arrival at a node through its letter (step 1): false when the walk stops at the node.
static bool arrive(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                   uint32_t remaining, uint32_t dn, uint8_t mode, uint32_t bits) {
    // The root is not reached through a letter: its letter code means nothing.
    const bool hash = depth > 0 && wd_is_hash_letter(ctx->trie, bits & WD_VALUE_LETTER);
    if (hash && (depth >= ctx->min_length || ctx->callback != nullptr) && !ctx->lifted) {
        // The shown form after '#' is walked whole, whatever the horizon.
        const int32_t horizon = ctx->horizon;
        ctx->lifted = 1;
        ctx->horizon = kLiftedHorizon;
        walk_node(ctx, depth, pos, node, remaining, dn, mode, bits);
        ctx->horizon = horizon;
        ctx->lifted = 0;
        return false;
    }
    if (pos < ctx->min_length && !ctx->wildcard) return true;
    return arrive_collecting(ctx, depth, pos, node, remaining, dn, mode, bits);
}

// The walk below a letter node already resolved (value bits `bits`), one step of the budget.
static void walk_resolved(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                          uint32_t remaining, uint32_t dn, uint8_t mode, uint32_t bits) {
    if (!arrive(ctx, depth, pos, node, remaining, dn, mode, bits)) return;
    if (!(bits & WD_VALUE_CHILDREN)) return;
    if (bits & WD_VALUE_TERMINAL) ++dn;
    uint32_t child;
    uint32_t child_remaining;
    if (!wd_first_child(ctx->trie, &ctx->jumps, node, remaining, &child, &child_remaining)) {
        ctx->error = 1;
        return;
    }
    walk_list(ctx, depth, pos, child, child_remaining, dn, mode);
}

// The walk of matches only ------------------------------------------------------------------

// Whether only a match can take a branch in the lists at the position in this mode: after a
// correction, without corrections, and beyond the typed letters where none is left to make.
static inline bool matches_only(const wd_search_context* ctx, int32_t pos, uint8_t mode) {
    if (mode == MODE_SWAP_START || pos < 0) return false;
    if (mode != MODE_EXACT || ctx->correction_level < 1) return true;
    return pos >= ctx->position_count && pos >= ctx->min_length - 1;
}

static void walk_matches(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                         uint32_t dn, uint8_t mode);

// walk_node where walk_matches may take the node's list: outside jump runs, with an empty jump
// stack and no '#' to lift the horizon at. The same steps as walk_node and walk_resolved.
// Inline: only a node with children calls on, into walk_matches (most nodes a walk visits are
// leaves or end at the horizon).
__attribute__((always_inline)) static inline void visit_match(wd_search_context* ctx,
                                                              int32_t depth, int32_t pos,
                                                              uint32_t node, uint32_t dn,
                                                              uint8_t mode, uint32_t bits) {
    if (ctx->error) return;
    if (ctx->budget-- == 0) {
        ctx->error = 1;
        return;
    }
    if (pos >= ctx->min_length && !arrive_collecting(ctx, depth, pos, node, 0, dn, mode, bits))
        return;
    if (!(bits & WD_VALUE_CHILDREN)) return;
    if (bits & WD_VALUE_TERMINAL) ++dn;
    walk_matches(ctx, depth, pos, node + 1, dn, mode);
}

// walk_list over a list where only a match takes a branch, on the decoded values of a memory
// image: the same siblings, steps and order, without the general tests. The siblings without a
// match are passed in the same loop (skip_unmatched's steps), or at once in an indexed list. A
// node it cannot read in place, or a jump, hands the rest of the list to walk_list.
__attribute__((noinline)) static void walk_matches(wd_search_context* ctx, int32_t depth,
                                                   int32_t pos, uint32_t node, uint32_t dn,
                                                   uint8_t mode) {
    const wd_trie* trie = ctx->trie;
    const bool beyond = pos >= ctx->position_count;  // every letter matches
    const wd_code_mask* hit = beyond ? nullptr : &ctx->hits[pos];
    const wd_code_mask& here = beyond ? ctx->all_letters : ctx->matches[pos];
    list_cursor cursor = beyond ? list_cursor{WD_NO_LIST, 0} : cursor_at(trie, node);
    const bool indexed = cursor.list != WD_NO_LIST;
    while (!ctx->error) {
        bool handed;
        if (indexed && skip_indexed(ctx, *hit, &node, &dn, &cursor, &handed) && !handed) return;
        const uint32_t v = node < trie->node_fast_limit ? wd_node_value(trie, node) : WD_BAD_NODE;
        if (v >= trie->decoded_limit) {
            walk_list_general(ctx, depth, pos, node, 0, dn, mode);
            return;
        }
        if (ctx->budget-- == 0) {
            ctx->error = 1;
            return;
        }
        const uint32_t bits = trie->value_bits[v];
        const uint32_t c = bits & WD_VALUE_LETTER;
        const int matched = wd_mask_has(here, c) ? 1 : wd_mask_has(ctx->specials, c) ? 2 : 0;
        if (matched != 0 && depth < WD_MAX_DEPTH) {
            ctx->letters[depth] = static_cast<uint8_t>(c);
            const int32_t next_pos = matched == 2 ? pos : pos + 1;
            if (wd_is_hash_letter(trie, c)) {
                walk_node(ctx, depth + 1, next_pos, node, 0, dn, mode, bits);
            } else {
                visit_match(ctx, depth + 1, next_pos, node, dn, mode, bits);
            }
            ctx->jumps.top = 0;
        }
        const int moved = next_decoded(trie, v, bits, &node, &dn);
        if (moved < 0) ctx->error = 1;
        if (moved != 1) return;
        ++cursor.index;
    }
}

static void walk_node(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                      uint32_t remaining, uint32_t dn, uint8_t mode, uint32_t bits) {
    if (ctx->matched_fast && remaining == 0 && ctx->jumps.top == 0 &&
        matches_only(ctx, pos, mode) &&
        !(depth > 0 && wd_is_hash_letter(ctx->trie, bits & WD_VALUE_LETTER))) {
        visit_match(ctx, depth, pos, node, dn, mode, bits);
        return;
    }
    if (ctx->error) return;
    if (ctx->budget-- == 0) {
        ctx->error = 1;
        return;
    }
    walk_resolved(ctx, depth, pos, node, remaining, dn, mode, bits);
}

// The walk from a node that may be a jump: the root, or a saved state.
static void wd_trie_walk(wd_search_context* ctx, int32_t depth, int32_t pos, uint32_t node,
                         uint32_t remaining, uint32_t dn, uint8_t mode) {
    if (ctx->error) return;
    if (ctx->budget-- == 0) {
        ctx->error = 1;
        return;
    }
    const uint32_t v = wd_resolve(ctx->trie, &ctx->jumps, &node, &remaining);
    if (v == WD_BAD_NODE) {
        ctx->error = 1;
        return;
    }
    walk_resolved(ctx, depth, pos, node, remaining, dn, mode, wd_value_bits(ctx->trie, v));
}

static void run(wd_search_context* ctx) {
    build_matches(ctx);
    const wd_trie* trie = ctx->trie;
    ctx->matched_fast = trie->decoded_limit > 0 && trie->node_bytes != nullptr &&
                        ctx->callback == nullptr && !ctx->wildcard;
    ctx->save_top = 0;
    ctx->reached = 0;
    ctx->lifted = 0;
    if (!ctx->keep_states) {
        ctx->jumps.top = 0;
        wd_trie_walk(ctx, 0, 0, 0, 0, 0, MODE_EXACT);
        return;
    }
    if (!ctx->cache_valid) {
        ctx->cache[0].count = 0;
        ctx->jumps.top = 0;
        wd_trie_walk(ctx, 0, 0, 0, 0, 0, MODE_EXACT);
        ctx->cache_valid = ctx->cache[0].count <= WD_FRONTIER;
        return;
    }
    // Replay the saved frontier; the states found now go into the emptied cache.
    wd_frontier replay = ctx->cache[0];
    ctx->cache[0] = ctx->cache[1];
    ctx->cache[1] = replay;
    ctx->cache[0].count = 0;
    const int32_t n = replay.count < WD_FRONTIER ? replay.count : WD_FRONTIER;
    for (int32_t i = 0; i < n && !ctx->error; ++i) {
        const wd_saved_state& s = replay.states[i];
        memcpy(ctx->letters, s.letters, s.depth < WD_MAX_DEPTH ? s.depth : WD_MAX_DEPTH);
        ctx->jumps = s.jumps;
        ctx->edit_depth = s.edit_depth;
        ctx->edit_letter = s.edit_letter;
        ctx->save_top = 0;
        wd_trie_walk(ctx, s.depth, s.position, s.node, s.remaining, s.dn, s.mode);
    }
    ctx->cache_valid = ctx->cache[0].count <= WD_FRONTIER;
}

// Entry points ----------------------------------------------------------------------------------

static bool input_ok(const wd_image* image, const wd_input* input) {
    return image != nullptr && input != nullptr && image->slots != nullptr &&
           input->position_count >= 0 && input->position_count <= WD_MAX_POSITIONS;
}

int wd_search(wd_image* image, const wd_input* input, candidate_buffer* buffer, int32_t min_length,
              int32_t horizon) {
    if (!input_ok(image, input) || buffer == nullptr) return -1;
    bool reused;
    wd_search_context* ctx = wd_context_select(image, input, WD_COLLECT_SEARCH, &reused);
    if (ctx == nullptr) return -1;
    ctx->results = buffer;
    ctx->min_length = min_length;
    ctx->horizon = horizon;
    ctx->error = 0;
    ctx->budget = WD_STEP_BUDGET;
    run(ctx);
    ctx->results = nullptr;
    return ctx->error ? -1 : 0;
}

// Bytes, or characters outside byte mode, before the first '#'.
static int32_t key_length(const char* text, bool bytes) {
    int32_t n = 0;
    for (const char* p = text; *p != 0 && *p != '#'; ++p) {
        if (bytes || (static_cast<uint8_t>(*p) & 0xC0) != 0x80) ++n;
    }
    return n;
}

int wd_lookup(wd_image* image, const wd_input* input, wd_lookup_output* output) {
    if (!input_ok(image, input) || output == nullptr) return -1;
    output->count = 0;
    bool reused;
    wd_search_context* ctx = wd_context_select(image, input, WD_COLLECT_LOOKUP, &reused);
    if (ctx == nullptr) return -1;
    const int32_t p = ctx->position_count;
    if (!reused) {
        ctx->min_length = p;
        ctx->horizon = p;
        ctx->wildcard = 0;
    }
    ctx->error = 0;
    ctx->budget = WD_STEP_BUDGET;
    const int32_t wanted = input->wanted < 0 ? 0 : input->wanted;
    while (ctx->lookup.count < wanted && ctx->min_length <= 255 && !ctx->error) {
        if (input->length_filter && ctx->callback != nullptr) {
            ++ctx->min_length;
            ++ctx->horizon;
            run(ctx);
            break;
        }
        if (input->length_filter && p < ctx->min_length - 1) break;
        run(ctx);
        ++ctx->min_length;
        ++ctx->horizon;
        ctx->correction_level = 0;
    }

    wd_lookup_list* list = &ctx->lookup;
    if (input->length_filter) {
        int32_t kept = 0;
        for (int32_t i = 0; i < list->count; ++i) {
            wd_lookup_result* r = list->items[i];
            if (key_length(r->text, wd_byte_mode(ctx->trie)) > p) {
                wd_lookup_result_free(r);
            } else {
                list->items[kept++] = r;
            }
        }
        for (int32_t i = kept; i < list->count; ++i) list->items[i] = nullptr;
        list->count = kept;
    }

    const int32_t n = list->count < wanted ? list->count : wanted;
    int result = 0;
    for (int32_t i = 0; i < n; ++i) {
        wd_lookup_result* r = list->items[i];
        wd_lookup_item* item = &output->items[i];
        memset(item, 0, sizeof(*item));
        strncpy(item->text, r->text, WD_LOOKUP_TEXT - 1);
        item->dn = r->dn;
        if (wd_dn_attributes(image, item, input->attribute_mask) != 0) result = -1;
        wd_lookup_result_free(r);
    }
    if (n > 0) {
        memmove(list->items, list->items + n, sizeof(wd_lookup_result*) * (list->count - n));
        for (int32_t i = list->count - n; i < list->count; ++i) list->items[i] = nullptr;
        list->count -= n;
    }
    output->count = n;
    return ctx->error ? -1 : result;
}

void wd_free_result(local_candidate_item* item) {
    nwd_free_local_candidate_item(item);
}

void wd_free_lookup_item(wd_lookup_item* item) {
    if (item == nullptr) return;
    for (uint32_t i = 0; i < item->attribute_count; ++i) wd_free_attribute(item->attributes[i]);
    nerith_free(item->attributes);
    item->attributes = nullptr;
    item->attribute_count = 0;
    item->attribute_capacity = 0;
}
