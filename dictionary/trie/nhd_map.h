// The Latin-to-Devanagari map of the Hindi transliteration dictionary: a chained hash map of
// UTF-16 strings. A vowel key carries its dependent sign as value and its independent letter as
// second value; a few combinations are marked special (they never take or give a virama).
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

// A value that writes nothing (the inherent vowel "a" after a consonant).
constexpr vqunicode_t NHD_NOTHING = 0xFFFF;

struct nhd_map_entry {
    uint32_t hash;
    vqunicode_t* key;
    vqunicode_t* value;
    vqunicode_t* second_value;  // null when none
    nhd_map_entry* next;
    uint32_t has_second;
    uint32_t special;
};

struct nhd_map {
    uint32_t count;
    int32_t bucket_count;
    nhd_map_entry** buckets;
};

// ELF string hash over 16-bit units, top bit cleared.
uint32_t nhd_elf_hash(const vqunicode_t* key);
// The bucket of a key; a non-positive bucket count gives bucket 0.
int nhd_bucket_of(const nhd_map* map, const vqunicode_t* key);

// 0, or -1 when memory runs out (the map is left as it was).
int nhd_map_add(nhd_map* map, const vqunicode_t* key, const vqunicode_t* value);
int nhd_map_add_special(nhd_map* map, const vqunicode_t* key, const vqunicode_t* value);
int nhd_map_add_base(nhd_map* map, const vqunicode_t* key, const vqunicode_t* value, int special);
// `out` gets a copy of the value, or an empty string for a missing key.
void nhd_map_get(const nhd_map* map, const vqunicode_t* key, vqunicode_t* out);
const vqunicode_t* nhd_map_get_no_buf_copy(const nhd_map* map, const vqunicode_t* key);
void nhd_map_get_sec_value(const nhd_map* map, const vqunicode_t* key, vqunicode_t* out);
const vqunicode_t* nhd_map_get_sec_value_no_buf_copy(const nhd_map* map, const vqunicode_t* key);
const vqunicode_t* nhd_map_get_special_no_buf_copy(const nhd_map* map, const vqunicode_t* key);
// 0, or -1 when the key is absent.
int nhd_map_remove(nhd_map* map, const vqunicode_t* key);
void nhd_map_free(nhd_map* map);
// The 100-bucket map with the built-in entries; null when memory runs out.
nhd_map* nhd_map_init();
