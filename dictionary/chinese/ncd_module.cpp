// Opening and closing a pinyin dictionary, the image checks and the small operations.
#include "dictionary/chinese/ncd_module.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "dictionary/chinese/ncd_association.h"
#include "dictionary/chinese/ncd_learning.h"
#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/chinese/ncd_ngram.h"
#include "dictionary/chinese/ncd_reading.h"
#include "dictionary/chinese/ncud_text.h"
#include "dictionary/chinese/ncud_upgrade.h"
#include "dictionary/image_store.h"
#include "dictionary/image_version.h"
#include "dictionary/nst_table.h"
#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/vq_ram.h"

namespace {

// The cell arrays grow together so that they always hold cell_count entries.
int grow_cells(ncd_module_state* state) {
    // Makes room for one more cell but leaves cell_count alone; the caller raises it once all
    // three entries are filled. With two cells loaded, each array grows to three entries and slot
    // 2 is the free one.
    const size_t n = static_cast<size_t>(state->cell_count) + 1;
    auto* cells = static_cast<ncud_dictionary**>(realloc(state->cells, n * sizeof(ncud_dictionary*)));
    if (cells == nullptr) return -1;
    // Each new pointer goes into the state at once, because a successful realloc has already
    // released the old block. If a later realloc fails, the state still owns valid arrays and
    // ncd_deinitialize can free them.
    state->cells = cells;
    auto* indexes = static_cast<int32_t*>(realloc(state->cell_indexes, n * sizeof(int32_t)));
    if (indexes == nullptr) return -1;
    state->cell_indexes = indexes;
    auto* priorities = static_cast<uint8_t*>(realloc(state->cell_priorities, n));
    if (priorities == nullptr) return -1;
    state->cell_priorities = priorities;
    return 0;
}

int zhuyin_of(const ncd_module_state* state) {
    return ncd_is_zhuyin(state) ? 1 : 0;
}

void refresh_user_context(ncd_module_state* state) {
    // The context holds copies of the store and cell array pointers, and grow_cells may move those
    // arrays, so the copies are taken again before a lookup that uses them.
    ncd_user_context(state, zhuyin_of(state));
}

// The files a module takes; zhuyin ignores every image the pinyin module alone reads.
struct opened_files {
    dictionary_file* main;
    dictionary_file* bigram;
    dictionary_file* scheme;
    int gestures;
};

// Returns -1 when a file the module needs cannot be taken, which makes open_state give up. A file
// of an unknown role, with a name that does not fit or one already supplied is passed over with 0,
// so the order of files decides which of two equal images is used.
int open_file(ncd_module_state* state, dictionary_file* file, opened_files* out) {
    const bool zhuyin = ncd_is_zhuyin(state);
    const char* main_name = zhuyin ? "zy.rom" : "py.rom";
    const char* user_name = zhuyin ? "cht" : "chs";
    // The scheme text is handled before the version is read, since open_state lets it through
    // unchecked for pinyin. It is kept as a file here and parsed by ncd_initialize after the image
    // sections are loaded, because the table setup takes the loaded image.
    if (file->role == VQ_SchemeTextFile) {
        if (!zhuyin) out->scheme = file;
        return 0;
    }
    image_version version = {};
    nerith_read_image_version(&version, file);
    if (zhuyin && file->role != VQ_RomFile && file->role != VQ_UsrFile &&
        file->role != VQ_CellFile) {
        return 0;
    }
    switch (file->role) {
    case VQ_RomFile:
        // Three kinds of image share the rom role, so the short name tells them apart. Both
        // modules take the conversion table, while the stroke image counts for pinyin alone.
        if (check_image_shortname(&version, "st.rom")) {
            if (state->conversion == nullptr) state->conversion = nst_init(file);
        } else if (!zhuyin && check_image_shortname(&version, "bh.rom")) {
            // Just a flag: ncd_initialize hands it to ncd_load_image_sections, so the stroke image
            // may come before or after the main one in the file list.
            state->stroke_image = 1;
        } else if (check_image_shortname(&version, main_name) && state->store == nullptr) {
            // The version is copied into the handle because the section loader is later given its
            // struct_version.
            state->base.rom_version = version;
            state->store = store_open(file, vq_img_init_offset(file), 1);
            if (state->store == nullptr) return -1;
            out->main = file;
        }
        return 0;
    case VQ_UsrFile:
        if (check_image_shortname(&version, user_name) && state->user == nullptr) {
            state->base.usr_version = version;
            // A user image that does not load is no reason to refuse the dictionary: user stays
            // null, and adding, removing, learning, import and export then report -1 while
            // searching the main image remains possible.
            state->user = NCUD_load(file, 0, 0);
            if (state->user != nullptr &&
                nerith_adaptive_learning_setup(&state->learning, state->user->ram, 2, 3, 30, 21,
                                               50) == 0) {
                // Set only when the setup over the user dictionary's ram succeeded. A failure
                // leaves the flag 0 and the opening goes on.
                state->learning_ready = 1;
            }
        }
        return 0;
    case VQ_CellFile:
        if (check_image_shortname(&version, user_name)) {
            // Room is made before the cell is loaded, so a loaded cell has a slot waiting and
            // cannot be lost to a failed allocation.
            if (grow_cells(state) != 0) return -1;
            const int index = read_cell_idx(file);
            // A negative index is refused here, which lets ncd_user_context present the index
            // array as unsigned ids.
            if (index < 0) return -1;
            ncud_dictionary* cell = NCUD_load(file, 1, static_cast<uint32_t>(index));
            if (cell == nullptr) return -1;
            state->cells[state->cell_count] = cell;
            state->cell_indexes[state->cell_count] = index;
            state->cell_priorities[state->cell_count] = 0;
            // Raised last: ncd_deinitialize closes the first cell_count cells, so a cell that
            // failed to load is never among them.
            ++state->cell_count;
        }
        return 0;
    case VQ_BigramFile:
        if (check_image_shortname(&version, "py") && state->bigram_store == nullptr) {
            state->bigram_store = store_open(file, vq_img_init_offset(file), 1);
            if (state->bigram_store == nullptr) return -1;
            out->bigram = file;
        }
        return 0;
    case VQ_GestureIndexFile:
    case VQ_GestureConfigFile:
        // The role's distance from the index role serves as both array slot and bit number: the
        // index file takes slot 0 and bit value 1, the config file slot 1 and bit value 2. The two
        // roles must stay neighbours in their enum. Passing the same role twice sets the same bit
        // and keeps the later file.
        state->gesture_files[file->role - VQ_GestureIndexFile] = file;
        out->gestures |= 1 << (file->role - VQ_GestureIndexFile);
        return 0;
    default:
        return 0;
    }
}

int data_versions_equal(dictionary_file* a, dictionary_file* b) {
    char va[VQ_DATA_VERSION_SIZE] = {};
    char vb[VQ_DATA_VERSION_SIZE] = {};
    // A version that cannot be read counts as different, so two unreadable files do not pass as a
    // matching pair.
    if (nerith_utils_get_current_data_version(a, va) != 0) return 0;
    if (nerith_utils_get_current_data_version(b, vb) != 0) return 0;
    return strcmp(va, vb) == 0;
}

// Exactly this structure version (the general check also passes an empty one).
int struct_version_is(dictionary_file* file, const char* wanted) {
    image_version version = {};
    if (nerith_read_image_version(&version, file) != 0) return 0;
    // A stream keeps its position, so it is put back to the start for the next reader of the file,
    // such as the second version check in ncd_check_image_match.
    if (file->storage_kind == VQ_STORAGE_STREAM) store_file_seek(file, 0, VQ_SEEK_SET);
    return strcmp(version.struct_version, wanted) == 0;
}

int ncd_remove_word(dictionary_handle* handle, candidate_item* item) {
    ncd_module_state* state = ncd_state(handle);
    if (state->user == nullptr || item == nullptr) return -1;
    // The user dictionary is given the chance to reload before it is touched; the operations below
    // keep the same order, so that none of them works on data read before the check.
    NCUD_check_reload(state->user);
    return NCUD_remove(state->user, item);
}

int ncd_is_user_word(dictionary_handle* handle, candidate_item* item) {
    ncd_module_state* state = ncd_state(handle);
    if (state->user == nullptr || item == nullptr) return 0;
    NCUD_check_reload(state->user);
    refresh_user_context(state);
    // NCUD_contains answers with a non-negative number when the word is found, and 0 is a hit too,
    // hence the comparison with >= 0.
    return NCUD_contains(&state->user_context, state->user, item, 0, 0, zhuyin_of(state)) >= 0 ? 1 : 0;
}

int ncd_is_word_exists(dictionary_handle* handle, candidate_item* item) {
    ncd_module_state* state = ncd_state(handle);
    if (item == nullptr) return 0;
    NCUD_check_reload(state->user);
    uint32_t node = 0;
    int phrase = 0;
    // The main image is asked first, then the user dictionary, then the cells in loading order;
    // the first hit ends the search. The node and phrase the lookup reports are not needed here.
    if (ncd_dict_lookup(&state->image, state->store, item, 0, 0, &node, &phrase, nullptr,
                        zhuyin_of(state), 0, nullptr, nullptr) == 1) {
        return 1;
    }
    refresh_user_context(state);
    if (state->user != nullptr &&
        NCUD_contains(&state->user_context, state->user, item, 0, 0, zhuyin_of(state)) >= 0) {
        return 1;
    }
    for (int32_t i = 0; i < state->cell_count; ++i) {
        if (NCUD_contains(&state->user_context, state->cells[i], item, 0, 0, zhuyin_of(state)) >= 0) return 1;
    }
    return 0;
}

int ncd_query_pronunciation(dictionary_handle* handle, const vqunicode_t* word,
                            int32_t query_size, result_page* page) {
    ncd_module_state* state = ncd_state(handle);
    if (word == nullptr || page == nullptr) return -1;
    NCUD_check_reload(state->user);
    return ncd_dict_query_pronunciation(&state->image, state->store, word, query_size, page,
                                        zhuyin_of(state));
}

int convert(dictionary_handle* handle, const vqunicode_t* text, int32_t length, int32_t max,
            result_page* page, int32_t direction) {
    ncd_module_state* state = ncd_state(handle);
    // The conversion table comes from the optional st.rom image, so both directions fail with -1
    // when the dictionary was opened without it.
    if (state->conversion == nullptr) return -1;
    return simp_trad_convert(state->conversion, text, page, length, max, direction);
}

int ncd_simp_to_trad(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                     int32_t max, result_page* page) {
    return convert(handle, text, length, max, page, VQ_ST_SIMP_TO_TRAD);
}

int ncd_trad_to_simp(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                     int32_t max, result_page* page) {
    return convert(handle, text, length, max, page, VQ_ST_TRAD_TO_SIMP);
}

// Adds one word; 0 added, 1 present already, -1 failure.
int add_one(ncd_module_state* state, candidate_item* item, const vqunicode_t* evidence) {
    refresh_user_context(state);
    const uint32_t tag = item->tag;
    // The store is given tag 3 in place of a tag outside 3, 6, 7 and the cell range. An item with
    // tag 1, for example, is stored as 3 and gets its 1 back afterwards, so the caller's item
    // keeps its tag whether or not the add succeeds.
    if (tag != 3 && tag != 6 && tag != 7 && tag < NCUD_CELL_TAG_BASE) item->tag = 3;
    // Takes the address of the state's user pointer, not the pointer itself, so the call is able
    // to put another dictionary in its place. Do not keep a copy of state->user across it.
    const int32_t result = NCUD_add_word(&state->user_context, &state->user, item, evidence, 0, 0,
                                         0, nullptr, 0, zhuyin_of(state));
    item->tag = tag;
    // -2 has to be tested before the general negative case, or a word already present would be
    // reported as a failure.
    if (result == -2) return 1;
    return result < 0 ? -1 : 0;
}

int ncd_adjust_priority(dictionary_handle* handle, candidate_item* item, int8_t flag,
                        int32_t value) {
    ncd_module_state* state = ncd_state(handle);
    if (state->user == nullptr) return -1;
    NCUD_check_reload(state->user);
    return ncd_dict_adjust_priority(state, item, flag, value, zhuyin_of(state));
}

int ncd_after_word_selected(dictionary_handle* handle, const word_history* history) {
    ncd_module_state* state = ncd_state(handle);
    // Having no user dictionary is not an error here: there is nowhere to learn to, and the
    // selection itself still counts as handled.
    if (state->user == nullptr || history == nullptr) return 0;
    NCUD_check_reload(state->user);
    if (history->history_size > 0) {
        // Learning gets a copy of the newest entry at index 0, so whatever it changes in the item
        // does not reach the caller's const history. An empty history skips this step, but the
        // succession learning below still runs.
        candidate_item first = history->history_items[0];
        ncd_learn_selected_word(state, &first, zhuyin_of(state));
    }
    ncd_dict_adaptive_learning_learn(state, history, zhuyin_of(state));
    return 0;
}

int ncd_learn_text(dictionary_handle* handle, const vqunicode_t* text, int32_t length, uint32_t) {
    ncd_module_state* state = ncd_state(handle);
    if (state->user == nullptr) return -1;
    NCUD_check_reload(state->user);
    return ncd_dict_learn_text(state, text, length, zhuyin_of(state));
}

int ncd_import(dictionary_handle* handle, dictionary_file* file) {
    ncd_module_state* state = ncd_state(handle);
    if (state->user == nullptr || file == nullptr) return -1;
    NCUD_check_reload(state->user);
    const int zhuyin = zhuyin_of(state);
    return ncud_import(ncd_user_context(state, zhuyin), &state->user, file, zhuyin);
}

int ncd_export(dictionary_handle* handle, dictionary_file* file) {
    ncd_module_state* state = ncd_state(handle);
    if (state->user == nullptr || file == nullptr) return -1;
    NCUD_check_reload(state->user);
    const int zhuyin = zhuyin_of(state);
    return ncud_export(ncd_user_context(state, zhuyin), state->user, file, zhuyin);
}

int ncd_dump(dictionary_handle* handle, int32_t max, result_page* page) {
    ncd_module_state* state = ncd_state(handle);
    if (state->user == nullptr || page == nullptr) return -1;
    NCUD_check_reload(state->user);
    return ncud_dump(handle, state->user, max, page);
}

}  // namespace

