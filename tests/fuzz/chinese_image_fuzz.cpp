// Opens arbitrary bytes as a pinyin image ("py.rom"), a zhuyin image ("zy.rom") or a
// class-bigram image ("py") and runs the readers, lookups and tokenizers over it; random keys
// are also cut over a well-formed image. A damaged image must fail to load or give empty
// answers, never read outside the file or the lattice.
#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/chinese/ncd_bigram.h"
#include "dictionary/chinese/ncd_bihua.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_phrase_iter.h"
#include "dictionary/chinese/ncd_reading.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/chinese/ncd_shuangpin.h"
#include "dictionary/chinese/ncd_tokenizer.h"
#include "dictionary/image_store.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/dictionary/image_fixture.h"

namespace {

// Keys from the input's last bytes: letters, keypad digits, separators and zhuyin letters.
std::vector<uint32_t> keys_of(const uint8_t* data, size_t size, int zhuyin) {
    // Reading backwards from the last byte keeps the keys mostly apart from the options and image
    // header at the front. At most 40 keys are made, fewer when the input is shorter.
    std::vector<uint32_t> keys;
    for (size_t i = 0; i < 40 && i < size; ++i) {
        uint8_t b = data[size - 1 - i];
        if (zhuyin) {
            static const uint32_t tones[] = {0x02C7, 0x02C9, 0x02CA, 0x02CB, 0x02D9, 0x60};
            // 222 is 6 times 37, so bytes below it spread evenly over 0x3105 to 0x3129: 221 gives
            // remainder 36 and so 0x3129. The other 34 byte values pick a tone mark or 0x60.
            keys.push_back(b < 222 ? 0x3105 + b % 37 : tones[b % 6]);
        } else {
            // Bytes 200 to 239 give '2' to '9', for example 205 % 8 = 5 gives '7'.
            keys.push_back(b < 200 ? 'a' + b % 26 : b < 240 ? '2' + b % 8 : 0x60);
        }
    }
    return keys;
}

// Cuts one key sequence in the ways the image's kind allows: a zhuyin image gets a single cut, a
// pinyin image six automaton cuts and then the shuangpin functions. The lattice starts
// uninitialized and is reused, so it is cleared before each cut.
void tokenize(const ncd_image_context* c, const uint8_t* data, size_t size) {
    token_lattice lattice;
    // The second byte fills option bits 0 to 7 and the third bits 16 to 23; the bits between stay
    // zero. Inputs too short for a byte fall back to zero.
    const uint32_t options = size > 2 ? data[1] | static_cast<uint32_t>(data[2]) << 16 : 0;
    const int filter = size > 3 ? data[3] % 8 : 0;
    if (c->kind == NCD_IMAGE_ZHUYIN) {
        std::vector<uint32_t> keys = keys_of(data, size, 1);
        ncd_lattice_clear(&lattice);
        ncps_cut_zhuyin_tokens(c, options | NCD_OPTION_WALK, options, nullptr, keys.data(),
                               static_cast<int>(keys.size()), &lattice, filter, 1);
        return;
    }
    std::vector<uint32_t> keys = keys_of(data, size, 0);
    std::vector<key_context_cell> cells(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        // Cells run parallel to the keys and hold one to three letters, the typed key first. For
        // key 'c' (99) at index 1 the count is 2 and the second letter is 'a' + 100 % 26, which is
        // 'w'.
        cells[i].count = static_cast<uint8_t>(1 + i % 3);
        for (int l = 0; l < cells[i].count; ++l) {
            cells[i].letters[l] =
                static_cast<uint16_t>(l == 0 ? keys[i] : 'a' + (keys[i] + l) % 26);
        }
    }
    const int n = static_cast<int>(keys.size());
    // The order matters: the index into this array is also passed to the cut as its kind.
    const ncd_automaton* automata[] = {&c->dfa26, &c->dfa9, &c->dfa_26_v};
    for (uint32_t kind = 0; kind < 3; ++kind) {
        // The best-path bit goes into the second option word only, so each automaton runs once
        // with whatever the input chose and once with the bit forced on.
        for (uint32_t best : {0u, static_cast<uint32_t>(NCD_PY_OPTION_BEST_PATH)}) {
            ncd_lattice_clear(&lattice);
            ncd_cut_pinyin_tokens(c, options | NCD_OPTION_WALK, options | best, automata[kind],
                                  kind, cells.data(), keys.data(), n, &lattice, filter, 1);
            // The bound is inclusive, so both queries are also asked about the position equal to
            // the lattice's count.
            for (int p = 0; p <= lattice.count; ++p) {
                is_spliter(&lattice, p);
                is_special_expanded(&lattice, p, 26);
            }
        }
    }
    ncd_shuangpin_scheme scheme;
    if (ncd_set_shuangpin_table(&scheme, c, ncd_default_shuangpin_table, 'o', ';') == 0) {
        // On this path the keys are ASCII letters, digits or 0x60, so narrowing them loses
        // nothing.
        std::vector<vqunicode_t> typed(keys.begin(), keys.end());
        ncd_lattice_clear(&lattice);
        ncd_cut_sp_tokens(&scheme, c, options, options, cells.data(), keys.data(), n, &lattice,
                          filter, typed.data());
        // Raw input bytes, not tokens from the lattice, stand in for a path here, cut to at most
        // 70.
        std::vector<uint8_t> path(data, data + (size < 70 ? size : 70));
        vqunicode_t evidence[NCD_SP_EVIDENCE_ROOM];
        int key_count, length;
        ncd_sp_build_evidence(&scheme, c, evidence, NCD_SP_EVIDENCE_ROOM, path.data(),
                              static_cast<int>(path.size()), &key_count, &length);
        shuangpin_valid_tokens_input(c, path.data(), static_cast<int>(path.size()), 1);
    }
}

// Descends from node 0 for at most six nodes, so edges that form a cycle cannot keep it going,
// then runs the word lookups, which don't depend on where the descent ended. size must not be
// zero, because bytes are picked with a remainder by it.
void walk_graph(const ncd_image_context* c, image_store* store, const uint8_t* data, size_t size) {
    const int zhuyin = c->kind == NCD_IMAGE_ZHUYIN;
    uint32_t node = 0;
    for (int depth = 0; depth < 6; ++depth) {
        uint32_t h = zhuyin ? ncps_img_read_header(store, node) : ncd_img_read_header(store, node);
        if (ncd_node_type(h, zhuyin) == NCD_NODE_PHRASES) {
            // The record is filled by hand instead of coming from a search, so its range can
            // disagree with the node: range_end may be anything from 0 to 1099, whatever the node
            // holds.
            result_set record;
            std::memset(&record, 0, sizeof(record));
            record.node_position = node;
            record.node_header = static_cast<uint16_t>(h);
            record.mode = static_cast<uint8_t>(depth % 2);
            record.range_first = 0;
            record.range_end = static_cast<uint16_t>(size % 1100);
            record.matched = static_cast<uint8_t>(size % 3);
            ncd_phrase_iter iter;
            ncd_phrase_iter_init(store, &iter, &record);
            // The iterator stops at the first result other than 1; the 1100 cap ends the loop even
            // if a damaged node never does.
            for (int i = 0; i < 1100 && ncd_phrase_iter_next(&iter, depth & 1) == 1; ++i) {
            }
            ncd_phrase_iter_free(&iter);
            const vqunicode_t text[] = {0x4E2D, 0x56FD, 0};
            int first, end;
            ncd_find_phrase_range(store, text, 1, 0, &record, &first, &end);
            if (zhuyin) {
                result_set sets[8];
                ncps_collect_phrase_nodes(c, store, text, 1, sets, 0, 8, 0);
            }
        }
        int n = ncd_node_child_count(h, zhuyin);
        // Leaving here on a childless node also guarantees that edge 0 exists when the fallback
        // below reads it.
        if (n == 0) break;
        uint32_t label = data[depth % size];
        int index;
        int32_t child = zhuyin ? ncps_find_child_edge(store, node, label, h, &index)
                               : ncd_find_child_edge(store, node, label, h, &index);
        // A label without an edge falls back to the first edge, so that random bytes still get
        // deeper into the graph.
        if (child < 0) {
            child = static_cast<int32_t>(zhuyin ? ncps_img_read_edge(store, node, h, 0)
                                                : ncd_img_read_edge(store, node, h, 0));
        }
        // The child offset comes from the image, and the next turn reads a header there without
        // another test, so this check must come before the move.
        if (!ncd_child_in_graph(c, node, static_cast<uint32_t>(child))) break;
        node = static_cast<uint32_t>(child);
    }
    candidate_item item;
    std::memset(&item, 0, sizeof(item));
    for (size_t i = 0; i < 4 && i + 1 < size; ++i) {
        // Two neighbouring bytes select a character from 0x4E00 to 0x9FA5: 1 and 2 make 513, hence
        // 0x5001. Short inputs leave the remaining units zero.
        item.word[i] = static_cast<vqunicode_t>(0x4E00 + (data[i] | data[i + 1] << 8) % 20902);
    }
    uint8_t codes[2 * VQ_WORD_SIZE];
    uint32_t out_node;
    int out_index, found = 0;
    ncd_dict_lookup(c, store, &item, 0, 0, &out_node, &out_index, codes, zhuyin, 0, &found,
                    nullptr);
    result_item items[4];
    result_page page;
    std::memset(&page, 0, sizeof(page));
    page.items = items;
    ncd_dict_query_pronunciation(c, store, item.word, 4, &page, zhuyin);
    // A zero second unit shortens the word to one character, so the same query runs on a single
    // character too.
    item.word[1] = 0;
    ncd_dict_query_pronunciation(c, store, item.word, 4, &page, zhuyin);
    if (!zhuyin) {
        vqunicode_t spelled[NCD_SPELLING_ROOM];
        for (uint32_t p = 0; p < 4; ++p) {
            // Adding one lets the position equal graph_size, just past the last valid offset, and
            // keeps an empty graph from causing a division by zero. Two bytes reach no further
            // than 65535.
            uint32_t position = (data[p % size] | data[(p + 1) % size] << 8) % (c->graph_size + 1);
            ncd_getpy_by_pos(c, store, position, spelled, NCD_SPELLING_ROOM, 1);
            ncd_getfy_by_pos(c, store, position);
        }
    }
    ncd_check_bihua(c, store, 0x53, 0, 2, item.word);
    ncd_check_bihua(c, store, 0xFFFFFFFFu, 0xFFFFFFFFu, 17, item.word);
}

void fuzz_bigram(image_store* store) {
    ncd_bigram_tables tables;
    if (ncd_init_bigram(&tables, store) == 0) {
        for (uint32_t node = 0; node < 64; node += 7) ncd_img_read_bigram(&tables, node, node % 5);
        for (uint32_t c = 0; c < 8; ++c) {
            ncd_get_class_uni(&tables, c);
            ncd_get_class_bow(&tables, c);
            ncd_get_bi_prob(&tables, ncd_get_class_bi(&tables, c, 7 - c));
            ncd_get_wic(&tables, c);
        }
    }
    // Runs whether or not the tables were initialized.
    ncd_free_bigram(&tables);
}

// A well-formed pinyin image for the key tokenization, built once.
const kvtest::OpenedChineseImage& reference_image() {
    static kvtest::OpenedChineseImage* image = new kvtest::OpenedChineseImage(
        kvtest::build_chinese_image(kvtest::pinyin_spec(kvtest::standard_pinyin_syllables())).bytes,
        NCD_IMAGE_PINYIN, "5.008");
    return *image;
}

}  // namespace

