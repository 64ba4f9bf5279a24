/*
 * Looks up Hindi words by typed letters, offers words learned to follow the last ones, and keeps
 * the user's own words, all on one handle that the transliteration dictionary also uses. Opening
 * joins a rom, a ram file and an optional user dictionary; closing also serves to undo a
 * half-finished open. A search stores its input, mode and next key length in the handle, then the
 * page call collects candidates length by length and writes them out, so later pages carry on from
 * that state. Words are known by a dn: low numbers index the image, numbers from the user base
 * upwards index the user dictionary. The learning functions turn history words into dns first, and
 * the follower callback turns learned dns back into text.
 */
#include <cstring>

#include "dictionary/image_store.h"
#include "dictionary/image_version.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nhd_map.h"
#include "dictionary/trie/nhindi_handle.h"
#include "dictionary/trie/nwud_search.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/trie/nwud_text.h"
#include "dictionary/trie/wd_image.h"
#include "dictionary/trie/wd_search.h"
#include "dictionary/vq_ram.h"
#include "dictionary/wchar_utils.h"

namespace {

constexpr char kStructVersion[] = "5.004";
constexpr int32_t kDefaultUserPriority = 4;
constexpr int kStoredTextBytes = 255;
constexpr uint32_t kKeyBits = 18, kValueBits = 21, kNoLimit = 2147483647;
// The two offsets are little-endian 32-bit numbers at file bytes 32 and 36, right behind the
// header.
constexpr uint32_t kOffsetsAt = VQ_IMAGE_HEADER_SIZE;  // offset1, then offset2

// Both types pass, because the transliteration table reuses most of the functions below. The cast
// works only while `common` stays the first member of nhindi_handle.
nhindi_handle* as_hindi(dictionary_handle* handle) {
    if (handle == nullptr) return nullptr;
    if (handle->dictionary_type != VQ_DICTIONARY_TYPE_HINDI &&
        handle->dictionary_type != VQ_DICTIONARY_TYPE_HINDI_TRANSLIT) {
        return nullptr;
    }
    return reinterpret_cast<nhindi_handle*>(handle);
}

// A u32 of the rom: memory files are read in place, streams by seek and read.
int read_u32(dictionary_file* file, uint32_t offset, uint32_t* out) {
    uint8_t b[4];
    // The sum is made in 64 bits, so an offset near the 32-bit limit cannot wrap round and pass as
    // a small one.
    if (static_cast<uint64_t>(offset) + 4 > file->size) return -1;
    if (file->storage_kind == VQ_STORAGE_MEMORY) {
        if (file->data.bytes == nullptr) return -1;
        memcpy(b, file->data.bytes + offset, 4);
    } else if (file->storage_kind == VQ_STORAGE_STREAM) {
        // A stream read counts only if the seek lands on the exact offset and all four bytes
        // arrive; a short read is an error. The bytes are then joined low byte first whatever the
        // host order: 10 27 00 00 (hex) gives 10,000.
        if (store_file_seek(file, static_cast<long>(offset), VQ_SEEK_SET) != static_cast<long>(offset) ||
            store_file_read(b, 4, file) != 4) {
            return -1;
        }
    } else {
        return -1;
    }
    *out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return 0;
}

// An image base 32 + offset that lies inside the file.
bool image_base(const dictionary_file* file, uint32_t offset, uint32_t* out) {
    // Widened before adding: offset 0xFFFFFFF0 plus 32 would wrap to 16 in 32 bits and look valid.
    // A base equal to the file size is refused too, as no byte of an image could lie there.
    const uint64_t base = static_cast<uint64_t>(VQ_IMAGE_HEADER_SIZE) + offset;
    if (base >= file->size) return false;
    *out = static_cast<uint32_t>(base);
    return true;
}

// The image stores words as 8-bit strings; the word of `dn` is fetched in that form and widened
// into `out`. On failure `out` is not written.
int image_text(nhindi_handle* h, uint32_t dn, vqunicode_t* out) {
    char bytes[kStoredTextBytes];
    if (wd_get_word(h->image, dn, bytes, sizeof bytes) != 0) return -1;
    str_to_wstr(out, bytes);
    return 0;
}

// The user word of an index, its code removed.
int user_text(nhindi_handle* h, int32_t index, vqunicode_t* out) {
    vqunicode_t text[NWD_KEY_SIZE];
    if (h->user_dict == nullptr || nwud_search_dn(index, text, NWD_KEY_SIZE, h->user_dict) != 0) {
        return -1;
    }
    // Stored user words start with the two code units, so a key of h, i, क gives क. A key shorter
    // than two units gives an empty string rather than a pointer past its end.
    wchar_cpy(out, wchar_len(text) >= 2 ? text + 2 : text + wchar_len(text));
    return 0;
}

// The reverse of image_text: the word is narrowed to the stored 8-bit form and looked up. Callers
// take any negative result as "not in the image", which includes a word that could not be
// converted.
int32_t image_dn_of_word(nhindi_handle* h, const vqunicode_t* word) {
    char bytes[kStoredTextBytes + 1];
    if (wstr_to_str(bytes, word, sizeof bytes) != 0) return -1;
    return wd_dn_of_word(h->image, bytes);
}

// Priorities run from 0 to 7. Anything outside, such as -1 or 9, becomes the default 4.
int32_t user_priority(const candidate_item* item) {
    return item->priority >= 0 && item->priority < 8 ? item->priority : kDefaultUserPriority;
}

// Called by the learning search for each follower it finds; `context` is the handle. The two-word
// mark is masked off first, since it is not part of the dn and would send the look-up to the wrong
// word.
int add_follower(void* context, uint32_t id) {
    auto* h = static_cast<nhindi_handle*>(context);
    const uint32_t dn = id & ~VQ_LEARNING_TWO_WORD;
    vqunicode_t word[NWD_KEY_SIZE * 2];
    const int got = dn < NWD_USER_DN_BASE
                        ? image_text(h, dn, word)
                        : user_text(h, static_cast<int32_t>(dn - NWD_USER_DN_BASE), word);
    // An id whose word can no longer be read adds no candidate.
    if (got != 0) return -1;
    auto* c = static_cast<local_candidate_item*>(nerith_malloc(sizeof(local_candidate_item)));
    if (c == nullptr) return -1;
    // Clearing matters beyond tidiness: display, kind and priority stay zero, and the release on
    // the failure path below reads a fully defined item.
    memset(c, 0, sizeof(*c));
    c->dn = dn;
    c->word = candidate_copy_units(word, wchar_len(word));
    c->source = &h->common;
    if (c->word == nullptr) {
        nwd_free_local_candidate_item(c);
        return -1;
    }
    return candidate_buffer_add(h->candidates, c);  // a full buffer releases it
}

// Serves the first and the later follower pages alike. The two zeros stand where the context words
// go, as nhindi_retrieve_next_word_candidates has already passed those in an earlier call.
int page_followers(nhindi_handle* h, uint32_t request, result_page* page) {
    nerith_adaptive_learning_search(&h->adaptive, 0, 0, static_cast<int32_t>(request), 1,
                                    add_follower, h);
    nwd_fill_result(h->candidates, static_cast<int32_t>(request), page, 0);
    return 0;
}

// Search results take the typed (or transliterated) letters as evidence.
void fill_search_page(nhindi_handle* h, uint32_t request, result_page* page) {
    const nerith_input& in =
        h->common.dictionary_type == VQ_DICTIONARY_TYPE_HINDI_TRANSLIT ? h->translit_input
                                                                       : h->search_input;
    candidate_buffer* buffer = h->candidates;
    int32_t written = 0;
    int32_t read = 0;
    // `read` counts buffer entries walked and `written` those that reached the page. They differ
    // when an entry is null or candidate_page_take gives no slot, so neither can replace the other
    // in the closing call.
    for (; read < buffer->count && static_cast<uint32_t>(written) < request; ++read) {
        local_candidate_item* c = buffer->items[read];
        if (c == nullptr) continue;
        result_item* out =
            candidate_page_take(page, &written, c->display != nullptr ? c->display : c->word);
        if (out == nullptr) continue;
        out->item.idx = c->dn;
        out->item.tag = c->kind;
        // Only the low 12 bits hold the priority, and the page takes at most 7: 0x1005 gives 5,
        // 0x000A gives 7.
        out->item.priority = (c->priority & 0x0FFF) > 7 ? 7 : (c->priority & 0x0FFF);
        out->source = c->source != nullptr ? c->source : &h->common;
        // One evidence unit is left free at the end, so long inputs are cut to VQ_EVIDENCE_SIZE -
        // 1. A position without choices is written as 0 to keep later letters at their place.
        const int32_t n = in.wd.position_count < VQ_EVIDENCE_SIZE - 1 ? in.wd.position_count
                                                                       : VQ_EVIDENCE_SIZE - 1;
        for (int32_t i = 0; i < n; ++i) {
            out->evidence[i] = in.wd.choice_counts[i] > 0 ? in.wd.choices[i][0] : 0;
        }
        out->evidence_count = static_cast<uint32_t>(n);
    }
    candidate_page_close(buffer, page, written, read);
}

// The image keeps no score: order by priority, stably.
void score_by_priority(candidate_buffer* buffer, int32_t from) {
    // Starts at `from`, so entries already in the buffer, including those scored by another
    // dictionary, keep their score.
    for (int32_t i = from; i < buffer->count; ++i) {
        if (buffer->items[i] != nullptr) buffer->items[i]->score = buffer->items[i]->priority & 0x0FFF;
    }
}

int get_dictionary_version(dictionary_handle*) { return NWD_DICTIONARY_VERSION; }

int learn_text(dictionary_handle*, const vqunicode_t*, int32_t, uint32_t) { return -1; }

}  // namespace

