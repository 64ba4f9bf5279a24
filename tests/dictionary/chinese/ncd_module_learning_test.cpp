// The pinyin module's user words and learning: adding words, committed and learned text,
// priority modes, association, next phrases and sentence-final symbols.
#include "dictionary/chinese/ncd_module.h"

#include "dictionary/chinese/ncd_association.h"
#include "dictionary/chinese/ncd_learning.h"
#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/chinese/ncd_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/chinese/ncd_module_fixture.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

using kvtest::NcdModuleTest;
using kvtest::RamFile;
using kvtest::RamStorage;
using kvtest::text_of;

// Index 0 of the history is the newest word, so the argument order is kept as it is. The history
// starts zeroed, which lets history_size serve as both the write position and the final count.
word_history history_of(const std::vector<candidate_item>& newest_first) {
    word_history history = {};
    for (const candidate_item& item : newest_first) {
        history.history_items[history.history_size++] = item;
    }
    return history;
}

// Callback for the adaptive learning search. The context must be the address of a vector of
// uint32_t, as the cast cannot check it; ids are appended in the order they are reported.
int collect_follower(void* context, uint32_t id) {
    static_cast<std::vector<uint32_t>*>(context)->push_back(id);
    return 1;
}

// Runs one association search and returns the texts of its first page, at most 20. The check is
// non-fatal because GoogleTest's ASSERT macros need a function returning void. The page starts
// zeroed, so a search that fails without filling it yields an empty list.
std::vector<std::u16string> associate(dictionary_handle* handle,
                                      const std::vector<std::u16string>& newest_first) {
    std::vector<candidate_item> items;
    for (const auto& w : newest_first) items.push_back(kvtest::make_item(w, 2));
    word_history history = history_of(items);
    std::vector<result_item> out(20);
    result_page page = {};
    page.items = out.data();
    EXPECT_EQ(ncd_search_association(handle, &history, 20, &page), 0);
    std::vector<std::u16string> words;
    for (int i = 0; i < page.count; ++i) words.push_back(text_of(out[i].item.word));
    return words;
}