int ncd_get_dictionary_version(dictionary_handle*) {
    return NCD_DICTIONARY_VERSION;
}

int ncd_get_support_struct_version(uint32_t, char* out) {
    if (out == nullptr) return -1;
    // Six bytes are the five characters and the closing NUL, so out must have room for at least
    // six.
    memcpy(out, "5.008", 6);
    return 0;
}

int ncd_get_current_data_version(uint32_t, dictionary_file* file, char* out) {
    if (file == nullptr || out == nullptr) return -1;
    return nerith_utils_get_current_data_version(file, out);
}

// Returns the one context embedded in the state, not a fresh object: a later call overwrites it,
// and it is valid only as long as the state is.
ncud_context* ncd_user_context(ncd_module_state* state, int zhuyin) {
    ncud_context* context = &state->user_context;
    context->image = &state->image;
    context->main_store = state->store;
    context->zhuyin = zhuyin;
    context->cells = state->cells;
    // The ids are the same 32-bit words seen as unsigned. No value changes, because open_file
    // refuses negative indexes.
    context->cell_ids = reinterpret_cast<const uint32_t*>(state->cell_indexes);
    context->cell_count = static_cast<uint32_t>(state->cell_count);
    return context;
}

uint32_t ncd_word_length(const candidate_item* item) {
    // The bound keeps the scan inside the array when a word fills it without a terminator; the
    // result is then VQ_WORD_SIZE - 1.
    uint32_t n = 0;
    while (n < VQ_WORD_SIZE - 1 && item->word[n] != 0) ++n;
    return n;
}

