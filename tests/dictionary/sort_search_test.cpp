/*
 * Checks sorting and searching over raw arrays with C-style comparators. Small records of a key
 * and a letter are sorted by key alone, and the order of the letters then shows where ties ended
 * up. The search tests compare returned addresses or indexes, so they tell the first of several
 * equal elements from the others. Comparator calls are counted in a global that a test must reset
 * before it uses it.
 */
#include "dictionary/sort_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Keyed {
    int key;
    char id;
};

// The sign comes from a subtraction, which holds while the keys are small, as here; keys far apart
// could overflow int.
int by_key(const void* a, const void* b) {
    return static_cast<const Keyed*>(a)->key - static_cast<const Keyed*>(b)->key;
}

int compare_calls = 0;
int counting_by_key(const void* a, const void* b) {
    ++compare_calls;
    return by_key(a, b);
}

// Joins key and letter in array order, so {1,'b'},{2,'a'} reads "1b2a" and one string comparison
// covers both order and ties.
std::string order(const std::vector<Keyed>& items) {
    std::string s;
    for (const Keyed& k : items) s += std::to_string(k.key) + k.id;
    return s;
}

// Worked by hand through the partition steps: the middle element is the pivot, elements below
// it move to the front in pass order, and equal elements stay behind it.
TEST(SortSearchTest, QsortLeavesTiesInThePartitionsOrder) {
    struct Case {
        std::vector<Keyed> input;
        std::string sorted;
    };
    // The last row shows the tie rule at its smallest: of two elements the middle one is index 2 /
    // 2 = 1, so b is the pivot, and the equal a stays behind it, giving "1b1a". A change of pivot
    // or partition breaks these strings even if the keys still come out sorted.
    const std::vector<Case> cases = {
        {{{3, 'a'}, {1, 'b'}, {3, 'c'}, {2, 'd'}, {1, 'e'}}, "1e1b2d3c3a"},
        {{{2, 'a'}, {2, 'b'}, {1, 'c'}, {2, 'd'}, {1, 'e'}, {2, 'f'}, {1, 'g'}}, "1g1c1e2d2f2a2b"},
        {{{2, 'a'}, {1, 'b'}}, "1b2a"},
        {{{1, 'a'}, {1, 'b'}}, "1b1a"},
    };
    // Copied by value because the sort works in place and the table is const.
    for (Case c : cases) {
        vq_qsort(c.input.data(), static_cast<uint32_t>(c.input.size()), sizeof(Keyed), by_key);
        EXPECT_EQ(order(c.input), c.sorted);
    }
}

TEST(SortSearchTest, QsortSortsElementsLargerThanItsSwapChunk) {
    std::vector<result_item> items(40);
    for (size_t i = 0; i < items.size(); ++i) {
        items[i] = {};
        // 17 and 40 share no factor, so the priorities are a permutation of 0 to 39 (0, 17, 34,
        // 11, ...). After sorting, the item at index i must therefore hold priority i.
        items[i].item.priority = static_cast<int32_t>((i * 17) % 40);
        items[i].evidence[127] = static_cast<vqunicode_t>(items[i].item.priority);
    }
    vq_qsort(items.data(), 40, sizeof(result_item), [](const void* a, const void* b) {
        return static_cast<const result_item*>(a)->item.priority -
               static_cast<const result_item*>(b)->item.priority;
    });
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].item.priority, static_cast<int32_t>(i));
        EXPECT_EQ(items[i].evidence[127], i);  // the whole record moved, not just its head
    }
}

// Ties keep their input order: b stays before d and a before c.
TEST(SortSearchTest, IsortIsStable) {
    std::vector<Keyed> items = {{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {0, 'e'}};
    vq_isort(items.data(), 5, sizeof(Keyed), by_key);
    EXPECT_EQ(order(items), "0e1b1d2a2c");
}

TEST(SortSearchTest, SortsOfNoneOrOneElementCallNoComparator) {
    Keyed one = {1, 'a'};
    // The counter is shared by the whole file, so it starts from zero here.
    compare_calls = 0;
    vq_qsort(&one, 0, sizeof(Keyed), counting_by_key);
    vq_qsort(&one, 1, sizeof(Keyed), counting_by_key);
    vq_isort(&one, 0, sizeof(Keyed), counting_by_key);
    vq_isort(&one, 1, sizeof(Keyed), counting_by_key);
    EXPECT_EQ(compare_calls, 0);
}

// Two comparisons give -1, 0 or 1 without overflow: for 3 and 5 it is 0 - 1 = -1.
int int_compare(const void* a, const void* b) {
    int x = *static_cast<const int*>(a);
    int y = *static_cast<const int*>(b);
    return (x > y) - (x < y);
}

TEST(SortSearchTest, BsearchFindsEqualElementsOnly) {
    const int values[] = {1, 3, 5, 7, 9, 11};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vq_bsearch(&values[i], values, 6, sizeof(int), int_compare), &values[i]);
    }
    // One key below the array, one in a gap and one above it.
    for (int missing : {0, 4, 12}) {
        EXPECT_EQ(vq_bsearch(&missing, values, 6, sizeof(int), int_compare), nullptr);
    }
    // A count of zero finds nothing, although the key equals the element at that address.
    EXPECT_EQ(vq_bsearch(&values[0], values, 0, sizeof(int), int_compare), nullptr);
}

TEST(SortSearchTest, BsearchLeFindsTheFirstElementNotBelowTheKey) {
    const int values[] = {1, 3, 3, 3, 9};
    struct Row {
        int key;
        int index;
    };
    // Key 2 falls in the gap and gives index 1, the first 3; key 4 gives index 4. Key 10 is above
    // every element and still gives the last one, index 4, not null, so a caller has to compare
    // the result itself.
    for (Row r : std::vector<Row>{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 4}, {9, 4}, {10, 4}}) {
        EXPECT_EQ(vq_bsearch_le(&r.key, values, 5, sizeof(int), int_compare), &values[r.index])
            << r.key;
    }
}

TEST(SortSearchTest, ArraySearchesGiveTheFirstEqualIndex) {
    const vqunicode_t units[] = {'a', 'c', 'c', 'c', 'x'};
    EXPECT_EQ(nwd_vqunicode_t_array_binary_search(5, units, 'c'), 1);
    EXPECT_EQ(nwd_vqunicode_t_array_binary_search(5, units, 'x'), 4);
    EXPECT_EQ(nwd_vqunicode_t_array_binary_search(5, units, 'b'), -1);
    // Negative and repeated values: 0 must give index 1, not 2, and 239999 just misses the last
    // element.
    const int32_t dns[] = {-5, 0, 0, 240000};
    EXPECT_EQ(nwd_dn_type_array_binary_search(4, dns, 0), 1);
    EXPECT_EQ(nwd_dn_type_array_binary_search(4, dns, -5), 0);
    EXPECT_EQ(nwd_dn_type_array_binary_search(4, dns, 239999), -1);
}

}  // namespace
