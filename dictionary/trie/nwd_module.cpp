// The western dictionary's open and close, image checks and versions, part-of-speech data, dn
// index, secondary dictionaries, user-dictionary forwarding and operations table.
#include <cstring>

#include "dictionary/image_store.h"
#include "dictionary/image_version.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/bitset.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/trie/nwud_text.h"
#include "dictionary/vq_ram.h"

namespace {

const char kStructVersion[] = "5.003";
const char kLegacyVersion[] = "5.002";

// Learned-store widths: word id bits and follower number bits.
constexpr uint32_t kKeyWidth = 20;
constexpr uint32_t kValueWidth = 21;
constexpr uint32_t kLegacyKeyWidth = 18;
constexpr uint32_t kLegacyValueWidth = 18;
constexpr uint32_t kFollowerLimit = 0x7FFFFFFF;

constexpr uint32_t kPosTail = 20;      // five u32 at the file's end
constexpr uint32_t kPosRowWords = 20;  // word ids per row of the next-word table
constexpr uint32_t kPosRowEnd = 0xFFFFFFFFu;

int read_u32(image_store* store, uint32_t offset, uint32_t* out) {
    uint8_t b[4];
    if (store->read(b, 4, offset, store) != 4) return -1;
    *out = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    return 0;
}

int is_version(dictionary_file* file, const char* version) {
    return nerith_utils_check_image_match_general(file, version, version);
}

// Step 1 of the open: every file's structure version. 0 and the legacy flag, or -1.
int check_versions(dictionary_file** files, uint32_t count, uint32_t* out_legacy) {
    uint32_t legacy = 0;
    for (uint32_t i = 0; i < count; ++i) {
        dictionary_file* file = files[i];
        // Gesture files carry no image header; the gesture search checks them.
        if (file == nullptr || file->role == VQ_GestureConfigFile ||
            file->role == VQ_GestureIndexFile) {
            continue;
        }
        if (file->role == VQ_UsrFile) {
            if (!nerith_utils_check_image_match_general(file, kLegacyVersion, kStructVersion)) {
                return -1;
            }
            continue;
        }
        if (legacy) {
            if (!is_version(file, kLegacyVersion)) return -1;
        } else if (!is_version(file, kStructVersion)) {
            if (!is_version(file, kLegacyVersion)) return -1;
            legacy = 1;
        }
    }
    *out_legacy = legacy;
    return 0;
}

int load_dn_index(nwd_handle* h) {
    uint32_t dn_offset;
    uint32_t count;
    uint32_t bits;
    if (read_u32(h->rom_store, 36, &dn_offset) != 0) return -1;
    if (dn_offset > UINT32_MAX - 40) return -1;
    h->dn_index_offset = VQ_IMAGE_HEADER_SIZE + dn_offset;
    if (read_u32(h->rom_store, h->dn_index_offset, &count) != 0 ||
        read_u32(h->rom_store, h->dn_index_offset + 4, &bits) != 0) {
        return -1;
    }
    // The blocks must lie inside the file; the bit map covers every word id a block may name.
    const uint64_t end = h->dn_index_offset + 8 + static_cast<uint64_t>(count) * NWD_DN_BLOCK_SIZE;
    if (end > h->rom_file->size) return -1;
    if (bits > NWD_USER_DN_BASE) return -1;
    h->dn_index_count = static_cast<int32_t>(count);
    h->dn_bit_map = bitset_new(bits);
    return h->dn_bit_map != nullptr ? 0 : -1;
}

int read_bytes(image_store* store, uint32_t offset, uint32_t length, uint8_t** out) {
    *out = static_cast<uint8_t*>(nerith_malloc(length == 0 ? 1 : length));
    if (*out == nullptr) return -1;
    if (length != 0 && store->read(*out, length, offset, store) != static_cast<int>(length)) {
        return -1;
    }
    return 0;
}

// The part-of-speech data from the end of the rom file; every size is checked against the file.
int load_pos_data(nwd_handle* h) {
    nwd_pos_data* p = &h->pos_data;
    const uint32_t size = h->rom_file->size;
    if (size < VQ_IMAGE_HEADER_SIZE + kPosTail) return -1;
    uint32_t n, start, fallback, bits, x;
    if (read_u32(h->rom_store, size - 4, &n) != 0 || read_u32(h->rom_store, size - 8, &start) != 0 ||
        read_u32(h->rom_store, size - 12, &fallback) != 0 ||
        read_u32(h->rom_store, size - 16, &bits) != 0 ||
        read_u32(h->rom_store, size - 20, &x) != 0) {
        return -1;
    }
    if (n > NWD_MAX_POS_TAGS || (n != 0 && (bits < 1 || bits > 8))) return -1;
    const uint64_t matrix = static_cast<uint64_t>(n) * n;
    const uint64_t cube = matrix * n;
    const uint64_t table = static_cast<uint64_t>(n) * kPosRowWords * 4;
    const uint64_t need = kPosTail + static_cast<uint64_t>(x) + table + cube + matrix;
    if (need > size - VQ_IMAGE_HEADER_SIZE) return -1;
    p->pos_count = static_cast<int32_t>(n);
    p->start_pos = start;
    p->default_pos = fallback;
    p->pos_bits = bits;
    p->matrix_size = static_cast<int32_t>(matrix);
    p->cube_size = static_cast<int32_t>(cube);
    p->table_size = static_cast<int32_t>(table);
    const uint32_t tags_at = size - kPosTail - x;
    const uint32_t table_at = tags_at - static_cast<uint32_t>(table);
    const uint32_t matrix_at = table_at - static_cast<uint32_t>(cube) - static_cast<uint32_t>(matrix);
    if (read_bytes(h->rom_store, tags_at, x, &p->tags) != 0) return -1;
    p->tags_size = static_cast<int32_t>(x);
    if (read_bytes(h->rom_store, matrix_at, static_cast<uint32_t>(matrix), &p->matrix) != 0) {
        return -1;
    }
    uint8_t* raw;
    if (read_bytes(h->rom_store, table_at, static_cast<uint32_t>(table), &raw) != 0) {
        nerith_free(raw);
        return -1;
    }
    p->next_words = static_cast<uint32_t*>(nerith_malloc(table == 0 ? 4 : table));
    if (p->next_words == nullptr) {
        nerith_free(raw);
        return -1;
    }
    for (uint64_t i = 0; i < table / 4; ++i) {
        const uint8_t* b = raw + i * 4;
        p->next_words[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    nerith_free(raw);
    return 0;
}

void free_pos_data(nwd_pos_data* p) {
    nerith_free(p->matrix);
    nerith_free(p->next_words);
    nerith_free(p->tags);
    memset(p, 0, sizeof(*p));
}

// "w_pt_br.rom" -> "pt_br" -> the dictionary code.
int set_language(nwd_handle* h) {
    const char* name = h->common.rom_version.short_name;
    vqunicode_t wide[VQ_SHORT_NAME_SIZE];
    int n = 0;
    for (const char* c = name + 2; *c != 0 && *c != '.' && n < VQ_SHORT_NAME_SIZE - 1; ++c) {
        wide[n++] = static_cast<uint8_t>(*c);
    }
    wide[n] = 0;
    vqunicode_t mapped[VQ_SHORT_NAME_SIZE + 8] = {};
    short_name_map(mapped, wide);
    for (int i = 0; i < 15 && mapped[i] != 0; ++i) h->language_code[i] = mapped[i];
    h->language_code[15] = 0;
    return alph_init(&h->alpha, h->language_code);
}

nwd_handle* as_western(dictionary_handle* handle) {
    if (handle == nullptr || handle->dictionary_type != VQ_DICTIONARY_TYPE_WESTERN) return nullptr;
    return reinterpret_cast<nwd_handle*>(handle);
}

}  // namespace

dictionary_handle* nwd_init(dictionary_file** files, uint32_t count) {
    if (files == nullptr) return nullptr;
    uint32_t legacy = 0;
    if (check_versions(files, count, &legacy) != 0) return nullptr;  // image not match

    auto* h = static_cast<nwd_handle*>(nerith_malloc(sizeof(nwd_handle)));
    if (h == nullptr) return nullptr;
    memset(h, 0, sizeof(*h));
    h->common.dictionary_type = VQ_DICTIONARY_TYPE_WESTERN;
    h->legacy = legacy;
    h->page_mode = 0;
    nerith_utils_read_dictionary_file_version(&h->common, files, count);

    dictionary_file* rom = nullptr;
    dictionary_file* ram = nullptr;
    dictionary_file* usr = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (files[i] == nullptr) continue;
        if (files[i]->role == VQ_RomFile) rom = files[i];
        if (files[i]->role == VQ_RamFile) ram = files[i];
        if (files[i]->role == VQ_UsrFile) usr = files[i];
    }
    // A rom always comes with its ram: the trie's value fields live there.
    if (rom == nullptr || ram == nullptr ||
        !nerith_utils_check_image_shortname_and_type(&h->common, "w_", "western", usr == nullptr)) {
        nerith_free(h);
        return nullptr;
    }

    h->rom_file = rom;
    h->rom_store = store_open(rom, VQ_IMAGE_HEADER_SIZE, 1);
    uint32_t trie_offset = 0;
    bool ok = h->rom_store != nullptr && load_dn_index(h) == 0 &&
              read_u32(h->rom_store, 32, &trie_offset) == 0 &&
              trie_offset <= UINT32_MAX - VQ_IMAGE_HEADER_SIZE;
    if (ok) {
        h->ram = vq_ram_init_by_img(ram);
        ok = h->ram != nullptr && h->ram->part_count >= 4 &&
             nerith_adaptive_learning_setup(&h->adaptive, h->ram, 1, 2,
                                            legacy ? kLegacyKeyWidth : kKeyWidth,
                                            legacy ? kLegacyValueWidth : kValueWidth,
                                            kFollowerLimit) == 0;
        h->has_adaptive = ok ? 1 : 0;
    }
    if (ok && usr != nullptr) {
        nwud_init(usr, &h->user_dict);  // a failed user dictionary leaves none
    }
    if (ok) {
        dictionary_file* blocks[2] = {rom, ram};
        const uint32_t offsets[2] = {VQ_IMAGE_HEADER_SIZE + trie_offset,
                                     h->ram->base + h->ram->parts[0].offset};
        h->image = wd_image_open(blocks, offsets, 2);
        ok = h->image != nullptr;
    }
    if (ok && !legacy) ok = load_pos_data(h) == 0;  // initialize pos_data failed
    if (ok) {
        h->candidates = nwd_candidate_buffer_get_instance();
        ok = h->candidates != nullptr;
    }
    if (ok) ok = set_language(h) == 0;  // initialize alphabet failed
    if (ok) ok = nwd_curve_open(h, files, count) == 0;  // gesture files given but unusable
    if (!ok) {
        nwd_uninit(&h->common);
        return nullptr;
    }
    if (h->user_dict != nullptr) {
        memcpy(h->user_dict->language, h->language_code, sizeof(h->language_code));
    }
    return &h->common;
}

int nwd_uninit(dictionary_handle* handle) {
    nwd_handle* h = as_western(handle);
    if (h == nullptr) return 0;
    nwd_curve_close(h);
    if (h->candidates != nullptr) nwd_candidate_buffer_deinit(h->candidates);
    if (h->image != nullptr) wd_image_close(h->image);
    nwud_uninit(&h->user_dict);
    bitset_free(h->dn_bit_map);
    if (h->rom_store != nullptr) store_close(h->rom_store);
    vq_ram_deinit(h->ram);
    nwd_free_nerith_input(&h->input);
    nwd_free_sentence_results(h);
    free_pos_data(&h->pos_data);
    alph_deinit(&h->alpha);
    nerith_free(h);
    return 0;
}

int nwd_get_dictionary_version(dictionary_handle*) {
    return NWD_DICTIONARY_VERSION;
}

int nwd_get_support_struct_version(uint32_t, char* out) {
    if (out == nullptr) return -1;
    memcpy(out, kStructVersion, sizeof(kStructVersion));
    return 0;
}

int nwd_get_current_data_version(uint32_t, dictionary_file* file, char* out) {
    return nerith_utils_get_current_data_version(file, out);
}

int nwd_check_image_match(uint32_t, dictionary_file* file) {
    return nerith_utils_check_image_match_general(file, kStructVersion, kStructVersion);
}

int32_t nwd_pos_of(const nwd_handle* h, int32_t id) {
    const nwd_pos_data& p = h->pos_data;
    if (p.pos_count == 0) return 0;
    if (id < 0) return -1;
    const uint64_t entries = static_cast<uint64_t>(p.tags_size) * 8 / p.pos_bits;
    if (static_cast<uint64_t>(id) < entries) {
        const uint64_t bit = static_cast<uint64_t>(id) * p.pos_bits;
        uint32_t value = 0;
        for (uint32_t i = 0; i < p.pos_bits; ++i) {
            const uint64_t b = bit + i;
            value = value << 1 | ((p.tags[b / 8] >> (7 - b % 8)) & 1u);
        }
        return static_cast<int32_t>(value);
    }
    if (id == NWD_NO_WORD) return static_cast<int32_t>(p.start_pos);
    return static_cast<int32_t>(p.default_pos);
}

int nwd_read_dn_index_block(nwd_handle* h, uint16_t first, uint16_t second,
                            nwd_dn_block* out_block) {
    const uint32_t key = static_cast<uint32_t>(first) << 16 | second;
    int32_t lo = 0;
    int32_t hi = h->dn_index_count;
    nwd_dn_block block = {};
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        uint8_t b[NWD_DN_BLOCK_SIZE];
        const uint32_t at = h->dn_index_offset + 8 + static_cast<uint32_t>(mid) * NWD_DN_BLOCK_SIZE;
        if (h->rom_store->read(b, NWD_DN_BLOCK_SIZE, at, h->rom_store) != NWD_DN_BLOCK_SIZE) {
            return -1;
        }
        const uint32_t probe = static_cast<uint32_t>(b[0] | b[1] << 8) << 16 | (b[2] | b[3] << 8);
        if (probe < key) {
            lo = mid + 1;
        } else {
            hi = mid;
            block.first = static_cast<uint16_t>(b[0] | b[1] << 8);
            block.second = static_cast<uint16_t>(b[2] | b[3] << 8);
            memcpy(&block.first_dn, b + 4, 4);
            memcpy(&block.last_dn, b + 8, 4);
        }
    }
    if (lo >= h->dn_index_count) return -1;
    *out_block = block;
    return block.first == first && block.second == second ? 0 : -1;
}