// The type is ignored: both Hindi dictionaries need the same structure version. The initialize
// functions accept only a result of 1 as a match.
int nhindi_check_image_match(uint32_t, dictionary_file* file) {
    return nerith_utils_check_image_match_general(file, kStructVersion, kStructVersion);
}

int nhindi_get_support_struct_version(uint32_t, char* out) {
    if (out == nullptr) return -1;
    // Copies the closing zero as well, so `out` needs room for 6 bytes.
    memcpy(out, kStructVersion, sizeof(kStructVersion));
    return 0;
}

int nhindi_get_current_data_version(uint32_t, dictionary_file* file, char* out) {
    return nerith_utils_get_current_data_version(file, out);
}

// Builds the handle in stages: versions, files, images, candidate buffer, code. Files may come in
// any order, because the images need both rom and ram and are opened only after the loop.
nhindi_handle* nhindi_open(dictionary_file** files, uint32_t count, int with_second_image,
                           uint32_t type) {
    auto* h = static_cast<nhindi_handle*>(nerith_malloc(sizeof(nhindi_handle)));
    if (h == nullptr) return nullptr;
    // The failure path hands a partly filled handle to nhindi_deinitialize, which skips null
    // members. Without this clearing it would close garbage pointers.
    memset(h, 0, sizeof(*h));
    h->common.dictionary_type = type;
    nerith_utils_read_dictionary_file_version(&h->common, files, count);
    // A plain free is enough here, as no image, ram or user dictionary has been opened yet.
    if (!nerith_utils_check_image_shortname_and_type(&h->common, "hi", "hi", 0)) {
        nerith_free(h);
        return nullptr;  // image not match
    }
    dictionary_file* rom = nullptr;
    dictionary_file* ram = nullptr;
    uint32_t offset1 = 0, offset2 = 0;
    bool ok = true;
    // Looks at the first three entries at most and skips null ones. `ok` stops the loop at the
    // first failure.
    for (uint32_t i = 0; i < count && i < 3 && ok; ++i) {
        dictionary_file* f = files[i];
        if (f == nullptr) continue;
        if (f->role == VQ_RamFile && h->ram == nullptr) {
            ram = f;
            h->ram = vq_ram_init_by_img(f);
            // Four ram parts are required even without a second image: parts 0 and 1 go with the
            // two images, parts 2 and 3 hold the learned followers.
            ok = h->ram != nullptr && h->ram->part_count >= 4 &&
                 nerith_adaptive_learning_setup(&h->adaptive, h->ram, 2, 3, kKeyBits, kValueBits,
                                                kNoLimit) == 0;
            // User dns from 240,000 use bit 17: it marks nothing here.
            h->adaptive.no_mark = 1;
        } else if (f->role == VQ_UsrFile && h->user_dict == nullptr) {
            nwud_init(f, &h->user_dict);  // a failed user dictionary leaves none
        } else if (f->role == VQ_RomFile) {
            rom = f;
            // Both offsets are read whichever dictionary is opened, so a rom shorter than 40 bytes
            // is refused.
            ok = read_u32(f, kOffsetsAt, &offset1) == 0 && read_u32(f, kOffsetsAt + 4, &offset2) == 0;
        }
    }
    uint32_t base1 = 0, base2 = 0;
    // Rom and ram are both required; the user dictionary is optional, which is why later code
    // tests `user_dict` for null. The second base is checked only when that image will be opened.
    ok = ok && rom != nullptr && ram != nullptr && image_base(rom, offset1, &base1) &&
         (!with_second_image || image_base(rom, offset2, &base2));
    if (ok) {
        dictionary_file* blocks[2] = {rom, ram};
        // Each image spans two blocks: the rom from its base, and the ram file from the start of
        // the matching part, counted from the start of that file.
        const uint32_t offsets[2] = {base1, h->ram->base + h->ram->parts[0].offset};
        h->image = wd_image_open(blocks, offsets, 2);
        ok = h->image != nullptr;
    }
    if (ok && with_second_image) {
        dictionary_file* blocks[2] = {rom, ram};
        const uint32_t offsets[2] = {base2, h->ram->base + h->ram->parts[1].offset};
        h->second_image = wd_image_open(blocks, offsets, 2);
        ok = h->second_image != nullptr;
    }
    if (ok) {
        h->candidates = nwd_candidate_buffer_get_instance();
        ok = h->candidates != nullptr;
    }
    if (!ok) {
        nhindi_deinitialize(&h->common);
        return nullptr;
    }
    // The code put before user words is the first two characters of the rom's short name. Going
    // through uint8_t keeps a character above 127 from being sign-extended. code[2] stays 0 from
    // the clearing and ends the string.
    h->code[0] = static_cast<vqunicode_t>(static_cast<uint8_t>(h->common.rom_version.short_name[0]));
    h->code[1] = static_cast<vqunicode_t>(static_cast<uint8_t>(h->common.rom_version.short_name[1]));
    return h;
}