int ncd_check_image_match(uint32_t, dictionary_file* file) {
    if (file == nullptr) return 0;
    if (file->role == VQ_UsrFile) {
        // Only an exact "5.007" is old: an empty or cut-short version is a damaged header.
        if (struct_version_is(file, "5.007") && ncud_upgrade(file) != 0) return 0;
        // The version is read again from the file, so an upgraded image has to show the new
        // version itself before the deeper user image check runs. This check can therefore rewrite
        // a user file, even if the opening fails later.
        if (!struct_version_is(file, "5.008")) return 0;
        return NCUD_check_image_match(file) ? 1 : 0;
    }
    // Other images may carry one structure version more than user images. The type argument plays
    // no part in the decision.
    return struct_version_is(file, "5.008") || struct_version_is(file, "5.009") ? 1 : 0;
}

namespace {

// Every file must pass the image check (the pinyin module reads its scheme text unchecked);
// a zeroed state of the type then takes the files in order. Null on any failure.
ncd_module_state* open_state(dictionary_file** files, uint32_t count, uint32_t type,
                             opened_files* out) {
    if (files == nullptr && count > 0) return nullptr;
    // All files are checked before anything is allocated, so a refusal here needs no cleanup. For
    // zhuyin the scheme text gets no exemption and must pass the check like an image, though
    // open_file would then ignore it.
    for (uint32_t i = 0; i < count; ++i) {
        if (files[i] == nullptr) return nullptr;
        const bool unchecked =
            type == VQ_DICTIONARY_TYPE_PINYIN && files[i]->role == VQ_SchemeTextFile;
        if (!unchecked && !ncd_check_image_match(type, files[i])) return nullptr;
    }
    // Zeroed memory matters: a null store, user or conversion means "not loaded yet" to open_file,
    // and ncd_deinitialize relies on it when an opening stops halfway.
    auto* state = static_cast<ncd_module_state*>(calloc(1, sizeof(ncd_module_state)));
    if (state == nullptr) return nullptr;
    state->base.dictionary_type = type;
    *out = {};
    bool ok = true;
    for (uint32_t i = 0; ok && i < count; ++i) ok = open_file(state, files[i], out) == 0;
    // A main image is the one file that must be there. An empty list, or one with only user and
    // cell images, reads without error and is still refused at this point.
    if (ok && out->main != nullptr) {
        state->search.result_limit = 0x7fffffff;
        state->search.node_limit = 0x7fffffff;
        return state;
    }
    ncd_deinitialize(&state->base);
    return nullptr;
}

// The search handle over the state's own records, once the image is loaded.
dictionary_handle* finish_open(ncd_module_state* state) {
    // The search handle points into the state itself, to its image, results and lattice, so an
    // opened state must never be moved or copied.
    state->search.context = &state->image;
    state->search.store = state->store;
    // The tables are a plain member and so always have an address; null is what tells the searches
    // that no bigram image was loaded.
    state->search.bigram = state->bigram_store != nullptr ? &state->bigram : nullptr;
    state->search.zhuyin = static_cast<uint32_t>(zhuyin_of(state));
    state->search.results = state->results;
    state->search.lattice = &state->lattice;
    refresh_user_context(state);
    return &state->base;
}

}  // namespace