static void mark_block(nwd_handle* h, uint16_t first, uint16_t second) {
    nwd_dn_block block;
    if (nwd_read_dn_index_block(h, first, second, &block) != 0) return;
    // A range from the image is trusted only inside the bit map.
    if (block.first_dn > block.last_dn || block.first_dn >= h->dn_bit_map->bit_count) return;
    uint32_t last = block.last_dn;
    if (last >= h->dn_bit_map->bit_count) last = h->dn_bit_map->bit_count - 1;
    bitset_set_range(h->dn_bit_map, block.first_dn, last - block.first_dn + 1, 1);
}

void nwd_set_dn_index_bitmap(nwd_handle* h) {
    bitset_clear(h->dn_bit_map);
    const wd_input& in = h->input.wd;
    if (in.position_count < 1) return;
    if (in.position_count == 1) {
        for (int i = 0; i < in.choice_counts[0]; ++i) mark_block(h, in.choices[0][i], 0);
        return;
    }
    for (int i = 0; i < in.choice_counts[0]; ++i) {
        for (int j = 0; j < in.choice_counts[1]; ++j) {
            mark_block(h, in.choices[0][i], in.choices[1][j]);
        }
    }
}

int nwd_attach_secondary_dictionary(dictionary_handle* primary, dictionary_handle* secondary) {
    nwd_handle* p = as_western(primary);
    if (p == nullptr) return -1;
    if (p->fater != nullptr) return -3;
    nwd_handle* s = as_western(secondary);
    if (s == nullptr || s == p) return -1;
    for (int32_t i = 0; i < p->secondary_count; ++i) {
        if (p->secondaries[i] == s) return -2;
    }
    if (p->secondary_count >= NWD_MAX_SECONDARIES) return -3;
    p->secondaries[p->secondary_count] = s;
    p->secondary_penalties[p->secondary_count] = NWD_SECONDARY_PENALTY;
    ++p->secondary_count;
    s->fater = p;
    return 0;
}