dictionary_handle* nhindi_initialize(dictionary_file** files, uint32_t count) {
    if (files == nullptr) return nullptr;
    // Every file given is checked before anything is allocated; null entries are passed over, and
    // one mismatch refuses the whole set.
    for (uint32_t i = 0; i < count; ++i) {
        if (files[i] != nullptr && nhindi_check_image_match(VQ_DICTIONARY_TYPE_HINDI, files[i]) != 1) {
            return nullptr;
        }
    }
    nhindi_handle* h = nhindi_open(files, count, 0, VQ_DICTIONARY_TYPE_HINDI);
    return h != nullptr ? &h->common : nullptr;
}

// Takes the handle without the type check, and accepts one that nhindi_open only partly filled.
// Attached secondary dictionaries are not released here; they stay with whoever attached them.
int nhindi_deinitialize(dictionary_handle* handle) {
    auto* h = reinterpret_cast<nhindi_handle*>(handle);
    if (h == nullptr) return -1;
    if (h->candidates != nullptr) nwd_candidate_buffer_deinit(h->candidates);
    if (h->image != nullptr) wd_image_close(h->image);
    if (h->second_image != nullptr) wd_image_close(h->second_image);
    if (h->ram != nullptr) vq_ram_deinit(h->ram);
    nwd_free_nerith_input(&h->translit_input);
    nwd_free_nerith_input(&h->search_input);
    nwud_uninit(&h->user_dict);
    nhd_map_free(h->map);
    nerith_free(h);
    return 0;
}