dictionary_handle* ncd_initialize(dictionary_file** files, uint32_t count) {
    opened_files opened = {};
    ncd_module_state* state = open_state(files, count, VQ_DICTIONARY_TYPE_PINYIN, &opened);
    if (state == nullptr) return nullptr;
    dictionary_file* main_file = opened.main;
    // The bigram image is optional, but one that is present must carry the same data version as
    // the main image, or the whole opening fails.
    bool ok = opened.bigram == nullptr || data_versions_equal(opened.bigram, main_file);
    if (ok) {
        state->western_words = nwd_candidate_buffer_get_instance();
        ok = state->western_words != nullptr;
        if (state->bigram_store != nullptr) {
            ok = ncd_init_bigram(&state->bigram, state->bigram_store) == 0;
            state->work_size = NCD_NGRAM_WORK_SIZE;
        } else {
            state->work_size = NCD_PLAIN_WORK_SIZE;
        }
        if (ok) {
            // The size is recorded beforehand according to whether a bigram image is open, so
            // work_size tells which of the two layouts the buffer has.
            state->work = static_cast<uint8_t*>(calloc(1, state->work_size));
            ok = state->work != nullptr;
        }
    }
    // From here on each step is joined with ok, so the first failure skips the rest and a single
    // cleanup below serves them all. The sections must come first, since the scheme tables are
    // built from the loaded image.
    ok = ok && ncd_load_image_sections(&state->image, state->store, NCD_IMAGE_PINYIN,
                                       state->base.rom_version.struct_version,
                                       static_cast<int>(state->stroke_image)) == 0;
    ok = ok && ncd_enum_key_word_init(&state->key_words) == 0;
    if (ok) {
        // Double pinyin is prepared in either case: from the scheme file when one was given,
        // otherwise from the built-in table. A scheme file that cannot be parsed fails the opening
        // and does not fall back to the built-in one.
        if (opened.scheme != nullptr) {
            ok = ncd_set_shuangpin_table_from_file(&state->scheme, &state->image,
                                                   opened.scheme) == 0;
        } else {
            ok = ncd_set_shuangpin_table(&state->scheme, &state->image,
                                         ncd_default_shuangpin_table, 'o', ';') == 0;
        }
    }
    // Both gesture images or none: a single one gives no gesture search.
    const bool gesture = opened.gestures == 3;
    // The value 3 is bits 0 and 1 together, one for each gesture file. With a single file the
    // value is 1 or 2, its version is not compared and the dictionary opens without gesture
    // search.
    if (ok && gesture) {
        ok = data_versions_equal(state->gesture_files[0], main_file) &&
             data_versions_equal(state->gesture_files[1], main_file);
    }
    if (!ok) {
        ncd_deinitialize(&state->base);
        return nullptr;
    }
    dictionary_handle* handle = finish_open(state);
    // Last: the gesture user source reads the user dictionary through the user context.
    if (gesture && ncd_curve_open(state) != 0) {
        ncd_deinitialize(handle);
        return nullptr;
    }
    return handle;
}