int nwd_detach_secondary_dictionary(dictionary_handle* primary, dictionary_handle* secondary) {
    nwd_handle* p = as_western(primary);
    if (p == nullptr || p->secondary_count == 0) return -1;
    for (int32_t i = 0; i < p->secondary_count; ++i) {
        if (p->secondaries[i] != reinterpret_cast<nwd_handle*>(secondary)) continue;
        p->secondaries[i]->fater = nullptr;
        for (int32_t j = i; j + 1 < p->secondary_count; ++j) {
            p->secondaries[j] = p->secondaries[j + 1];
            p->secondary_penalties[j] = p->secondary_penalties[j + 1];
        }
        --p->secondary_count;
        p->secondaries[p->secondary_count] = nullptr;
        return 0;
    }
    return -1;
}

int nwd_import_user_dic(dictionary_handle* handle, dictionary_file* file) {
    nwd_handle* h = as_western(handle);
    if (h == nullptr || h->user_dict == nullptr) return -1;
    nwud_reload(h->user_dict);
    const nwud_import_listener listener = nwd_curve_import_listener(h);
    return nwud_import(h->user_dict, &listener, file);
}

int nwd_export_user_dic(dictionary_handle* handle, dictionary_file* file) {
    nwd_handle* h = as_western(handle);
    if (h == nullptr || h->user_dict == nullptr) return -1;
    nwud_reload(h->user_dict);
    return nwud_export(h->user_dict, file, nullptr);
}

