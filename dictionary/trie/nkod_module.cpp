#include <cstring>

#include "dictionary/image_version.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/nkod_handle.h"
#include "dictionary/trie/nkod_hangul.h"
#include "dictionary/trie/nwud_search.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/trie/nwud_text.h"
#include "dictionary/trie/wd_image.h"
#include "dictionary/trie/wd_search.h"
#include "dictionary/vq_ram.h"
#include "dictionary/wchar_utils.h"

namespace {

constexpr char kStructVersion[] = "5.007";
constexpr int32_t kDefaultUserPriority = 4;
constexpr int kStoredTextBytes = 255;
constexpr int kMaxFormUnits = 126;
constexpr uint32_t kKeyBits = 18, kValueBits = 21, kNoLimit = 2147483647;

nkod_handle* as_korean(dictionary_handle* handle) {
    if (handle == nullptr || handle->dictionary_type != VQ_DICTIONARY_TYPE_KOREAN) return nullptr;
    return reinterpret_cast<nkod_handle*>(handle);
}

// The image's "keys#word" of an image dn, as UTF-16.
int image_text(nkod_handle* h, uint32_t dn, vqunicode_t* out) {
    char bytes[kStoredTextBytes];
    if (wd_get_word(h->image, dn, bytes, sizeof bytes) != 0) return -1;
    str_to_wstr(out, bytes);
    return 0;
}

// A user dn's "keys#word", the code removed.
int user_text(nkod_handle* h, int32_t index, vqunicode_t* out) {
    vqunicode_t text[NWD_KEY_SIZE];
    if (h->user_dict == nullptr || nwud_search_dn(index, text, NWD_KEY_SIZE, h->user_dict) != 0) {
        return -1;
    }
    int skip = 0;
    while (skip < 2 && text[skip] != 0 && text[skip] == h->code[skip]) ++skip;
    wchar_cpy(out, text + skip);
    return 0;
}

int32_t image_dn_of_form(nkod_handle* h, const vqunicode_t* form) {
    char bytes[kStoredTextBytes + 1];
    if (wstr_to_str(bytes, form, sizeof bytes) != 0) return -1;
    return wd_dn_of_word(h->image, bytes);
}

int make_form(const vqunicode_t* word, vqunicode_t* out) {
    return nkod_make_stored_form(word, out, NWD_FORM_SIZE) < 0 ? -1 : 0;
}

// The stored form of the item: from its dn when that dn is the word's, else from the word.
int form_of(nkod_handle* h, const candidate_item* item, vqunicode_t* out, int32_t* out_known_dn) {
    *out_known_dn = -1;
    const uint32_t dn = item->idx;
    vqunicode_t text[NWD_KEY_SIZE * 2];
    int got = -1;
    if (dn >= 1 && dn < NWD_USER_DN_BASE) got = image_text(h, dn, text);
    if (dn >= NWD_USER_DN_BASE && dn != 0xFFFFFFFFu) {
        got = user_text(h, static_cast<int32_t>(dn - NWD_USER_DN_BASE), text);
    }
    if (got == 0 && nwd_check_same_word(text, item->word) == 1) {
        if (wchar_len(text) > kMaxFormUnits) return -1;  // the stored form would not fit
        wchar_cpy(out, text);
        *out_known_dn = static_cast<int32_t>(dn);
        return 0;
    }
    return make_form(item->word, out);
}

int32_t user_priority(const candidate_item* item) {
    return item->priority >= 0 && item->priority < 8 ? item->priority : kDefaultUserPriority;
}

}  // namespace