dictionary_handle* ncps_initialize(dictionary_file** files, uint32_t count) {
    opened_files opened = {};
    // Zhuyin needs none of the bigram, double-pinyin, key-word or gesture setup of ncd_initialize;
    // those members stay zero and the shared closing code has to cope with that.
    ncd_module_state* state = open_state(files, count, VQ_DICTIONARY_TYPE_ZHUYIN, &opened);
    if (state == nullptr) return nullptr;
    // The stroke flag is passed as 0, in line with open_file, which does not take the stroke image
    // for zhuyin.
    if (ncd_load_image_sections(&state->image, state->store, NCD_IMAGE_ZHUYIN,
                                state->base.rom_version.struct_version, 0) != 0) {
        ncd_deinitialize(&state->base);
        return nullptr;
    }
    return finish_open(state);
}

int ncd_deinitialize(dictionary_handle* handle) {
    if (handle == nullptr) return 0;
    ncd_module_state* state = ncd_state(handle);
    // Users are closed before what they use: the gesture search and the merge go first, while the
    // dictionaries and image they were built on are still open. The function also serves
    // half-opened states, so a new member must be releasable when it is still zero.
    ncd_curve_close(state);
    ncd_reset_search_state(state);
    for (int32_t i = 0; i < state->cell_count; ++i) NCUD_close(state->cells[i]);
    NCUD_close(state->user);
    ncd_free_image_sections(&state->image);
    // The tables are released before the store they were set up from, and only if that store was
    // opened.
    if (state->bigram_store != nullptr) {
        ncd_free_bigram(&state->bigram);
        store_close(state->bigram_store);
    }
    free(state->work);
    free(state->guess_matrix);
    free(state->tone_lattice);
    ncd_ngram_state_free(state->ngram);
    if (state->western_words != nullptr) nwd_candidate_buffer_deinit(state->western_words);
    nst_deinit(state->conversion);
    free(state->cells);
    free(state->cell_indexes);
    free(state->cell_priorities);
    // The evidence buffers are allocated at first use during searches, but they belong to the
    // state and are freed here.
    free(state->key_word_merged.evidence);
    free(state->key_word_bound.evidence);
    // The main store closes after the image sections that were loaded from it. The secondary
    // dictionary is not closed at all: the state only borrows it, and its owner must keep it open
    // while it is attached.
    if (state->store != nullptr) store_close(state->store);
    ncd_enum_key_word_free(&state->key_words);
    free(state);
    return 0;
}

