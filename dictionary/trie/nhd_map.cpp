/*
 * Builds and serves a chained hash table that maps short ASCII spellings to Devanagari code units.
 * nhd_map_init fills it from the static rows, and the order of the adds matters: a key's first add
 * sets its value, while a repeated add sets its second value. Lookups, adds and removals pick a
 * chain through nhd_bucket_of, so they agree on where a key lives. The map owns private copies of
 * its strings, which nhd_map_remove and nhd_map_free release.
 */
#include "dictionary/trie/nhd_map.h"

#include <cstdlib>
#include <cstring>

#include "dictionary/wchar_utils.h"

namespace {

// Fixed for the life of a map: nothing rehashes, so further adds only lengthen the chains.
constexpr int kBucketCount = 100;
// Keys have at most 3 ASCII characters and values at most 3 units.
constexpr int kTableUnits = 4;

struct MapRow {
    const char* key;
    // Units not listed in a row are zero and act as the terminator; "ksh" fills three units and
    // leaves the fourth as its end.
    vqunicode_t value[kTableUnits];
};

// Every key with its dependent value (consonants, vowel signs, signs, digits).
const MapRow kPlainRows[] = {
    {"k", {0x0915}},   {"c", {0x0915}},   {"kh", {0x0916}},  {"g", {0x0917}},
    {"gh", {0x0918}},  {"ch", {0x091A}},  {"Ch", {0x091B}},  {"chh", {0x091B}},
    {"j", {0x091C}},   {"jh", {0x091D}},  {"z", {0x091D}},   {"T", {0x091F}},
    {"Th", {0x0920}},  {"D", {0x0921}},   {"Dh", {0x0922}},  {"N", {0x0923}},
    {"t", {0x0924}},   {"th", {0x0925}},  {"d", {0x0926}},   {"dh", {0x0927}},
    {"n", {0x0928}},   {"p", {0x092A}},   {"ph", {0x092B}},  {"f", {0x092B}},
    {"b", {0x092C}},   {"bh", {0x092D}},  {"m", {0x092E}},   {"y", {0x092F}},
    {"r", {0x0930}},   {"l", {0x0932}},   {"L", {0x0933}},   {"v", {0x0935}},
    {"w", {0x0935}},   {"sh", {0x0936}},  {"Sh", {0x0937}},  {"shh", {0x0937}},
    {"s", {0x0938}},   {"h", {0x0939}},   {"ksh", {0x0915, 0x094D, 0x0937}},
    {"a", {NHD_NOTHING}}, {"aa", {0x093E}}, {"A", {0x093E}},  {"i", {0x093F}},
    {"ii", {0x0940}},  {"I", {0x0940}},   {"ee", {0x0940}},  {"u", {0x0941}},
    {"uu", {0x0942}},  {"U", {0x0942}},   {"oo", {0x0942}},  {"e", {0x0947}},
    {"ai", {0x0948}},  {"o", {0x094B}},   {"au", {0x094C}},
    {"M", {0x0902}},   {"H", {0x0903}},
    {"0", {0x0966}},   {"1", {0x0967}},   {"2", {0x0968}},   {"3", {0x0969}},
    {"4", {0x096A}},   {"5", {0x096B}},   {"6", {0x096C}},   {"7", {0x096D}},
    {"8", {0x096E}},   {"9", {0x096F}},
};

// Added again: the second add gives each vowel key its independent letter.
const MapRow kIndependentVowelRows[] = {
    {"a", {0x0905}},  {"aa", {0x0906}}, {"A", {0x0906}},  {"i", {0x0907}}, {"ii", {0x0908}},
    {"I", {0x0908}},  {"ee", {0x0908}}, {"u", {0x0909}},  {"uu", {0x090A}}, {"U", {0x090A}},
    {"oo", {0x090A}}, {"e", {0x090F}},  {"ai", {0x0910}}, {"o", {0x0913}}, {"au", {0x0914}},
};

// Its key occurs in no other row, so it gets a first value and no second one.
const MapRow kCombinationRow = {"aM", {0x0905, 0x0902}};

// Added with the special flag set, which nhd_map_get_special_no_buf_copy requires; the ordinary
// getters find these keys too.
const MapRow kSpecialRows[] = {
    {"aH", {0x0905, 0x0903}}, {"OM", {0x0950}}, {"g.n", {0x0917, 0x0902}},
    {"D.N", {0x0921, 0x0901}}, {".n", {0x0902}},
};

// The extra unit carries the terminator along. The caller owns the copy and gets null when
// allocation fails.
vqunicode_t* copy_string(const vqunicode_t* s) {
    const size_t n = static_cast<size_t>(wchar_len(s)) + 1;
    auto* copy = static_cast<vqunicode_t*>(std::malloc(n * sizeof(vqunicode_t)));
    if (copy != nullptr) std::memcpy(copy, s, n * sizeof(vqunicode_t));
    return copy;
}

nhd_map_entry* find_entry(const nhd_map* map, const vqunicode_t* key) {
    if (map == nullptr || key == nullptr) return nullptr;
    for (nhd_map_entry* e = map->buckets[nhd_bucket_of(map, key)]; e != nullptr; e = e->next) {
        if (wchar_cmp(e->key, key) == 0) return e;
    }
    return nullptr;
}

// Does not unlink the entry, so a caller must first detach it from its chain or be discarding the
// whole map. Null strings are fine, since free ignores them.
void free_entry(nhd_map_entry* e) {
    std::free(e->key);
    std::free(e->value);
    std::free(e->second_value);
    std::free(e);
}

// A missing value becomes an empty string, so out is written in either case. It needs room for the
// value and its terminator.
void copy_out(vqunicode_t* out, const vqunicode_t* value) {
    if (value == nullptr) {
        out[0] = 0;
        return;
    }
    wchar_cpy(out, value);
}

int add_row(nhd_map* map, const MapRow& row, int special) {
    // Zero filling terminates the widened key, which leaves room for three characters.
    vqunicode_t key[kTableUnits] = {};
    for (int i = 0; row.key[i] != 0; ++i) key[i] = static_cast<vqunicode_t>(row.key[i]);
    return nhd_map_add_base(map, key, row.value, special);
}

}  // namespace

