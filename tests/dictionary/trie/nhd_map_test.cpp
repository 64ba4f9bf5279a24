/*
 * Checks the Hindi key map on its own, without a dictionary. Each test starts from a fresh map
 * with the built-in entries and frees it at the end, so no change carries over. Lookups go through
 * `w` for the keys and `str` for the results, which turns a null result into text that can be
 * compared. The first test reads the built-in entries, and the second adds and removes keys and
 * follows the count.
 */
#include "dictionary/trie/nhd_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using U16 = std::u16string;

const vqunicode_t* w(const char16_t* s) { return reinterpret_cast<const vqunicode_t*>(s); }

U16 str(const vqunicode_t* s) {
    if (s == nullptr) return u"<none>";
    return U16(reinterpret_cast<const char16_t*>(s));
}

TEST(HindiMap, BuiltInEntriesAndBuckets) {
    nhd_map* map = nhd_map_init();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->count, 72u);
    EXPECT_EQ(map->bucket_count, 100);
    EXPECT_EQ(nhd_bucket_of(map, w(u"k")), 7);
    EXPECT_EQ(nhd_bucket_of(map, w(u"kh")), 16);

    struct Row {
        const char16_t* key;
        U16 value, second, special;
    };
    // The three columns are separate lookups on one key. "a" has U+FFFF as its first value and its
    // letter as the second, while "D.N" gives the same text as value and as special. The unknown
    // "q" and the empty key give null in all three.
    const Row rows[] = {
        {u"k", u"\u0915", u"<none>", u"<none>"},
        {u"a", u"\uFFFF", u"\u0905", u"<none>"},
        {u"au", u"\u094C", u"\u0914", u"<none>"},
        {u"ksh", u"\u0915\u094D\u0937", u"<none>", u"<none>"},
        {u"aM", u"\u0905\u0902", u"<none>", u"<none>"},
        {u"D.N", u"\u0921\u0901", u"<none>", u"\u0921\u0901"},
        {u"9", u"\u096F", u"<none>", u"<none>"},
        {u"q", u"<none>", u"<none>", u"<none>"},
        {u"", u"<none>", u"<none>", u"<none>"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(str(nhd_map_get_no_buf_copy(map, w(r.key))), r.value);
        EXPECT_EQ(str(nhd_map_get_sec_value_no_buf_copy(map, w(r.key))), r.second);
        EXPECT_EQ(str(nhd_map_get_special_no_buf_copy(map, w(r.key))), r.special);
    }
    // Filled with ones beforehand, so the zero read below proves that the copying lookup writes an
    // empty string for an unknown key.
    vqunicode_t out[8] = {1, 1};
    nhd_map_get(map, w(u"q"), out);
    EXPECT_EQ(out[0], 0);
    nhd_map_get_sec_value(map, w(u"i"), out);
    EXPECT_EQ(str(out), u"\u0907");
    nhd_map_free(map);
}

TEST(HindiMap, SecondAddSetsSecondValueAndRemoveUnlinks) {
    nhd_map* map = nhd_map_init();
    ASSERT_EQ(nhd_map_add(map, w(u"zz"), w(u"1")), 0);
    EXPECT_EQ(map->count, 73u);
    // The key exists already, so the call fills its second value and adds no entry. The special
    // lookup then returns the first value, "1".
    ASSERT_EQ(nhd_map_add_special(map, w(u"zz"), w(u"2")), 0);
    EXPECT_EQ(map->count, 73u);
    EXPECT_EQ(str(nhd_map_get_sec_value_no_buf_copy(map, w(u"zz"))), u"2");
    EXPECT_EQ(str(nhd_map_get_special_no_buf_copy(map, w(u"zz"))), u"1");
    EXPECT_EQ(nhd_map_remove(map, w(u"k")), 0);
    EXPECT_EQ(nhd_map_remove(map, w(u"k")), -1);
    EXPECT_EQ(str(nhd_map_get_no_buf_copy(map, w(u"k"))), u"<none>");
    // Removing "k" must leave the longer key "kh" reachable. The count goes from 73 back to 72, as
    // the failed second removal takes nothing off.
    EXPECT_EQ(str(nhd_map_get_no_buf_copy(map, w(u"kh"))), u"\u0916");
    EXPECT_EQ(map->count, 72u);
    nhd_map_free(map);
}

}  // namespace
