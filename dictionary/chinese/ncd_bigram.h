// The class-bigram image ("py", file role 5) beside the pinyin image: the word-class table of
// the graph's phrases at its front and six model sections stored back to front.
//
// Layout after the 32-byte header (all u32 little-endian):
//   M entries {node position, area offset}, sorted by node position;
//   the id area: per node, one u16 word-class id per text index, at data start + 8M + offset;
//   u32 M;
//   section 5 (class table: per class {unigram index, back-off index}), u32 its length;
//   section 4 (bigram values), u32 length; section 3 (class back-off values), u32 length;
//   section 2 (class unigram values), u32 length; section 1 (word-in-class values), u32 length;
//   section 0 (K x K class matrix, then u32 K), u32 its length.
#pragma once

#include <cstdint>

struct dictionary_file;
struct image_store;

enum {
    NCD_BIGRAM_SECTIONS = 6,
    NCD_NGRAM_WORK_SIZE = 2520,
    NCD_GUESS_WORK_SIZE = 131072,
    NCD_NO_WORD_CLASS = 65535,
};

struct ncd_bigram_tables {
    image_store* store;  // the caller's; null without a bigram image
    // Sections 1..5 copied (index 0 unused: the matrix is read in place).
    uint8_t* sections[NCD_BIGRAM_SECTIONS];
    uint32_t lengths[NCD_BIGRAM_SECTIONS];
    uint32_t offsets[NCD_BIGRAM_SECTIONS];  // absolute file offsets
    uint32_t class_count;                   // K
    uint32_t matrix_offset;                 // absolute offset of the K x K bytes
    uint32_t word_class_count;              // M
    uint8_t* work;                          // the n-gram work buffer
};

// Locates and copies the sections of an open bigram store. 0, or -1 when a length does not fit
// the file, the matrix or the word-class table does not fit its section, or memory runs out
// (copied buffers stay for ncd_free_bigram).
int ncd_init_bigram(ncd_bigram_tables* tables, image_store* store);
void ncd_free_bigram(ncd_bigram_tables* tables);
// 1 when the bigram image's data version equals the main image's.
int ncd_bigram_version_matches(dictionary_file* bigram, dictionary_file* main);

// The word-class id of text index `text_index` of the node; 65535 without an entry, without a
// bigram image, or when the id lies outside the id area.
uint32_t ncd_img_read_bigram(const ncd_bigram_tables* tables, uint32_t node, uint32_t text_index);

inline uint32_t ncd_get_class(uint32_t id) {
    return id >> 5;
}
inline uint32_t ncd_get_wic_index(uint32_t id) {
    return id & 31;
}
// Model values; 0 for an index outside its section.
uint32_t ncd_get_wic(const ncd_bigram_tables* tables, uint32_t i);
uint32_t ncd_get_class_uni(const ncd_bigram_tables* tables, uint32_t c);
uint32_t ncd_get_class_bow(const ncd_bigram_tables* tables, uint32_t c);
uint32_t ncd_get_class_bi(const ncd_bigram_tables* tables, uint32_t c1, uint32_t c2);
uint32_t ncd_get_bi_prob(const ncd_bigram_tables* tables, uint32_t q);

// 1 when the class matrix and the class table reach the user classes and the end sentinel
// (classes 1020..1023); an image that does not is not used for the sentence lattice.
int ncd_bigram_covers_user_classes(const ncd_bigram_tables* tables);