uint32_t nhd_elf_hash(const vqunicode_t* key) {
    uint32_t h = 0;
    for (; *key != 0; ++key) {
        h = (h << 4) + *key;
        // Folds the top four bits back into bits 4 to 7 and then clears them, so the next shift by
        // four loses nothing. Three ASCII characters never reach those bits: "kh" gives 0x6B0 +
        // 0x68 = 0x718, or 1816, which lands in bucket 16 of 100.
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return h & 0x7FFFFFFFu;
}

int nhd_bucket_of(const nhd_map* map, const vqunicode_t* key) {
    // Avoids a modulo by zero; nhd_map_free likewise treats such a map as having one bucket.
    if (map->bucket_count <= 0) return 0;
    return static_cast<int>(nhd_elf_hash(key) % static_cast<uint32_t>(map->bucket_count));
}

// Returns 0 on success and -1 when memory runs out. A known key keeps its first value and count:
// "aa" holds 0x093E, then gains 0x0906 as its second value. A third add replaces that second
// value.
int nhd_map_add_base(nhd_map* map, const vqunicode_t* key, const vqunicode_t* value, int special) {
    nhd_map_entry* existing = find_entry(map, key);
    if (existing != nullptr) {
        // Copied before the old second value is freed, so a failed allocation leaves the entry
        // unchanged and value may even point at that old string.
        vqunicode_t* second = copy_string(value);
        if (second == nullptr) return -1;
        std::free(existing->second_value);
        existing->second_value = second;
        existing->has_second = 1;
        // The latest add decides the flag for the whole entry, including its first value.
        existing->special = special != 0 ? 1 : 0;
        return 0;
    }
    // Zeroed memory leaves next and second_value null, so free_entry can also clean up a
    // half-built entry.
    auto* e = static_cast<nhd_map_entry*>(std::calloc(1, sizeof(nhd_map_entry)));
    if (e == nullptr) return -1;
    e->hash = nhd_elf_hash(key);
    e->key = copy_string(key);
    e->value = copy_string(value);
    e->special = special != 0 ? 1 : 0;
    if (e->key == nullptr || e->value == nullptr) {
        free_entry(e);
        return -1;
    }
    // Walks the links themselves, so an empty bucket and the end of a chain are handled by the
    // same store.
    nhd_map_entry** tail = &map->buckets[nhd_bucket_of(map, key)];
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = e;
    map->count += 1;
    return 0;
}

int nhd_map_add(nhd_map* map, const vqunicode_t* key, const vqunicode_t* value) {
    return nhd_map_add_base(map, key, value, 0);
}

int nhd_map_add_special(nhd_map* map, const vqunicode_t* key, const vqunicode_t* value) {
    return nhd_map_add_base(map, key, value, 1);
}

void nhd_map_get(const nhd_map* map, const vqunicode_t* key, vqunicode_t* out) {
    copy_out(out, nhd_map_get_no_buf_copy(map, key));
}

// The result belongs to the map and is valid until the entry is removed or the map freed. Null
// means the key is absent.
const vqunicode_t* nhd_map_get_no_buf_copy(const nhd_map* map, const vqunicode_t* key) {
    const nhd_map_entry* e = find_entry(map, key);
    return e != nullptr ? e->value : nullptr;
}

void nhd_map_get_sec_value(const nhd_map* map, const vqunicode_t* key, vqunicode_t* out) {
    copy_out(out, nhd_map_get_sec_value_no_buf_copy(map, key));
}

// Null also covers a key that was added only once. Another add of the same key frees the string
// returned here.
const vqunicode_t* nhd_map_get_sec_value_no_buf_copy(const nhd_map* map, const vqunicode_t* key) {
    if (key == nullptr || key[0] == 0) return nullptr;
    const nhd_map_entry* e = find_entry(map, key);
    return e != nullptr && e->has_second != 0 ? e->second_value : nullptr;
}

// Returns the first value, even if the entry has a second.
const vqunicode_t* nhd_map_get_special_no_buf_copy(const nhd_map* map, const vqunicode_t* key) {
    const nhd_map_entry* e = find_entry(map, key);
    return e != nullptr && e->special != 0 ? e->value : nullptr;
}

int nhd_map_remove(nhd_map* map, const vqunicode_t* key) {
    if (map == nullptr || key == nullptr) return -1;
    // Holds the address of the pointer to the current entry, so removing the head of a chain needs
    // no separate case.
    for (nhd_map_entry** link = &map->buckets[nhd_bucket_of(map, key)]; *link != nullptr;
         link = &(*link)->next) {
        nhd_map_entry* e = *link;
        if (wchar_cmp(e->key, key) != 0) continue;
        *link = e->next;
        // Drops both values together; adding the key again starts over with a first value.
        free_entry(e);
        map->count -= 1;
        return 0;
    }
    return -1;
}

void nhd_map_free(nhd_map* map) {
    if (map == nullptr) return;
    const int buckets = map->bucket_count > 0 ? map->bucket_count : 1;
    for (int b = 0; b < buckets; ++b) {
        nhd_map_entry* e = map->buckets[b];
        while (e != nullptr) {
            // Read before the entry is freed, as its next field is gone afterwards.
            nhd_map_entry* next = e->next;
            free_entry(e);
            e = next;
        }
    }
    std::free(map->buckets);
    std::free(map);
}

nhd_map* nhd_map_init() {
    auto* map = static_cast<nhd_map*>(std::calloc(1, sizeof(nhd_map)));
    if (map == nullptr) return nullptr;
    map->bucket_count = kBucketCount;
    map->buckets = static_cast<nhd_map_entry**>(std::calloc(kBucketCount, sizeof(nhd_map_entry*)));
    if (map->buckets == nullptr) {
        std::free(map);
        return nullptr;
    }
    // A failed add yields -1, which the OR keeps, so one check after all rows is enough and the
    // caller never gets a partly filled map.
    int failed = 0;
    // Must run before the independent vowels; swapping the loops would make the letters first
    // values and the vowel signs second ones.
    for (const MapRow& row : kPlainRows) failed |= add_row(map, row, 0);
    for (const MapRow& row : kIndependentVowelRows) failed |= add_row(map, row, 0);
    failed |= add_row(map, kCombinationRow, 0);
    for (const MapRow& row : kSpecialRows) failed |= add_row(map, row, 1);
    if (failed != 0) {
        nhd_map_free(map);
        return nullptr;
    }
    return map;
}
