// Opening and closing a stroke dictionary and the operations it hands to its inner pinyin
// dictionary.
#include "dictionary/chinese/nbd_module.h"

#include <cstring>

#include "dictionary/chinese/ncd_bihua.h"
#include "dictionary/chinese/ncd_learning.h"
#include "dictionary/chinese/ncd_module.h"
#include "dictionary/chinese/ncud_text.h"
#include "dictionary/image_store.h"
#include "dictionary/image_version.h"
#include "dictionary/nerith_memory.h"

namespace {

dictionary_handle* inner_of(dictionary_handle* handle) {
    return nbd_state(handle)->inner;
}

void reload_user(nbd_module_state* state) {
    NCUD_check_reload(nbd_inner(state)->user);
}

// Finds "bh.rom" and "bh.ram" among the files; the host positions of streams are kept.
void open_stores(nbd_module_state* state, dictionary_file** files, uint32_t count, long* offsets,
                 dictionary_file** rom) {
    for (uint32_t i = 0; i < count; ++i) offsets[i] = nerith_get_original_offset(files[i]);
    for (uint32_t i = 0; i < count; ++i) {
        dictionary_file* file = files[i];
        image_version version = {};
        nerith_read_image_version(&version, file);
        if (file->role == VQ_RomFile && check_image_shortname(&version, "bh.rom") &&
            state->rom_store == nullptr) {
            state->base.rom_version = version;
            state->rom_store = store_open(file, vq_img_init_offset(file), 1);
            *rom = file;
        } else if (file->role == VQ_RamFile && check_image_shortname(&version, "bh.ram") &&
                   state->ram_store == nullptr) {
            state->base.ram_version = version;
            state->ram_store = store_open(file, vq_img_init_offset(file), 1);
        }
    }
    for (uint32_t i = 0; i < count; ++i) nerith_set_original_offset(files[i], offsets[i]);
}

// The list's characters past U+9FA5 are looked up in the extra table once, not at every key.
int resolve_beyond(nbd_module_state* state) {
    const uint32_t n = state->image.beyond_count;
    if (n == 0) return 0;
    state->beyond_codes = static_cast<uint64_t*>(nerith_malloc(sizeof(uint64_t) * n));
    if (state->beyond_codes == nullptr) return -1;
    ncd_module_state* inner = nbd_inner(state);
    for (uint32_t i = 0; i < n; ++i) {
        const vqunicode_t c = static_cast<vqunicode_t>(state->image.beyond[i] >> 16);
        uint64_t code = 0;
        if (!ncd_char_bihua(&inner->image, inner->store, c, &code)) code = 0;
        state->beyond_codes[i] = code;
    }
    return 0;
}

int nbd_adjust_priority(dictionary_handle*, candidate_item*, int8_t, int32_t) {
    return -1;
}

int nbd_is_word_exists(dictionary_handle* handle, candidate_item* item) {
    dictionary_handle* inner = inner_of(handle);
    return inner->ops.is_word_exists(inner, item);
}

int nbd_add_word(dictionary_handle* handle, candidate_item* item, const vqunicode_t* evidence) {
    dictionary_handle* inner = inner_of(handle);
    return inner->ops.add_word(inner, item, evidence);
}

int nbd_remove_word(dictionary_handle* handle, candidate_item* item) {
    dictionary_handle* inner = inner_of(handle);
    return inner->ops.remove_word(inner, item);
}

int nbd_is_user_word(dictionary_handle* handle, candidate_item* item) {
    dictionary_handle* inner = inner_of(handle);
    return inner->ops.is_user_word(inner, item);
}

int nbd_after_word_selected(dictionary_handle* handle, const word_history* history) {
    nbd_module_state* state = nbd_state(handle);
    reload_user(state);
    ncd_dict_adaptive_learning_learn(nbd_inner(state), history, 0);
    return 0;
}

// The pinyin module's own import, export, text learning and conversion check for the user
// dictionary and the table and re-read the user dictionary first.
int nbd_import(dictionary_handle* handle, dictionary_file* file) {
    dictionary_handle* inner = inner_of(handle);
    return inner->ops.import(inner, file);
}

int nbd_export(dictionary_handle* handle, dictionary_file* file) {
    dictionary_handle* inner = inner_of(handle);
    return inner->ops.export_(inner, file);
}

int nbd_learn_text(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                   uint32_t option) {
    dictionary_handle* inner = inner_of(handle);
    return inner->ops.learn_text(inner, text, length, option);
}

int nbd_simp_to_trad(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                     int32_t max, result_page* page) {
    dictionary_handle* inner = inner_of(handle);
    return inner->ops.simp_to_trad(inner, text, length, max, page);
}

int nbd_trad_to_simp(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                     int32_t max, result_page* page) {
    dictionary_handle* inner = inner_of(handle);
    return inner->ops.trad_to_simp(inner, text, length, max, page);
}

int nbd_dump(dictionary_handle* handle, int32_t max, result_page* page) {
    nbd_module_state* state = nbd_state(handle);
    ncd_module_state* inner = nbd_inner(state);
    if (inner->user == nullptr || page == nullptr) return -1;
    reload_user(state);
    return ncud_dump(handle, inner->user, max, page);
}

int nbd_batch_add_word(dictionary_handle* handle, candidate_item* items,
                       const vqunicode_t (*evidences)[VQ_EVIDENCE_SIZE], int32_t count) {
    nbd_module_state* state = nbd_state(handle);
    if (items == nullptr) return 0;
    reload_user(state);
    int added = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (nbd_add_word(handle, &items[i], evidences != nullptr ? evidences[i] : nullptr) == 0) {
            ++added;
        }
    }
    return added;
}

}  // namespace