int32_t nkod_find_dn(nkod_handle* h, const candidate_item* item, int add, vqunicode_t* out_form) {
    vqunicode_t local[NWD_FORM_SIZE];
    vqunicode_t* form = out_form != nullptr ? out_form : local;
    int32_t known = -1;
    if (form_of(h, item, form, &known) != 0) return -1;
    if (known >= 0) return known;
    const int32_t image_dn = image_dn_of_form(h, form);
    if (image_dn >= 0) return image_dn;
    if (h->user_dict == nullptr) return -1;
    int32_t index = nwud_find_dn(form, h->code, h->user_dict);
    if (index < 0 && add) {
        nwud_add_word(form, h->code, h->user_dict, user_priority(item), item->tag & 0xFF);
        index = nwud_find_dn(form, h->code, h->user_dict);
    }
    return index >= 0 ? static_cast<int32_t>(NWD_USER_DN_BASE) + index : -1;
}

int nkod_check_image_match(uint32_t, dictionary_file* file) {
    return nerith_utils_check_image_match_general(file, kStructVersion, kStructVersion);
}

int nkod_get_support_struct_version(uint32_t, char* out) {
    if (out == nullptr) return -1;
    memcpy(out, kStructVersion, sizeof(kStructVersion));
    return 0;
}

int nkod_get_current_data_version(uint32_t, dictionary_file* file, char* out) {
    return nerith_utils_get_current_data_version(file, out);
}

static int get_dictionary_version(dictionary_handle*) { return NWD_DICTIONARY_VERSION; }

dictionary_handle* nkod_initialize(dictionary_file** files, uint32_t count) {
    if (files == nullptr) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (files[i] == nullptr || nkod_check_image_match(VQ_DICTIONARY_TYPE_KOREAN, files[i]) != 1) {
            return nullptr;  // image not match
        }
    }
    auto* h = static_cast<nkod_handle*>(nerith_malloc(sizeof(nkod_handle)));
    if (h == nullptr) return nullptr;
    memset(h, 0, sizeof(*h));
    h->common.dictionary_type = VQ_DICTIONARY_TYPE_KOREAN;
    nerith_utils_read_dictionary_file_version(&h->common, files, count);

    dictionary_file* rom = nullptr;
    dictionary_file* ram = nullptr;
    dictionary_file* usr = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        image_version v = {};
        if (nerith_read_image_version(&v, files[i]) != 0) continue;
        if (files[i]->role == VQ_RomFile && check_image_shortname(&v, "kr.rom")) rom = files[i];
        if (files[i]->role == VQ_RamFile && check_image_shortname(&v, "kr.ram")) ram = files[i];
        if (files[i]->role == VQ_UsrFile && check_image_shortname(&v, "kr")) usr = files[i];
    }
    bool ok = rom != nullptr && ram != nullptr && usr != nullptr;
    if (ok) {
        h->ram = vq_ram_init_by_img(ram);
        ok = h->ram != nullptr && h->ram->part_count >= 3 &&
             nerith_adaptive_learning_setup(&h->adaptive, h->ram, 1, 2, kKeyBits, kValueBits,
                                            kNoLimit) == 0;
        // User dns from 240,000 use bit 17: it marks nothing here.
        h->adaptive.no_mark = 1;
    }
    if (ok) {
        dictionary_file* blocks[2] = {rom, ram};
        const uint32_t offsets[2] = {VQ_IMAGE_HEADER_SIZE, h->ram->base + h->ram->parts[0].offset};
        h->image = wd_image_open(blocks, offsets, 2);
        ok = h->image != nullptr;
    }
    if (ok) ok = nwud_init(usr, &h->user_dict) == 0 && h->user_dict != nullptr;
    if (ok) {
        h->candidates = nwd_candidate_buffer_get_instance();
        ok = h->candidates != nullptr;
    }
    if (!ok) {
        nkod_deinitialize(&h->common);
        return nullptr;
    }
    h->code[0] = static_cast<vqunicode_t>(static_cast<uint8_t>(h->common.rom_version.short_name[0]));
    h->code[1] = static_cast<vqunicode_t>(static_cast<uint8_t>(h->common.rom_version.short_name[1]));
    h->depth = NKOD_MAX_DEPTH;
    return &h->common;
}

