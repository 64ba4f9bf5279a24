// The pieces of an open pinyin or zhuyin dictionary that the graph searches, the guess and the
// candidate scoring read and write. The module state embeds one and passes its address where a
// search takes a handle.
#pragma once

#include <cstdint>

struct image_store;
struct ncd_image_context;
struct ncd_bigram_tables;
struct result_set;
struct token_lattice;

enum {
    NCD_RESULT_CAPACITY = 3072,  // result-set records of one search
    NCD_RESULT_LIMIT = 200,      // epsilon nodes of one search
    NCD_NODE_LIMIT = 20,         // partial nonfull records of one matched length
    NCD_PATH_CAPACITY = 64,      // bytes of a token path
};

enum : uint32_t {
    NCD_PY_OPTION_NO_LIMITS = 1u << 20,         // result and per-node limits lifted
    NCD_PY_OPTION_SKIP_ROOT_FINALS = 1u << 21,  // final-type tokens not taken at the root
};

struct ncd_search_handle {
    const ncd_image_context* context;
    image_store* store;
    const ncd_bigram_tables* bigram;  // null without a class-bigram image
    uint32_t zhuyin;
    uint32_t shuangpin;  // double-pinyin flag of the current search
    uint32_t py_options;
    int typed_letter_count;
    int filter_length;
    int total_length;
    const token_lattice* lattice;
    // Result search: records from the front, nonfull records from the back.
    result_set* results;  // NCD_RESULT_CAPACITY records
    int result_count;
    int nonfull_count;
    int epsilon_count;
    uint32_t limit_reached;
    int result_limit;
    int node_limit;
    uint32_t cloud_flag;
    uint32_t strokes_present;  // a stroke filter was typed: cloud candidates are asked for
};