// The first byte chooses the run: its remainder by 3 selects pinyin, zhuyin or bigram, bit 2 the
// version string and bit 3 the loader's last argument. Mode 12 therefore loads pinyin as "5.009"
// with that argument 1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two bytes are the least that leave a non-empty image behind the mode byte, which walk_graph
    // relies on.
    if (size < 2) return 0;
    const uint8_t mode = data[0];
    // The store works over this copy, so the vector has to outlive store_close.
    std::vector<uint8_t> bytes(data + 1, data + size);
    dictionary_file file =
        kvtest::memory_record(bytes.data(), static_cast<uint32_t>(bytes.size()), VQ_MEMORY_HOST);
    image_store* store = store_open(&file, VQ_IMAGE_HEADER_SIZE, 0);
    if (store == nullptr) return 0;
    switch (mode % 3) {
        case 0:
        case 1: {
            ncd_image_context context;
            uint32_t kind = mode % 3 == 0 ? NCD_IMAGE_PINYIN : NCD_IMAGE_ZHUYIN;
            if (ncd_load_image_sections(&context, store, kind, (mode & 4) ? "5.009" : "5.008",
                                        (mode >> 3) & 1) == 0) {
                walk_graph(&context, store, bytes.data(), bytes.size());
                tokenize(&context, bytes.data(), bytes.size());
            }
            // The sections are released after a failed load as well as after a successful one.
            ncd_free_image_sections(&context);
            break;
        }
        default:
            fuzz_bigram(store);
            break;
    }
    store_close(store);
    const kvtest::OpenedChineseImage& reference = reference_image();
    if (reference.load_result() == 0) {
        // This pass follows every mode, bigram included, and gets the input with its mode byte, so
        // the options come from one byte earlier than over the image.
        tokenize(const_cast<kvtest::OpenedChineseImage&>(reference).context(), data, size);
    }
    return 0;
}
