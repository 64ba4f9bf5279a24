/*
 * Hands a search its context, either the one an earlier run left in the image or one set up for
 * the new input, and turns the input's characters into bit masks over letter codes.
 * wd_context_select makes that choice; when the context cannot be kept, context_prepare resets the
 * per-input state and builds the masks through build_positions and build_specials. A slot owns its
 * context, and the context owns its lookup list and two frontier arrays. Those arrays and the
 * special-character mask survive when a context is recycled for another input.
 */
#include "dictionary/trie/wd_search_context.h"

#include <cstring>

#include "dictionary/nerith_memory.h"

// Lookup list ---------------------------------------------------------------------------------

void wd_lookup_result_free(wd_lookup_result* r) {
    if (r == nullptr) return;
    nerith_free(r->text);
    nerith_free(r);
}

// Keeps one slot free, as the candidate buffer's growth does, up to 640.
void wd_lookup_list_add(wd_lookup_list* list, wd_lookup_result* r) {
    // The list takes over r in every case: it is stored, or freed when growth fails or would pass
    // the limit, so the caller must not use r afterwards. With a capacity of 40, the add that
    // finds count at 39 doubles the array to 80 first.
    if (list->count + 1 >= list->capacity) {
        const int32_t grown = list->capacity == 0 ? CANDIDATE_BUFFER_INITIAL : list->capacity * 2;
        if (grown > WD_LOOKUP_MAX) {
            wd_lookup_result_free(r);
            return;
        }
        auto* items = static_cast<wd_lookup_result**>(
            nerith_realloc(list->items, sizeof(wd_lookup_result*) * grown));
        if (items == nullptr) {
            wd_lookup_result_free(r);
            return;
        }
        memset(items + list->capacity, 0, sizeof(wd_lookup_result*) * (grown - list->capacity));
        // Replaced only after the allocation succeeded, so a failure loses the new result but
        // keeps the earlier ones.
        list->items = items;
        list->capacity = grown;
    }
    list->items[list->count++] = r;
}

void wd_lookup_list_free(wd_lookup_list* list) {
    for (int32_t i = 0; i < list->count; ++i) wd_lookup_result_free(list->items[i]);
    nerith_free(list->items);
    list->items = nullptr;
    list->count = 0;
    list->capacity = 0;
}

// Context -------------------------------------------------------------------------------------

static void context_free(wd_search_context* ctx) {
    // Null has to be accepted: empty slots and a failed context_new both lead here with it.
    if (ctx == nullptr) return;
    nerith_free(ctx->cache[0].states);
    nerith_free(ctx->cache[1].states);
    wd_lookup_list_free(&ctx->lookup);
    nerith_free(ctx);
}

void wd_search_free_slots(wd_image* image) {
    if (image == nullptr || image->slots == nullptr) return;
    for (int i = 0; i < WD_CONTEXT_SLOTS; ++i) {
        context_free(image->slots[i].context);
        // Zeroing the slot removes the pointer just freed, so a second call or a later selection
        // cannot meet it.
        memset(&image->slots[i], 0, sizeof(image->slots[i]));
    }
}