int ncd_attach_secondary_dictionary(dictionary_handle* handle, dictionary_handle* secondary) {
    ncd_module_state* state = ncd_state(handle);
    // The type is checked before the current attachment, so a null or non-western handle gives -1
    // even when another dictionary is attached. After that, -2 means this one is attached already
    // and -3 that a different one must be detached first.
    if (secondary == nullptr || secondary->dictionary_type != VQ_DICTIONARY_TYPE_WESTERN) {
        return -1;
    }
    if (state->secondary == secondary) return -2;
    if (state->secondary != nullptr) return -3;
    state->secondary = secondary;
    return 0;
}

int ncd_detach_secondary_dictionary(dictionary_handle* handle, dictionary_handle* secondary) {
    ncd_module_state* state = ncd_state(handle);
    // The null test is needed because an unattached state also holds null, and detaching null
    // would otherwise look like a match.
    if (secondary == nullptr || state->secondary != secondary) return -1;
    state->secondary = nullptr;
    return 0;
}

int ncd_set_subdictionary_priority(dictionary_handle* handle, int32_t index, uint32_t priority) {
    if (handle == nullptr) return -1;
    ncd_module_state* state = ncd_state(handle);
    // Negative indexes name the four special sources and the others the cells in loading order.
    // With two cells loaded, -4 to 1 is accepted.
    if (index < -4 || index >= state->cell_count) return -1;
    // Only the low eight bits are kept, so a priority of 256 would be stored as 0.
    const uint8_t value = static_cast<uint8_t>(priority);
    if (index < 0) {
        // Maps -1 to entry 0, the main image, and -4 to entry 3, the secondary dictionary.
        state->priorities[-index - 1] = value;
    } else {
        state->cell_priorities[index] = value;
    }
    return 0;
}