int nkod_deinitialize(dictionary_handle* handle) {
    auto* h = reinterpret_cast<nkod_handle*>(handle);
    if (h == nullptr) return -1;
    if (h->candidates != nullptr) nwd_candidate_buffer_deinit(h->candidates);
    nwd_free_nerith_input(&h->input);
    if (h->image != nullptr) wd_image_close(h->image);
    nwud_uninit(&h->user_dict);
    if (h->ram != nullptr) vq_ram_deinit(h->ram);
    nerith_free(h);
    return 0;
}

int nkod_is_word_exists(dictionary_handle* handle, candidate_item* item) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || item == nullptr) return -1;
    return nkod_find_dn(h, item, 0, nullptr) >= 0 ? 1 : 0;
}

int nkod_add_word(dictionary_handle* handle, candidate_item* item, const vqunicode_t*) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || item == nullptr) return -1;
    vqunicode_t form[NWD_FORM_SIZE];
    int32_t known = -1;
    if (form_of(h, item, form, &known) != 0) return -1;
    return nwud_add_word(form, h->code, h->user_dict, user_priority(item), item->tag & 0xFF);
}

int nkod_remove_word(dictionary_handle* handle, candidate_item* item) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || item == nullptr) return -1;
    vqunicode_t form[NWD_FORM_SIZE];
    int32_t known = -1;
    if (form_of(h, item, form, &known) != 0) return -1;
    return nwud_remove_word(form, h->code, h->user_dict);
}

int nkod_is_user_word(dictionary_handle* handle, candidate_item* item) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || item == nullptr) return -1;
    vqunicode_t form[NWD_FORM_SIZE];
    int32_t known = -1;
    if (form_of(h, item, form, &known) != 0) return -1;
    if (known >= static_cast<int32_t>(NWD_USER_DN_BASE)) return 1;
    return nwud_is_user_word(form, h->code, h->user_dict);
}

int nkod_adjust_priority(dictionary_handle* handle, candidate_item* item, int8_t mode,
                         int32_t value) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || item == nullptr) return -1;
    vqunicode_t form[NWD_FORM_SIZE];
    int32_t dn = -1;
    if (form_of(h, item, form, &dn) != 0) return -1;
    if (dn < 0) dn = image_dn_of_form(h, form);
    int32_t user_index = -1;
    if (dn >= static_cast<int32_t>(NWD_USER_DN_BASE)) {
        user_index = dn - static_cast<int32_t>(NWD_USER_DN_BASE);
    } else if (dn < 0 && h->user_dict != nullptr) {
        user_index = nwud_find_dn(form, h->code, h->user_dict);
        if (user_index < 0) return -1;  // the word does not exist
    }
    int32_t old = 0;
    if (mode == 0 || mode == 2) {
        if (user_index >= 0) {
            old = nwud_get_priority_by_dn(user_index, h->user_dict);
        } else {
            uint32_t raw = 0;
            if (wd_read_dn_value(h->image, static_cast<uint32_t>(dn), 1, &raw) != 0) return -1;
            old = static_cast<int32_t>(raw);
        }
    }
    int32_t next = -1;
    if (mode == 0) next = nwd_get_new_priority(old);
    if (mode == 1 && value >= 0 && value <= 7) next = value;
    if (mode == 2) next = old + value < 0 ? 0 : (old + value > 7 ? 7 : old + value);
    if (next < 0) return -1;
    if (user_index >= 0) return nwud_set_priority(form, h->code, next, h->user_dict) == 0 ? 0 : -1;
    const uint32_t pair[2] = {0, static_cast<uint32_t>(next)};
    return wd_write_dn_value(h->image, static_cast<uint32_t>(dn), 1, pair) == 0 ? 0 : -1;
}