TEST_F(NcdModuleTest, BatchAddCountsTheNewWords) {
    dictionary_handle* handle = open_with_user();
    ASSERT_NE(handle, nullptr);
    candidate_item items[3] = {kvtest::make_item(u"\u4F60\u6211"),
                               kvtest::make_item(u"\u6211\u4E2D"),
                               kvtest::make_item(u"\u4E2D\u4EBA")};
    // 0 reports a new word and 1 a word already there. With items[1] present, the batch of three
    // counts only 2 as new, while the dump below shows all 3.
    EXPECT_EQ(ncd_add_word(handle, &items[1], nullptr), 0);
    EXPECT_EQ(ncd_add_word(handle, &items[1], nullptr), 1);
    EXPECT_EQ(ncd_batch_add_word(handle, items, nullptr, 3), 2);
    EXPECT_EQ(ncd_batch_add_word(handle, items, nullptr, 0), 0);
    dictionary_ops ops = {};
    ncd_build_ops(&ops);
    std::vector<result_item> dumped(5);
    result_page page = {};
    page.items = dumped.data();
    EXPECT_EQ(ops.dump(handle, 5, &page), 0);
    EXPECT_EQ(page.count, 3);
    // A second handle without a user dictionary: dump and import both need one and return -1.
    dictionary_handle* plain = open({&rom_file_});
    EXPECT_EQ(ops.dump(plain, 5, &page), -1);  // no user dictionary
    EXPECT_EQ(ops.import(plain, &rom_file_), -1);
    ncd_deinitialize(plain);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, CommittedWordsAreLearnedOnce) {
    dictionary_handle* handle = open_with_user();
    ASSERT_NE(handle, nullptr);
    ncd_module_state* state = ncd_state(handle);
    candidate_item image_word = kvtest::make_item(u"\u4F60\u597D", 2);
    word_history history = history_of({image_word});
    dictionary_ops ops = {};
    ncd_build_ops(&ops);
    EXPECT_EQ(ops.after_word_selected(handle, &history), 0);
    // Committing the same history again still returns 0, so only the lemma count can show that
    // nothing was added twice.
    EXPECT_EQ(ops.after_word_selected(handle, &history), 0);
    EXPECT_EQ(state->user->count, 1u);
    // This word carries 1 as its second make_item argument where the learned one had 2, and it is
    // not added: the commit succeeds and the count stays at 1.
    history = history_of({kvtest::make_item(u"\u4E2D\u4EBA", 1)});
    EXPECT_EQ(ops.after_word_selected(handle, &history), 0);
    EXPECT_EQ(state->user->count, 1u);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, LearnedTextLinksOnlyNeighbouringKnownWords) {
    dictionary_handle* handle = open_with_user();
    ASSERT_NE(handle, nullptr);
    ncd_module_state* state = ncd_state(handle);
    // 你好 中國 我們, an unknown character, 中
    const std::u16string text = u"\u4F60\u597D\u4E2D\u570B\u6211\u5011\u9F98\u4E2D";
    // The length is passed explicitly: 8 units, three words of two characters followed by two
    // single characters.
    EXPECT_EQ(ncd_dict_learn_text(state, reinterpret_cast<const vqunicode_t*>(text.data()),
                                  static_cast<int32_t>(text.size()), 0),
              0);
    auto id = [&](const std::u16string& w) {
        candidate_item item = kvtest::make_item(w, 2);
        return ncd_dict_learn_word_id(state, &item, 0);
    };
    // Each call collects into its own vector, so results of one word do not leak into the next.
    auto followers = [&](const std::u16string& w) {
        std::vector<uint32_t> out;
        nerith_adaptive_learning_search(&state->learning, -1, id(w), 10, 0, collect_follower, &out);
        return out;
    };
    EXPECT_EQ(followers(u"\u4F60\u597D"),
              std::vector<uint32_t>{static_cast<uint32_t>(id(u"\u4E2D\u570B"))});
    EXPECT_EQ(followers(u"\u4E2D\u570B"),
              std::vector<uint32_t>{static_cast<uint32_t>(id(u"\u6211\u5011"))});
    // The unknown character breaks the chain: 我們 is not linked across it to the 中 that follows.
    EXPECT_TRUE(followers(u"\u6211\u5011").empty());
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, PriorityModes) {
    dictionary_handle* handle = open_with_user();
    ASSERT_NE(handle, nullptr);
    ncd_module_state* state = ncd_state(handle);
    candidate_item word = kvtest::make_item(u"\u4E2D\u4EBA", 3);
    // Looks the word up afresh on every call, so no position from before an adjustment is reused.
    // A missing word gives -1, which keeps it apart from a present word with priority 0.
    auto priority = [&]() {
        int32_t b = NCUD_contains(&state->user_context, state->user, &word, 0, 1, 0);
        return b < 0 ? -1 : static_cast<int>(get_lemma_priority(state->user, b, NCUD_INDEX_B));
    };
    EXPECT_EQ(ncd_dict_adjust_priority(state, &word, 1, 9, 0), 0);  // added, then set
    EXPECT_EQ(priority(), 255);
    // Mode 2 with -8 takes the priority from 255 down to 0, and the word stays in the dictionary,
    // since a removed word would give -1.
    EXPECT_EQ(ncd_dict_adjust_priority(state, &word, 2, -8, 0), 0);
    EXPECT_EQ(priority(), 0);
    int32_t b = NCUD_contains(&state->user_context, state->user, &word, 0, 1, 0);
    // 300 lies above the 255 that mode 1 sets. The next adjustment in mode 1 leaves it at 300, so
    // that mode does not lower a higher priority.
    ASSERT_EQ(ncud_set_priority(state->user, b, NCUD_INDEX_B, 300), 0);
    EXPECT_EQ(ncd_dict_adjust_priority(state, &word, 1, 9, 0), 0);
    EXPECT_EQ(priority(), 300);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, SeveralReadingsAddAtMostSixWords) {
    dictionary_handle* handle = open_with_user();
    ASSERT_NE(handle, nullptr);
    candidate_item word = kvtest::make_item(u"\u4E00\u4E01\u4E03", 4);
    EXPECT_EQ(ncd_add_word(handle, &word, nullptr), 0);
    // One successful call stored six lemmas for the three-character word, so the lemma count is
    // not a count of calls.
    EXPECT_EQ(ncd_state(handle)->user->count, 6u);
    // Longer than a lemma can be: refused at once.
    candidate_item longer = kvtest::make_item(std::u16string(11, u'\u4E00'), 4);
    EXPECT_EQ(ncd_add_word(handle, &longer, nullptr), -1);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, SymbolsFollowASentenceFinalParticle) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    ncd_module_state* state = ncd_state(handle);
    const vqunicode_t outside[] = {0x4F60};
    // A text without a final particle leaves the symbol unit empty, with kind 0.
    ncd_search_symbol_results(state, outside, 1);
    EXPECT_EQ(state->symbols.kind, 0u);
    const vqunicode_t particle[] = {0x4F60, 0x5417};
    ncd_search_symbol_results(state, particle, 2);
    // Searching a text without a particle after a hit must not clear the unit, so a caller can try
    // several contexts in turn and keep the first match.
    ncd_search_symbol_results(state, outside, 1);  // the first hit stays
    ASSERT_EQ(state->symbols.kind, NCD_UNIT_SYMBOL);
    // Paging reads from state->merge, so the merge has to exist and hold the symbol unit before
    // the page is fetched. That one unit yields two candidates, the question mark and the
    // exclamation mark.
    state->merge = ncd_merge_iter_init(NCD_MERGE_ASSOCIATION, 0, 4, 0, 0, 0, 0, 0, 0);
    ASSERT_EQ(ncd_merge_iter_add_symbol_results(state, state->merge), 0);
    std::vector<result_item> items(4);
    result_page page = {};
    page.items = items.data();
    ncd_retrieve_next_page(handle, 4, &page);
    ASSERT_EQ(page.count, 2);
    EXPECT_EQ(items[0].item.word[0], 0xFF1F);
    EXPECT_EQ(items[1].item.word[0], 0xFF01);
    EXPECT_EQ(items[0].item.tag, 5u);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, AssociationSearchesTheSuffixesOfTheNewestWord) {
    dictionary_handle* handle = open({&rom_file_});
    ASSERT_NE(handle, nullptr);
    // 我中國: contexts 我中國, 中國 (continued by 人) and 國 (continued by 家).
    std::vector<std::u16string> words = associate(handle, {u"\u6211\u4E2D\u570B"});
    // Only two of the three contexts have continuations. The count is read before the next
    // associate call, which searches again on the same handle.
    EXPECT_EQ(ncd_state(handle)->result_count, 2);
    EXPECT_NE(std::find(words.begin(), words.end(), u"\u4EBA"), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(), u"\u5BB6"), words.end());
    // Sixteen characters: nothing is searched.
    EXPECT_TRUE(associate(handle, {std::u16string(16, u'\u570B')}).empty());
    // Two words of eight: 16 exceeds the context, so only the newest's suffixes count.
    std::u16string eight = std::u16string(7, u'\u6211') + u"\u570B";
    std::u16string older = std::u16string(7, u'\u6211') + u"\u4E2D";
    // Comparing with a search for the newest word alone shows that the older word has no influence
    // once the joined length reaches 8 + 8 = 16.
    EXPECT_EQ(associate(handle, {eight, older}), associate(handle, {eight}));
    // A context ending in a particle offers its symbols first.
    words = associate(handle, {u"\u570B\u5417"});
    // Only the first two places are fixed; ordinary continuations may follow the symbols.
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], u"\uFF1F");
    EXPECT_EQ(words[1], u"\uFF01");
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, NextPhraseOffersLearnedFollowers) {
    dictionary_handle* handle = open_with_user();
    ASSERT_NE(handle, nullptr);
    std::vector<result_item> out(5);
    result_page page = {};
    page.items = out.data();
    // A count that no search has produced: if it is still 3 after the call with an empty history,
    // the page was not touched.
    page.count = 3;
    word_history empty = {};
    EXPECT_EQ(ncd_next_phrase(handle, &empty, 0, 5, &page), 0);
    EXPECT_EQ(page.count, 3);  // no paging happened
    // 中國 is the newest word and 你好 the one before it, so the commit learns 中國 as the follower of
    // 你好. Asking with 你好 alone then returns that one follower.
    word_history history =
        history_of({kvtest::make_item(u"\u4E2D\u570B", 2), kvtest::make_item(u"\u4F60\u597D", 2)});
    dictionary_ops ops = {};
    ncd_build_ops(&ops);
    ops.after_word_selected(handle, &history);
    word_history latest = history_of({kvtest::make_item(u"\u4F60\u597D", 2)});
    EXPECT_EQ(ncd_next_phrase(handle, &latest, 0, 5, &page), 1);
    ASSERT_EQ(page.count, 1);
    EXPECT_EQ(text_of(out[0].item.word), u"\u4E2D\u570B");
    EXPECT_EQ(out[0].item.tag, 9u);
    // A follower id naming no lemma inside the store is refused.
    EXPECT_EQ(ncd_add_adaptive_learning_results(ncd_state(handle), NCUD_LEMMA_HANDLE | 0xFFFFF0),
              -1);
    ncd_deinitialize(handle);
}