int ncd_add_word(dictionary_handle* handle, candidate_item* item, const vqunicode_t* evidence) {
    ncd_module_state* state = ncd_state(handle);
    if (state->user == nullptr || item == nullptr) return -1;
    NCUD_check_reload(state->user);
    // Items with tag 4 take their own route, whose result below 1 is a failure. This route never
    // answers 1 for "present already", as add_one does.
    if (item->tag == 4) return ncd_add_multi_sound_phrase(state, item, 6, zhuyin_of(state)) < 1 ? -1 : 0;
    return add_one(state, item, evidence);
}

int ncd_batch_add_word(dictionary_handle* handle, candidate_item* items,
                       const vqunicode_t (*evidences)[VQ_EVIDENCE_SIZE], int32_t count) {
    ncd_module_state* state = ncd_state(handle);
    // Without a user dictionary or items, an empty batch still succeeds with 0 and only a batch
    // with something to add fails.
    if (state->user == nullptr || items == nullptr) return count < 1 ? 0 : -1;
    NCUD_check_reload(state->user);
    int added = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Counts only words newly added. A word already present returns 1 and a failed one -1, and
        // neither stops the loop: three items of which one is present give 2, so a result below
        // count does not tell which items were left out.
        if (ncd_add_word(handle, &items[i], evidences != nullptr ? evidences[i] : nullptr) == 0) {
            ++added;
        }
    }
    return added;
}

namespace {

// The operations both types share: each reads the zhuyin flag from the handle's type.
void build_shared_ops(dictionary_ops* ops) {
    // The table is filled in but not cleared, so it must arrive zeroed for the slots a module does
    // not set to read as null.
    ops->deinitialize = ncd_deinitialize;
    ops->next_phrase = ncd_next_phrase;
    ops->is_word_exists = ncd_is_word_exists;
    ops->add_word = ncd_add_word;
    ops->remove_word = ncd_remove_word;
    ops->is_user_word = ncd_is_user_word;
    ops->adjust_priority = ncd_adjust_priority;
    ops->after_word_selected = ncd_after_word_selected;
    ops->learn_text = ncd_learn_text;
    ops->import = ncd_import;
    ops->export_ = ncd_export;
    ops->dump = ncd_dump;
    ops->get_dictionary_version = ncd_get_dictionary_version;
    ops->check_image_match = ncd_check_image_match;
    ops->get_support_struct_version = ncd_get_support_struct_version;
    ops->get_current_data_version = ncd_get_current_data_version;
    ops->query_pronunciation = ncd_query_pronunciation;
    ops->simp_to_trad = ncd_simp_to_trad;
    ops->trad_to_simp = ncd_trad_to_simp;
    ops->batch_add_word = ncd_batch_add_word;
}

}  // namespace

void ncd_build_ops(dictionary_ops* ops) {
    build_shared_ops(ops);
    ops->initialize = ncd_initialize;
    ops->search = ncd_search;
    // Both modules use this same association search; their first search and their paging functions
    // differ.
    ops->retrieve_next_word_candidates = ncd_search_association;
    ops->attach_secondary_dictionary = ncd_attach_secondary_dictionary;
    ops->detach_secondary_dictionary = ncd_detach_secondary_dictionary;
    ops->retrieve_next_page = ncd_retrieve_next_page;
    ops->curve_search = ncd_curve_search;
}

// No secondary dictionary and no gesture search: those slots stay empty.
void ncps_build_ops(dictionary_ops* ops) {
    build_shared_ops(ops);
    ops->initialize = ncps_initialize;
    ops->search = ncps_search;
    ops->retrieve_next_word_candidates = ncd_search_association;
    ops->retrieve_next_page = ncps_retrieve_next_page;
}