// Writes three bytes at most, the size of the caller's array. For example 0xE9 gives C3 A9, and
// 0x4E2D gives E4 B8 AD.
static int utf8_bytes(uint32_t ch, uint8_t* out) {
    if (ch < 0x80) {
        out[0] = static_cast<uint8_t>(ch);
        return 1;
    }
    if (ch < 0x800) {
        out[0] = static_cast<uint8_t>(0xC0 | (ch >> 6));
        out[1] = static_cast<uint8_t>(0x80 | (ch & 0x3F));
        return 2;
    }
    out[0] = static_cast<uint8_t>(0xE0 | (ch >> 12));
    out[1] = static_cast<uint8_t>(0x80 | ((ch >> 6) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | (ch & 0x3F));
    return 3;
}

// Per-position letter codes from the input's choices. In byte mode a choice beyond ASCII takes
// one position per UTF-8 byte, its lead byte beside the position's other choices.
static bool build_positions(wd_search_context* ctx, const wd_input* input) {
    const wd_trie* trie = ctx->trie;
    // A choice takes three positions at most; the walk reads none beyond the count.
    const int64_t touched = static_cast<int64_t>(input->position_count) * 3;
    const int64_t most = WD_MAX_POSITIONS;
    const int64_t cleared = touched < most ? touched : most;
    memset(ctx->positions, 0, sizeof(wd_code_mask) * static_cast<size_t>(cleared));
    int32_t out = 0;
    for (int32_t i = 0; i < input->position_count; ++i) {
        if (out >= WD_MAX_POSITIONS) return false;
        const vqunicode_t* choices = input->choices[i];
        const int n = input->choice_counts[i];
        if (n > 0 && choices == nullptr) return false;
        int width = 1;
        for (int k = 0; k < n; ++k) {
            const uint32_t ch = choices[k];
            if (!wd_byte_mode(trie)) {
                const int code = wd_letter_of(trie, ch);
                // A character without a code sets no bit, but its position still counts, so later
                // positions keep their place.
                if (code >= 0) wd_mask_set(ctx->positions[out], static_cast<uint32_t>(code));
                continue;
            }
            uint8_t bytes[3];
            const int len = utf8_bytes(ch, bytes);
            if (out + len > WD_MAX_POSITIONS) return false;
            // Choices of one position overlap from the same start. With 'e' and 0xE9 as choices,
            // the first mask gets 'e' and C3, the second gets A9, and width 2 makes the next input
            // position start after both.
            for (int b = 0; b < len; ++b) wd_mask_set(ctx->positions[out + b], bytes[b]);
            if (len > width) width = len;
        }
        out += width;
    }
    // Counts mask positions, which in byte mode can exceed the input's own position count.
    ctx->position_count = out;
    return true;
}

// The letter codes of the special characters; kept while the characters stay the same, as they
// do from one input to the next.
static void build_specials(wd_search_context* ctx, const wd_input* input) {
    // The clamp to 0..64 keeps the compare and the copy below inside both character arrays.
    const int32_t count = input->special_count < 0                 ? 0
                          : input->special_count > WD_MAX_SPECIALS ? WD_MAX_SPECIALS
                                                                   : input->special_count;
    // Comparing the characters is enough, since a context is recycled only among the slots of its
    // own image and so keeps the same trie.
    if (ctx->specials_built && count == ctx->special_count &&
        memcmp(ctx->special_chars, input->specials, sizeof(vqunicode_t) * count) == 0)
        return;
    memset(&ctx->specials, 0, sizeof(ctx->specials));
    // Running over the codes rather than the specials marks every code that maps to a special
    // character, even when several codes share one.
    for (uint32_t c = 0; c < WD_ALPHABET_SIZE; ++c) {
        const vqunicode_t ch = wd_letter_char(ctx->trie, c);
        for (int32_t s = 0; s < count; ++s) {
            if (input->specials[s] == ch) {
                wd_mask_set(ctx->specials, c);
                break;
            }
        }
    }
    memcpy(ctx->special_chars, input->specials, sizeof(vqunicode_t) * count);
    ctx->special_count = count;
    ctx->specials_built = 1;
}

// Makes a context, new or of an input before, serve `input`: every field the walk and the
// collectors read is set here. False for a bad input or when memory runs out.
static bool context_prepare(wd_search_context* ctx, wd_image* image, const wd_input* input,
                            int kind) {
    ctx->image = image;
    ctx->trie = &image->first;
    ctx->kind = kind;
    memset(ctx->letters, 0, sizeof(ctx->letters));
    ctx->jumps.top = 0;
    ctx->save_top = 0;
    ctx->min_length = 0;
    ctx->horizon = 0;
    // Only the counts are reset; the state arrays stay allocated for the next use.
    ctx->cache[0].count = 0;
    ctx->cache[1].count = 0;
    ctx->cache_valid = 0;
    ctx->edit_depth = 0;
    ctx->edit_letter = 0;
    ctx->wildcard = 0;
    // Drops results still waiting from the former input, which must not be delivered for this one.
    wd_lookup_list_free(&ctx->lookup);
    ctx->results = nullptr;
    ctx->reached = 0;
    ctx->lifted = 0;
    ctx->error = 0;
    ctx->budget = 0;
    if (!build_positions(ctx, input)) return false;
    ctx->correction_level = input->correction_level;
    ctx->keep_states = input->keep_states;
    ctx->wildcard_char = input->wildcard;
    ctx->callback = input->callback;
    ctx->callback_data = input->callback_data;
    build_specials(ctx, input);
    for (int i = 0; i < 4; ++i) {
        ctx->all_letters.bits[i] = ~uint64_t{0};
        ctx->no_letters.bits[i] = 0;
        ctx->hash_letters.bits[i] = ctx->trie->hash_letters[i];
    }
    if (ctx->callback != nullptr) {
        // Wildcard mode is entered only where a callback takes its words.
        memset(&ctx->not_wildcard, 0, sizeof(ctx->not_wildcard));
        for (uint32_t c = 0; c < WD_ALPHABET_SIZE; ++c) {
            if (wd_letter_char(ctx->trie, c) != ctx->wildcard_char)
                wd_mask_set(ctx->not_wildcard, c);
        }
    }
    // Arrays from an earlier input are reused. If the second allocation fails, the first is
    // already held by the context, so the caller's context_free releases it.
    if (ctx->keep_states) {
        for (wd_frontier& f : ctx->cache) {
            if (f.states != nullptr) continue;
            f.states =
                static_cast<wd_saved_state*>(nerith_malloc(sizeof(wd_saved_state) * WD_FRONTIER));
            if (f.states == nullptr) return false;
        }
    }
    // Cleared first because a recycled context may still point to the table from a run of the
    // other kind.
    ctx->priorities = nullptr;
    if (kind == WD_COLLECT_SEARCH && image->field_count >= 1 && image->values[0].store != nullptr)
        ctx->priorities = &image->values[0];
    return true;
}

static wd_search_context* context_new() {
    auto* ctx = static_cast<wd_search_context*>(nerith_malloc(sizeof(wd_search_context)));
    // context_prepare relies on these zeros: it frees the lookup list and tests the states
    // pointers before anything has set them.
    if (ctx != nullptr) memset(ctx, 0, sizeof(*ctx));
    return ctx;
}

// The first slot in use is kept when it serves the same input; anything else is dropped first.
// The dropped slot's context serves the new input, so that typing allocates nothing.
wd_search_context* wd_context_select(wd_image* image, const wd_input* input, int kind,
                                     bool* out_reused) {
    *out_reused = false;
    wd_search_context* recycled = nullptr;
    for (int i = 0; i < WD_CONTEXT_SLOTS; ++i) {
        wd_search_slot* slot = &image->slots[i];
        if (!slot->in_use) continue;
        // A reused context is returned without context_prepare, so its positions, correction level
        // and callback are still those of the input that made it. The kind must match too, or a
        // lookup could continue a search's state under the same id.
        if (slot->input_id == input->input_id && slot->context != nullptr &&
            slot->context->kind == kind) {
            *out_reused = true;
            return slot->context;
        }
        // The pointer is taken over before the slot is wiped, otherwise the context would be lost.
        recycled = slot->context;
        memset(slot, 0, sizeof(*slot));
        break;
    }
    for (int i = 0; i < WD_CONTEXT_SLOTS; ++i) {
        wd_search_slot* slot = &image->slots[i];
        if (slot->in_use) continue;
        wd_search_context* ctx = recycled != nullptr ? recycled : context_new();
        if (ctx == nullptr || !context_prepare(ctx, image, input, kind)) {
            // On failure the context is freed and no slot refers to it, so the next call starts
            // with a new one.
            context_free(ctx);
            return nullptr;
        }
        slot->in_use = 1;
        slot->input_id = input->input_id;
        slot->context = ctx;
        return ctx;
    }
    context_free(recycled);
    return nullptr;
}