int nkod_after_word_selected(dictionary_handle* handle, const word_history* history) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || history == nullptr) return -1;
    int32_t dn[3] = {-1, -1, -1};
    for (uint32_t i = 0; i < 3 && i < history->history_size; ++i) {
        dn[i] = nkod_find_dn(h, &history->history_items[i], 1, nullptr);
    }
    int last = nerith_adaptive_learning_learn(&h->adaptive, dn[1], -1, dn[0]);
    if (history->history_size >= 3) {
        last = nerith_adaptive_learning_learn(&h->adaptive, dn[2], dn[1], dn[0]);
    }
    return last != 0 ? 1 : 0;
}

int nkod_learn_text(dictionary_handle* handle, const vqunicode_t* text, int32_t length, uint32_t) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || text == nullptr) return -1;
    if (length < 1) return 0;
    int32_t ring[3] = {-1, -1, -1};  // the last three words' dns, newest first
    int32_t start = -1;
    for (int32_t i = 0; i <= length; ++i) {
        const bool syllable = i < length && nkod_is_syllable(text[i]);
        if (syllable) {
            if (start < 0) start = i;
            continue;
        }
        if (start >= 0) {
            const int32_t n = i - start;
            if (n <= VQ_WORD_SIZE - 1) {
                candidate_item item = {};
                item.idx = 0xFFFFFFFFu;
                item.priority = kDefaultUserPriority;
                memcpy(item.word, text + start, sizeof(vqunicode_t) * static_cast<size_t>(n));
                const int32_t dn = nkod_find_dn(h, &item, 1, nullptr);
                if (dn < 0) return -1;
                ring[2] = ring[1];
                ring[1] = ring[0];
                ring[0] = dn;
                if (ring[1] >= 0) nerith_adaptive_learning_learn(&h->adaptive, ring[1], -1, dn);
                if (ring[2] >= 0) nerith_adaptive_learning_learn(&h->adaptive, ring[2], ring[1], dn);
            }
            start = -1;
        }
        // Anything but a space breaks the context.
        if (i < length && text[i] != ' ') ring[0] = ring[1] = ring[2] = -1;
    }
    return 0;
}

int nkod_batch_add_word(dictionary_handle* handle, candidate_item* items,
                        const vqunicode_t (*evidences)[VQ_EVIDENCE_SIZE], int32_t count) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || items == nullptr) return -1;
    nwud_reload(h->user_dict);
    int added = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (nkod_add_word(handle, &items[i], evidences != nullptr ? evidences[i] : nullptr) == 0) {
            ++added;
        }
    }
    return added;
}

static int import_user(dictionary_handle* handle, dictionary_file* file) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || h->user_dict == nullptr) return -1;
    return nwud_import(h->user_dict, nullptr, file);
}

static int export_user(dictionary_handle* handle, dictionary_file* file) {
    nkod_handle* h = as_korean(handle);
    if (h == nullptr || h->user_dict == nullptr) return -1;
    return nwud_export(h->user_dict, file, nullptr);
}

void nkod_build_ops(dictionary_ops* out) {
    out->initialize = nkod_initialize;
    out->deinitialize = nkod_deinitialize;
    out->search = nkod_search;
    out->retrieve_next_word_candidates = nkod_retrieve_next_word_candidates;
    out->next_phrase = nkod_next_phrase;
    out->adjust_priority = nkod_adjust_priority;
    out->is_word_exists = nkod_is_word_exists;
    out->add_word = nkod_add_word;
    out->remove_word = nkod_remove_word;
    out->retrieve_next_page = nkod_retrieve_next_page;
    out->is_user_word = nkod_is_user_word;
    out->after_word_selected = nkod_after_word_selected;
    out->get_dictionary_version = get_dictionary_version;
    out->check_image_match = nkod_check_image_match;
    out->get_support_struct_version = nkod_get_support_struct_version;
    out->get_current_data_version = nkod_get_current_data_version;
    out->import = import_user;
    out->export_ = export_user;
    out->learn_text = nkod_learn_text;
    out->batch_add_word = nkod_batch_add_word;
}