ncd_module_state* nbd_inner(nbd_module_state* state) {
    return ncd_state(state->inner);
}

dictionary_handle* nbd_init(dictionary_file** files, uint32_t count) {
    if (files == nullptr || count == 0) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        if (files[i] == nullptr || !ncd_check_image_match(VQ_DICTIONARY_TYPE_STROKE, files[i])) {
            return nullptr;
        }
    }
    auto* state = static_cast<nbd_module_state*>(nerith_malloc(sizeof(nbd_module_state)));
    auto* offsets = static_cast<long*>(nerith_malloc(sizeof(long) * count));
    if (state == nullptr || offsets == nullptr) {
        nerith_free(state);
        nerith_free(offsets);
        return nullptr;
    }
    memset(state, 0, sizeof(*state));
    state->base.dictionary_type = VQ_DICTIONARY_TYPE_STROKE;
    dictionary_file* rom = nullptr;
    open_stores(state, files, count, offsets, &rom);
    nerith_free(offsets);
    bool ok = state->rom_store != nullptr && state->ram_store != nullptr;
    // Every operation goes on to the inner dictionary: without it there is no stroke dictionary.
    if (ok) state->inner = ncd_initialize(files, count);
    ok = ok && state->inner != nullptr;
    if (ok) {
        ncd_build_ops(&state->inner->ops);
        ok = nbd_read_stroke_image(state->rom_store, vq_img_init_offset(rom), rom->size,
                                   &state->image) == 0;
    }
    if (ok) ok = resolve_beyond(state) == 0;
    if (ok) {
        const int32_t cells = nbd_inner(state)->cell_count;
        const size_t bytes = sizeof(uint32_t) * static_cast<size_t>(cells > 0 ? cells : 1);
        state->cell_cursors = static_cast<uint32_t*>(nerith_malloc(bytes));
        ok = state->cell_cursors != nullptr;
        if (ok) memset(state->cell_cursors, 0, bytes);
    }
    if (!ok) {
        nbd_deinit(&state->base);
        return nullptr;
    }
    return &state->base;
}

int nbd_deinit(dictionary_handle* handle) {
    if (handle == nullptr) return 0;
    nbd_module_state* state = nbd_state(handle);
    if (state->inner != nullptr) ncd_deinitialize(state->inner);
    if (state->rom_store != nullptr) store_close(state->rom_store);
    if (state->ram_store != nullptr) store_close(state->ram_store);
    nbd_free_stroke_image(&state->image);
    nerith_free(state->beyond_codes);
    nerith_free(state->cell_cursors);
    nerith_free(state);
    return 0;
}

void nbd_build_ops(dictionary_ops* ops) {
    ops->initialize = nbd_init;
    ops->deinitialize = nbd_deinit;
    ops->search = nbd_search;
    ops->retrieve_next_word_candidates = nbd_search_association;
    ops->next_phrase = nbd_next_phrase;
    ops->adjust_priority = nbd_adjust_priority;
    ops->is_word_exists = nbd_is_word_exists;
    ops->add_word = nbd_add_word;
    ops->remove_word = nbd_remove_word;
    ops->retrieve_next_page = nbd_retrieve_next_page;
    ops->is_user_word = nbd_is_user_word;
    ops->after_word_selected = nbd_after_word_selected;
    // Version, image check and structure version are the pinyin module's.
    ops->get_dictionary_version = ncd_get_dictionary_version;
    ops->check_image_match = ncd_check_image_match;
    ops->get_support_struct_version = ncd_get_support_struct_version;
    ops->get_current_data_version = ncd_get_current_data_version;
    ops->import = nbd_import;
    ops->export_ = nbd_export;
    ops->learn_text = nbd_learn_text;
    ops->simp_to_trad = nbd_simp_to_trad;
    ops->trad_to_simp = nbd_trad_to_simp;
    ops->dump = nbd_dump;
    ops->batch_add_word = nbd_batch_add_word;
}