TEST_F(NcdModuleTest, AssociationConsultsTheFirstThreeCells) {
    // Five cells, each continuing 中國 with a character of its own.
    const std::u16string own = u"\u7532\u4E59\u4E19\u4E01\u620A";
    // The cells are held by pointer so that growing the vector does not move the RamFile objects,
    // whose records are referenced from files.
    std::vector<std::unique_ptr<RamFile>> cells;
    std::vector<dictionary_file*> files = {&rom_file_};
    for (size_t i = 0; i < own.size(); ++i) {
        // All five lemmas share one reading, so only the last character of the text tells which
        // cell an offered word came from.
        kvtest::LemmaSpec lemma{u"\u4E2D\u570B" + own.substr(i, 1),
                                kvtest::pinyin_path(spec_.tokens, "zhong guo ren")};
        std::vector<uint8_t> bytes =
            kvtest::with_image_header(kvtest::user_image(kvtest::store_part({lemma})),
                                      "chs.00" + std::to_string(i + 1), "5.008");
        cells.push_back(std::make_unique<RamFile>(RamStorage::kHeap, bytes));
        // The role is set before open sees the record, since it is what marks the file as a cell.
        // The order in files decides which cells are the first three.
        cells.back()->record()->role = VQ_CellFile;
        files.push_back(cells.back()->record());
    }
    dictionary_handle* handle = open(files);
    ASSERT_NE(handle, nullptr);
    // All five cells are attached, so the absence of the last two below is a limit of the
    // association search and not of loading.
    ASSERT_EQ(ncd_state(handle)->cell_count, 5);
    std::vector<std::u16string> words = associate(handle, {u"\u4E2D\u570B"});
    for (size_t i = 0; i < own.size(); ++i) {
        // A cell lemma is offered whole.
        const std::u16string lemma = u"\u4E2D\u570B" + own.substr(i, 1);
        const bool offered = std::find(words.begin(), words.end(), lemma) != words.end();
        EXPECT_EQ(offered, i < 3) << "cell " << i + 1;
    }
    ncd_deinitialize(handle);
}

}  // namespace