int nwd_dump(dictionary_handle* handle, int32_t max_count, result_page* page) {
    nwd_handle* h = as_western(handle);
    if (h == nullptr || h->user_dict == nullptr) return 0;
    nwud_reload(h->user_dict);
    return nwud_dump(handle, h->user_dict, max_count, page);
}

void nwd_build_ops(dictionary_ops* out) {
    out->initialize = nwd_init;
    out->deinitialize = nwd_uninit;
    out->search = nwd_search;
    out->retrieve_next_word_candidates = nwd_retrieve_next_word;
    out->next_phrase = nwd_next_phrase;
    out->adjust_priority = nwd_adjust_priority;
    out->is_word_exists = nwd_is_word_exists;
    out->add_word = nwd_add_word;
    out->remove_word = nwd_remove_word;
    out->has_linked_words = nwd_has_linked_words;
    out->get_linked_words = nwd_get_linked_words;
    out->get_linked_words_by_index = nwd_get_linked_words_by_index;
    out->attach_secondary_dictionary = nwd_attach_secondary_dictionary;
    out->detach_secondary_dictionary = nwd_detach_secondary_dictionary;
    out->retrieve_next_page = nwd_retrieve_next_page;
    out->is_user_word = nwd_is_user_word;
    out->after_word_selected = nwd_after_word_selected;
    out->learn_text = nwd_learn_text;
    out->learn_sentence = nwd_learn_sentence;
    out->get_dictionary_version = nwd_get_dictionary_version;
    out->check_image_match = nwd_check_image_match;
    out->get_support_struct_version = nwd_get_support_struct_version;
    out->get_current_data_version = nwd_get_current_data_version;
    out->import = nwd_import_user_dic;
    out->export_ = nwd_export_user_dic;
    out->dump = nwd_dump;
    out->batch_add_word = nwd_batch_add_word;
    out->curve_search = nwd_curve_search;
    out->get_spell_check_suggestions = nwd_get_suggestions;
}
