#include "dictionary/dictionary_records.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dictionary/wchar_utils.h"

namespace {

// An address above 4 GiB: a handle, context or data pointer kept in 32 bits would lose it.
void* high_pointer() {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(0x7f123456789aULL));
}

TEST(DictionaryRecordsTest, CandidateItemKeepsItsLayout) {
    EXPECT_EQ(offsetof(candidate_item, idx), 0u);
    EXPECT_EQ(offsetof(candidate_item, tag), 4u);
    EXPECT_EQ(offsetof(candidate_item, priority), 8u);
    EXPECT_EQ(offsetof(candidate_item, word), 12u);
    EXPECT_EQ(sizeof(candidate_item), 12u + 64u * sizeof(vqunicode_t));
}

TEST(DictionaryRecordsTest, AWordOf63UnitsAndItsTerminatorFillTheItemExactly) {
    vqunicode_t word[VQ_WORD_SIZE];
    for (int i = 0; i < VQ_WORD_SIZE - 1; ++i) word[i] = static_cast<vqunicode_t>('a' + i % 26);
    word[VQ_WORD_SIZE - 1] = 0;

    result_item entry;
    std::memset(&entry, 0x5A, sizeof(entry));
    entry.source = static_cast<dictionary_handle*>(high_pointer());
    wchar_cpy(entry.item.word, word);
    EXPECT_EQ(wchar_len(entry.item.word), VQ_WORD_SIZE - 1);
    EXPECT_EQ(entry.item.word[VQ_WORD_SIZE - 1], 0);
    // The field after the word is untouched.
    EXPECT_EQ(entry.source, high_pointer());
}

TEST(DictionaryRecordsTest, HandlesContextsAndDataArePointerSized) {
    result_item entry = {};
    entry.source = static_cast<dictionary_handle*>(high_pointer());
    EXPECT_EQ(static_cast<void*>(entry.source), high_pointer());

    dictionary_input input = {};
    input.key_callback_context = high_pointer();
    EXPECT_EQ(input.key_callback_context, high_pointer());

    dictionary_file file = {};
    file.data.bytes = static_cast<uint8_t*>(high_pointer());
    EXPECT_EQ(static_cast<void*>(file.data.bytes), high_pointer());
    EXPECT_EQ(sizeof(file.data), sizeof(void*));
    EXPECT_EQ(sizeof(file.mapping), sizeof(void*));
}

}  // namespace