int nhindi_search(dictionary_handle* handle, const dictionary_input* input, result_page* page) {
    nhindi_handle* h = as_hindi(handle);
    if (h == nullptr || input == nullptr || page == nullptr || input->input_codes_size == 0) {
        return -1;
    }
    if (nwd_expand_nerith_input(&h->search_input, input, 0, 1) != 0) return -1;
    if (h->user_dict != nullptr) nwud_prepare_search(&h->search_input.wd, h->user_dict, 0);
    page->count = 0;
    // Leftovers of an earlier search or of a follower request would otherwise show up on this
    // page.
    nwd_candidate_buffer_empty(h->candidates);
    h->mode = NHINDI_MODE_SEARCH;
    // Collection starts at the typed length, so words of just that length come before longer ones.
    h->search_length = static_cast<int32_t>(input->input_codes_size);
    h->search_input.wd.input_id = ++h->search_counter;
    return nhindi_retrieve_next_page(handle, input->request_size, page);
}

// Continues whatever ran last, chosen by `mode`. A search keeps its position in `search_length`,
// so a call collects more only when the buffer holds fewer entries than requested. With 3 letters
// typed, the first pass takes keys of length 3, the next length 4, and so on; the last length
// tried is 255, after which pages can only drain the buffer.
int nhindi_retrieve_next_page(dictionary_handle* handle, uint32_t request, result_page* page) {
    nhindi_handle* h = as_hindi(handle);
    if (h == nullptr || page == nullptr) return -1;
    if (h->mode == NHINDI_MODE_FOLLOWERS) {
        page->count = 0;
        return page_followers(h, request, page);
    }
    // One new key length per pass: a word is collected once, exact lengths first.
    while (static_cast<uint32_t>(h->candidates->count) < request &&
           h->search_length < static_cast<int32_t>(NHINDI_MAX_SEARCH_LENGTH)) {
        // Marks where this pass begins, so that only its new entries get a source and a score
        // below.
        const int32_t from = h->candidates->count;
        // Lower and upper bound are the same length. A range reaching back to earlier lengths
        // would collect the same words again.
        wd_search(h->image, &h->search_input.wd, h->candidates, h->search_length, h->search_length);
        if (h->user_dict != nullptr) {
            nwud_search(h->candidates, h->search_length + 1, h->search_length + 1, 0, h->user_dict);
        }
        for (int32_t i = from; i < h->candidates->count; ++i) {
            if (h->candidates->items[i] != nullptr && h->candidates->items[i]->source == nullptr) {
                h->candidates->items[i]->source = &h->common;
            }
        }
        score_by_priority(h->candidates, from);
        // Sorting happens only after the pass of the typed length. Longer words are appended
        // behind in the order found, so they never move ahead of the exact ones.
        if (h->search_length == h->search_input.wd.position_count) nwd_wd_sort_candidate(h->candidates);
        h->search_length += 1;
    }
    fill_search_page(h, request, page);
    return 0;
}

