/*
 * Checks the bounded candidate heap of the gesture search, which keeps the records with the
 * smallest scores and gives the largest back first. The tests build offers from ASCII literals,
 * push them, and read them back either by popping into caller buffers or, after a reshape,
 * straight from the record array. A push answers 0 when there was room, 1 when the new record
 * displaced the largest one, and -1 when it was refused; the tests rely on these codes to tell the
 * three cases apart.
 */
#include "gesture/curve_result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dictionary/wchar_utils.h"

namespace {

// Releases through the library's own call, so the heap is freed even when a failed ASSERT leaves
// the test early.
struct HeapDeleter {
    void operator()(curve_result* heap) const { curve_deinit_result(heap); }
};
using Heap = std::unique_ptr<curve_result, HeapDeleter>;

// Widens char by char without decoding, so it suits ASCII literals only.
std::u16string u(const char* s) {
    std::u16string out;
    for (; *s != 0; ++s) out += static_cast<char16_t>(*s);
    return out;
}

// A record over the caller's strings (the heap copies them).
struct Offer {
    // The record points into these two strings, so an Offer must live until the push is done and
    // must not be copied: the copy's record would still point at the first object's text.
    std::u16string key;
    std::u16string word;
    curve_candidate record{};

    Offer(const char* k, const char* w, float score, int priority = 0) : key(u(k)), word(u(w)) {
        record.key_string = reinterpret_cast<vqunicode_t*>(&key[0]);
        record.word = reinterpret_cast<vqunicode_t*>(&word[0]);
        // The length is stored in eight bits, so a word of 256 units would be recorded as 0.
        record.length = static_cast<uint8_t>(word.size());
        record.score = score;
        record.priority = static_cast<uint8_t>(priority);
    }
};

std::u16string text(const vqunicode_t* s) {
    return std::u16string(reinterpret_cast<const char16_t*>(s));
}

TEST(CurveResult, FullHeapRefusesAnEqualMetricAndTakesASmallerOne) {
    Heap heap(curve_init_result(150));
    for (int i = 0; i < 150; ++i) {
        Offer o("ab", "ab", static_cast<float>(i));
        ASSERT_EQ(curve_result_push(heap.get(), &o.record), 0);
    }
    EXPECT_TRUE(curve_result_full(heap.get()));
    EXPECT_EQ(curve_result_max_value(heap.get()), 149.0f);
    Offer equal("cd", "cd", 149.0f);
    EXPECT_EQ(curve_result_push(heap.get(), &equal.record), -1);
    // 0.5 is below the maximum of 149, so it takes that record's place: the count stays 150 and
    // 148 becomes the new maximum.
    Offer smaller("ef", "ef", 0.5f);
    EXPECT_EQ(curve_result_push(heap.get(), &smaller.record), 1);
    EXPECT_EQ(heap->count, 150);
    EXPECT_EQ(curve_result_max_value(heap.get()), 148.0f);
}

TEST(CurveResult, PopsLargestMetricFirstWithEveryField) {
    Heap heap(curve_init_result(8));
    const float scores[] = {3, 9, 1, 7, 5};
    for (float s : scores) {
        Offer o("key", "word", s, static_cast<int>(s));
        // Fields are derived from the score, so a record mixed up with another while the heap
        // reorders would show: score 7 goes with priority 7, dn 70 and dtw_value 3.5.
        o.record.dn = static_cast<uint32_t>(s) * 10;
        o.record.ideal_length = 123456;
        o.record.is_predict = 1;
        o.record.dtw_value = s / 2;
        curve_result_push(heap.get(), &o.record);
    }
    vqunicode_t word[8], key[8];
    for (float expected : {9.0f, 7.0f, 5.0f, 3.0f, 1.0f}) {
        curve_candidate out{};
        out.word = word;
        out.key_string = key;
        ASSERT_EQ(curve_result_pop(heap.get(), &out, 8, 8), 0);
        EXPECT_EQ(out.score, expected);
        EXPECT_EQ(out.dn, static_cast<uint32_t>(expected) * 10);
        EXPECT_EQ(out.priority, static_cast<int>(expected));
        EXPECT_EQ(out.ideal_length, 123456u);
        EXPECT_EQ(out.is_predict, 1u);
        EXPECT_EQ(out.dtw_value, expected / 2);
        // Pop copies the text into the caller's buffer and leaves the pointer itself unchanged.
        EXPECT_EQ(out.word, word);
        EXPECT_EQ(text(word), u"word");
        EXPECT_EQ(text(key), u"key");
    }
}

TEST(CurveResult, SharedWordFillsBothBuffersAndLongTextIsCut) {
    Heap heap(curve_init_result(4));
    Offer same("hello", "hello", 1.0f);
    curve_result_push(heap.get(), &same.record);
    // Equal key and word are stored once and both pointers share the copy, yet pop still has to
    // fill two separate buffers.
    EXPECT_EQ(heap->records[0].word, heap->records[0].key_string);
    vqunicode_t word[4], key[16];
    curve_candidate out{};
    out.word = word;
    out.key_string = key;
    ASSERT_EQ(curve_result_pop(heap.get(), &out, 4, 16), 0);
    EXPECT_EQ(text(word), u"hel");  // room for three units and the terminator
    EXPECT_EQ(text(key), u"hello");
}

TEST(CurveResult, EmptyPopReturnsMinusOneAndLeavesOutAlone) {
    Heap heap(curve_init_result(4));
    curve_candidate out{};
    out.dn = 77;
    out.score = 2.5f;
    EXPECT_EQ(curve_result_pop(heap.get(), &out, 0, 0), -1);
    EXPECT_EQ(out.dn, 77u);
    EXPECT_EQ(out.score, 2.5f);
    EXPECT_EQ(curve_result_pop(heap.get(), nullptr, 0, 0), -1);
}

TEST(CurveResult, ReshapeOrdersByScoreThenTieBreaks) {
    Heap heap(curve_init_result(8));
    struct Row {
        const char* word;
        float score;
        int priority, short_cut, user_word;
    } rows[] = {
        {"low", 1.0f, 7, 1, 1},
        {"tieb", 2.000005f, 3, 0, 0},  // within 0.00001 of "tiea": priority decides
        {"tiea", 2.0f, 5, 0, 0},
        {"flagz", 2.0f, 3, 1, 0},  // same score and priority: short cut first
        {"userz", 2.0f, 3, 0, 1},  // then user word
        {"plain", 2.0f, 3, 0, 0},  // then word order against "tieb"
        {"best", 5.0f, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // Seven rows go into room for eight, so nothing is displaced and the order checked below
        // comes from the reshape.
        Offer o(r.word, r.word, r.score, r.priority);
        o.record.short_cut = r.short_cut;
        o.record.user_word = r.user_word;
        curve_result_push(heap.get(), &o.record);
    }
    curve_result_reshape(heap.get());
    // Score outranks the rest: "low" has the highest priority and both flags but comes last, while
    // "best" leads with priority 0.
    const char16_t* expected[] = {u"best", u"tiea", u"flagz", u"userz", u"plain", u"tieb", u"low"};
    ASSERT_EQ(heap->count, 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(text(heap->records[i].word), expected[i]) << i;
}

TEST(CurveResult, SizeLimitAndEmptyClearEverything) {
    Heap heap(curve_init_result(4));
    // The limit drops below the four places created, so the third push finds the heap full, and
    // its 3.0 is not smaller than the maximum of 2.0.
    curve_result_set_size(heap.get(), 2);
    Offer a("a", "x", 1.0f), b("b", "y", 2.0f), c("c", "z", 3.0f);
    EXPECT_EQ(curve_result_push(heap.get(), &a.record), 0);
    EXPECT_EQ(curve_result_push(heap.get(), &b.record), 0);
    EXPECT_EQ(curve_result_push(heap.get(), &c.record), -1);
    heap->hints.count = 3;
    curve_result_empty(heap.get());
    EXPECT_EQ(heap->count, 0);
    EXPECT_EQ(heap->hints.count, 0);
    curve_result_set_size(heap.get(), 0);
    EXPECT_EQ(curve_result_push(heap.get(), &a.record), -1);  // no room at all
    // A limit above the room given at creation is brought down to that room.
    curve_result_set_size(heap.get(), 99);
    EXPECT_EQ(heap->size_limit, 4);
}

}  // namespace