// Tells whether `dn` still names `word`. A number alone is not enough, since an item may carry an
// index that now belongs to another word or to none.
int nhindi_is_valid_dn(nhindi_handle* h, int32_t dn, const vqunicode_t* word) {
    if (dn < 0) return 0;  // dn out of scope
    vqunicode_t text[NWD_KEY_SIZE * 2];
    // With the user base at 240,000, dn 240,005 is entry 5 of the user dictionary, and 239,999 is
    // still an image word.
    if (dn < static_cast<int32_t>(NWD_USER_DN_BASE)) {
        return image_text(h, static_cast<uint32_t>(dn), text) == 0 && wchar_cmp(text, word) == 0;
    }
    // The user word is compared without its code, as the followers read it.
    if (user_text(h, dn - static_cast<int32_t>(NWD_USER_DN_BASE), text) != 0) return 0;  // invalid dn
    return wchar_cmp(text, word) == 0 ? 1 : 0;
}

// Tries the item's own index, then the image, then the user dictionary, and returns -1 when none
// has the word. The image comes first, so a word found there is not added to the user dictionary.
// With `add` set, an unknown word is stored as a user word.
int32_t nhindi_find_dn(nhindi_handle* h, const candidate_item* item, int add) {
    const int32_t index = static_cast<int32_t>(item->idx);
    // 0 and -1 count as "no index given" and lead to a look-up by text. The typed-letters
    // candidate of the transliteration search is such a case: its 0xFFFFFFFF reads as -1 here.
    if (index != 0 && index != -1 && nhindi_is_valid_dn(h, index, item->word)) return index;
    const int32_t dn = image_dn_of_word(h, item->word);
    if (dn >= 0) return dn;
    if (h->user_dict == nullptr) return -1;
    int32_t user = nwud_find_dn(item->word, h->code, h->user_dict);
    if (user < 0 && add) {
        nwud_add_word(item->word, h->code, h->user_dict, user_priority(item), item->tag & 0xFF);
        // The second look-up supplies the new entry's index and also shows whether the add worked;
        // if it did not, the result stays negative and -1 is returned.
        user = nwud_find_dn(item->word, h->code, h->user_dict);
    }
    return user >= 0 ? static_cast<int32_t>(NWD_USER_DN_BASE) + user : -1;
}

int nhindi_retrieve_next_word_candidates(dictionary_handle* handle, const word_history* history,
                                         uint32_t request, result_page* page) {
    nhindi_handle* h = as_hindi(handle);
    if (h == nullptr || history == nullptr || page == nullptr) return -1;
    nwd_candidate_buffer_empty(h->candidates);
    // -1 stands for a missing or unknown word. The look-ups do not add, so asking for suggestions
    // leaves the user dictionary unchanged.
    int32_t earlier = -1;
    int32_t previous = -1;
    if (history->history_size >= 2) earlier = nhindi_find_dn(h, &history->history_items[1], 0);
    if (history->history_size >= 1) previous = nhindi_find_dn(h, &history->history_items[0], 0);
    // Passes the context words and must come before page_followers, which no longer names them.
    nerith_adaptive_learning_search(&h->adaptive, earlier, previous, 0, 0, add_follower, h);
    h->mode = NHINDI_MODE_FOLLOWERS;
    return page_followers(h, request, page);
}

// Item 0 is the word just selected, item 1 the one before it and item 2 the one before that. The
// pair is learned first; a history of three or more also teaches the triple, and then the triple's
// result is the one returned. At least two words are needed.
int nhindi_after_word_selected(dictionary_handle* handle, const word_history* history) {
    nhindi_handle* h = as_hindi(handle);
    if (h == nullptr || history == nullptr || history->history_size < 2) return -1;
    const int32_t word = nhindi_find_dn(h, &history->history_items[0], 1);
    const int32_t previous = nhindi_find_dn(h, &history->history_items[1], 1);
    const int result = nerith_adaptive_learning_learn(&h->adaptive, previous, -1, word);
    if (history->history_size == 2) return result;
    const int32_t older = nhindi_find_dn(h, &history->history_items[2], 1);
    return nerith_adaptive_learning_learn(&h->adaptive, older, previous, word);
}

int nhindi_adjust_priority(dictionary_handle* handle, candidate_item* item, int8_t mode,
                           int32_t value) {
    nhindi_handle* h = as_hindi(handle);
    if (h == nullptr || item == nullptr) return -1;
    // The search input is reused for the look-up: an earlier search's paging ends here.
    h->search_length = static_cast<int32_t>(NHINDI_MAX_SEARCH_LENGTH);
    ++h->search_counter;
    // Only image words have a priority that can be changed here; a word found just in the user
    // dictionary gives -1.
    const int32_t dn = image_dn_of_word(h, item->word);
    if (dn < 0) return -1;  // word does not exist
    uint32_t old = 0;
    if (wd_read_dn_value(h->image, static_cast<uint32_t>(dn), 1, &old) != 0) return -1;
    // -1 means "nothing to write" and remains for an unknown mode or for a mode 1 value outside 0
    // to 7. Mode 0 derives the next priority from the old one, mode 1 sets it.
    int32_t next = -1;
    if (mode == 0) next = nwd_get_new_priority(static_cast<int32_t>(old));
    if (mode == 1 && value >= 0 && value < 8) next = value;
    if (mode == 2) {
        next = static_cast<int32_t>(old) + value;
        // Mode 2 shifts the old priority and keeps it in range: 5 plus 4 gives 7, 2 minus 5 gives
        // 0.
        next = next < 0 ? 0 : (next > 7 ? 7 : next);
    }
    if (next < 0) return -1;
    const uint32_t pair[2] = {0, static_cast<uint32_t>(next)};
    return wd_write_dn_value(h->image, static_cast<uint32_t>(dn), 1, pair) == 0 ? 0 : -1;
}

// A word counts as existing if the image or the user dictionary has it; nothing is added by
// asking.
int nhindi_is_word_exists(dictionary_handle* handle, candidate_item* item) {
    nhindi_handle* h = as_hindi(handle);
    if (h == nullptr || item == nullptr) return -1;
    return nhindi_find_dn(h, item, 0) >= 0 ? 1 : 0;
}

// Goes straight to the user dictionary without asking the image, and the evidence is ignored. Only
// the low byte of the tag is passed on.
int nhindi_add_word(dictionary_handle* handle, candidate_item* item, const vqunicode_t*) {
    nhindi_handle* h = as_hindi(handle);
    if (h == nullptr || item == nullptr) return -1;
    return nwud_add_word(item->word, h->code, h->user_dict, user_priority(item), item->tag & 0xFF);
}

// Works on the user dictionary alone; image words stay.
int nhindi_remove_word(dictionary_handle* handle, candidate_item* item) {
    nhindi_handle* h = as_hindi(handle);
    if (h == nullptr || item == nullptr) return -1;
    return nwud_remove_word(item->word, h->code, h->user_dict);
}

int nhindi_is_user_word(dictionary_handle* handle, candidate_item* item) {
    nhindi_handle* h = as_hindi(handle);
    if (h == nullptr || item == nullptr) return -1;
    return nwud_is_user_word(item->word, h->code, h->user_dict);
}

int nhindi_import_user_dic(dictionary_handle* handle, dictionary_file* file) {
    nhindi_handle* h = as_hindi(handle);
    if (h == nullptr || h->user_dict == nullptr) return -1;
    return nwud_import(h->user_dict, nullptr, file);
}

int nhindi_export_user_dic(dictionary_handle* handle, dictionary_file* file) {
    nhindi_handle* h = as_hindi(handle);
    if (h == nullptr || h->user_dict == nullptr) return -1;
    // The file is the second argument here but the third for nwud_import; the null takes the other
    // place.
    return nwud_export(h->user_dict, file, nullptr);
}

// Leaves the attach and detach entries untouched, as plain Hindi has no secondaries; nht_build_ops
// fills them.
void nhindi_build_ops(dictionary_ops* out) {
    out->initialize = nhindi_initialize;
    out->deinitialize = nhindi_deinitialize;
    out->search = nhindi_search;
    out->retrieve_next_word_candidates = nhindi_retrieve_next_word_candidates;
    out->adjust_priority = nhindi_adjust_priority;
    out->is_word_exists = nhindi_is_word_exists;
    out->add_word = nhindi_add_word;
    out->remove_word = nhindi_remove_word;
    out->retrieve_next_page = nhindi_retrieve_next_page;
    out->is_user_word = nhindi_is_user_word;
    out->after_word_selected = nhindi_after_word_selected;
    out->get_dictionary_version = get_dictionary_version;
    out->check_image_match = nhindi_check_image_match;
    out->get_support_struct_version = nhindi_get_support_struct_version;
    out->get_current_data_version = nhindi_get_current_data_version;
    out->import = nhindi_import_user_dic;
    out->export_ = nhindi_export_user_dic;
    out->learn_text = learn_text;
}
