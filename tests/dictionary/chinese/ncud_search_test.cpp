/*
 * Builds small user dictionaries in memory, lays typed keys out as a token lattice, runs the
 * searches over the two, and checks the records, path words, guess states and merge units that
 * come out. A test opens a dictionary first, since opening also clears the lattice, handle and
 * summary, then appends entries and sets options, then searches. Match and association searches
 * leave their records in the store itself, and the helpers read them back from there. Tests that
 * loop over cases close the store and null the pointer before they open the next one.
 */
#include "dictionary/chinese/ncud_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_ngram.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/chinese/ncd_search_handle.h"
#include "dictionary/chinese/ncd_token_lattice.h"
#include "support/chinese/user_dictionary_fixture.h"
#include "support/dictionary/ram_image_fixture.h"

namespace {

using kvtest::LemmaSpec;

// Pinyin tokens of the shared table.
const uint8_t kZh = 23, kOng = 47, kG = 7, kUo = 58, kR = 13, kEn = 32;
// A syllable takes two code bytes, initial then final, so a lemma of n characters carries 2n of
// them: zhong is 23, 47 and zhong guo is 23, 47, 7, 58.
const std::vector<uint8_t> kZhong = {kZh, kOng}, kGuo = {kG, kUo}, kRen = {kR, kEn};

std::vector<uint8_t> join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class NcudSearchTest : public ::testing::Test {
protected:
    // Loads a dictionary and resets the inputs of a search. It does not close a store that is
    // already open, and replacing file_ destroys the image the old store was loaded from, so a
    // test that opens twice has to close the first store itself. Options set on the handle before
    // this call are lost.
    void open(const std::vector<LemmaSpec>& lemmas) {
        file_.reset(new kvtest::RamFile(kvtest::RamStorage::kHeap,
                                        kvtest::user_image(kvtest::store_part(lemmas))));
        file_->record()->role = VQ_UsrFile;
        store_ = NCUD_load(file_->record(), 0, 0);
        ASSERT_NE(store_, nullptr);
        ncd_lattice_clear(&lattice_);
        std::memset(&handle_, 0, sizeof(handle_));
        std::memset(&summary_, 0, sizeof(summary_));
    }
    void TearDown() override { NCUD_close(store_); }
    // An entry covers span positions, so the next token starts at position plus span: zh at 0 with
    // span 2 is followed by ong at 2 with span 3, ending at 5. A typed value of 0 means that the
    // typed token equals the token.
    void entry(int position, uint8_t token, uint8_t span, uint8_t typed = 0,
               uint8_t corrections = 0) {
        ncd_lattice_append(&lattice_, position, token, typed == 0 ? token : typed, span,
                           corrections, 0);
    }
    // Runs the walk over the lattice; tests of the per-lemma matcher call the search directly with
    // 1 as its last argument. A new search starts from an empty record table, so find can be
    // repeated on one store without old records showing up.
    void find(int total_length) {
        handle_.total_length = total_length;
        ncud_dict_find_result(&handle_, store_, &lattice_, &summary_, 0, 0);
    }
    // Records of a lemma, those ending at `end` when given (a lemma lacking only its last
    // final is recorded wherever the walk passes its initial).
    std::vector<const ncud_result*> records_of(uint32_t position_in_a, int end = -1) {
        // The pointers lead into the store's own table, so use them before the next search or
        // close.
        std::vector<const ncud_result*> out;
        for (uint32_t i = 0; i < store_->result_count; ++i) {
            const ncud_result* r = &store_->results[i];
            if (r->position == position_in_a && (end < 0 || r->end == end)) out.push_back(r);
        }
        return out;
    }
    std::vector<uint32_t> lengths_at_end(int end) {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < store_->result_count; ++i) {
            const ncud_result* r = &store_->results[i];
            if (r->end == end) out.push_back(get_lemma_length(store_, r->position, NCUD_INDEX_A));
        }
        return out;
    }

    std::unique_ptr<kvtest::RamFile> file_;
    ncud_dictionary* store_ = nullptr;
    token_lattice lattice_;
    ncd_search_handle handle_;
    ncd_guess_summary summary_;
};

TEST_F(NcudSearchTest, CodeRangeFindsTheRunOfAByte) {
    open({{u"\u4E2D", kZhong},
          {u"\u4E2D\u56FD", join({kZhong, kGuo})},
          {u"\u56FD", kGuo},
          {u"\u4EBA", kRen}});
    // Index A: guo, ren, zhong, zhong guo.
    int first, last;
    // The arguments are a byte, its offset in the codes, and the inclusive entry range to look in.
    // At offset 0 the entries read 7, 13, 23, 23, so 23 gives the run 2 to 3.
    EXPECT_EQ(ncud_code_range(store_, kZh, 0, 0, 3, &first, &last), 2);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(ncud_code_range(store_, kG, 2, 2, 3, &first, &last), 1);
    EXPECT_EQ(first, 3);
    // At offset 1 the entries read 58, 32, 47, 47, which is unsorted because they do not share
    // their first byte. The lookup reports 0 although entry 0 holds 58, so a caller has to narrow
    // the range by the earlier bytes first, as the lookup at offset 2 does with entries 2 to 3.
    EXPECT_EQ(ncud_code_range(store_, kUo, 1, 0, 3, &first, &last), 0);
    EXPECT_EQ(first, -1);
}

TEST_F(NcudSearchTest, SameEndRecordsOnceTwoEndsChainTwo) {
    open({{u"\u4E2D", kZhong}});
    entry(0, kZh, 2);
    entry(2, kOng, 3);
    entry(2, kOng, 3, 48);  // another entry with the same end
    find(5);
    ASSERT_EQ(records_of(0, 5).size(), 1u);
    EXPECT_EQ(records_of(0, 5)[0]->match_flags, 5);
    ASSERT_EQ(records_of(0, 2).size(), 1u);  // after its initial, short of the input's end
    EXPECT_EQ(records_of(0, 2)[0]->match_flags, 0);
    EXPECT_EQ(records_of(0, 2)[0]->partial, 1u);

    // This entry joins the lattice of the first search, so ong now runs both 2 to 4 and 2 to 5,
    // and the lemma gets a record for each end beside the one at its initial.
    entry(2, kOng, 2);  // an end one position earlier
    find(5);
    ASSERT_EQ(records_of(0, 4).size(), 1u);
    ASSERT_EQ(records_of(0, 5).size(), 1u);
    // One chain through every record of the lemma.
    std::vector<int> ends;
    // The chain is entered at the record added last and stops at 0xFFFF, a number that the table
    // limit of 3071 records keeps free. The ends are sorted afterwards because the order of the
    // links is not what is checked.
    for (uint16_t r = static_cast<uint16_t>(store_->result_count - 1); r != 0xFFFF;
         r = store_->results[r].next) {
        ends.push_back(store_->results[r].end);
    }
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, std::vector<int>({2, 4, 5}));
}

TEST_F(NcudSearchTest, MatchToTheLastInitialIsPartial) {
    open({{u"\u4E2D\u56FD", join({kZhong, kGuo})},
          {u"\u4E2D\u56FD\u4EBA", join({kZhong, kGuo, kRen})}});
    entry(0, kZh, 2);
    entry(2, kOng, 3);
    entry(5, kG, 1);
    // Typed zh, ong, g covers 0 to 6. The record for zhong guo takes the whole input though its
    // last final is missing; nothing is recorded at 5, where a whole syllable is still open.
    find(6);
    std::vector<const ncud_result*> r = records_of(0);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->match_flags, NCUD_MATCH_TO_END | NCUD_MATCH_BUT_LAST_FINAL);
    EXPECT_EQ(r[0]->partial, 1u);
    EXPECT_EQ(std::vector<uint8_t>(r[0]->path, r[0]->path + r[0]->path_length),
              std::vector<uint8_t>({kZh, kOng, kG}));
    EXPECT_TRUE(records_of(1).empty());  // a syllable short of the end
    EXPECT_EQ(summary_.longest, 6);
    EXPECT_EQ(summary_.kind, 9u);
}

TEST_F(NcudSearchTest, ManyCorrectionsNeverLeadTheSummary) {
    // The limit lies between the two values: a lemma with 30 corrections is still recorded, but
    // the summary keeps the 0 it was cleared to, while 29 lets end 5 through.
    for (uint8_t corrections : {30, 29}) {
        SCOPED_TRACE(corrections);
        open({{u"\u4E2D", kZhong}});
        entry(0, kZh, 2, 0, corrections);
        entry(2, kOng, 3);
        find(5);
        ASSERT_EQ(records_of(0, 5).size(), 1u);
        EXPECT_EQ(records_of(0, 5)[0]->corrections, corrections);
        EXPECT_EQ(summary_.longest, corrections == 30 ? 0 : 5);
        // The store must go before open replaces the image, and the null keeps TearDown from
        // closing it a second time.
        NCUD_close(store_);
        store_ = nullptr;
    }
}

TEST_F(NcudSearchTest, TableHoldsAtMost3071Records) {
    std::vector<LemmaSpec> lemmas;
    // 3100 different characters share one reading, so end 5 alone would yield 29 records more than
    // the table holds; the surplus is dropped and the search still finishes.
    for (int i = 0; i < 3100; ++i) lemmas.push_back({std::u16string(1, u'\u4E00' + i), kZhong});
    open(lemmas);
    entry(0, kZh, 2);
    entry(2, kOng, 3);
    find(5);
    EXPECT_EQ(store_->result_count, 3071u);
}

TEST_F(NcudSearchTest, SearchOptionsAndRemovedLemmasRefuseRecords) {
    open({{u"\u4E2D", kZhong},
          {u"\u4E2D\u5FC3", join({kZhong, kZhong})},
          {u"\u949F", kZhong, 100, 3, true}});
    entry(0, kZh, 2);
    entry(2, kOng, 3);
    entry(5, kZh, 2);
    entry(7, kOng, 3);
    // Two zhong syllables cover 0 to 5 and 5 to 10. The one-character lemma is recorded at 5 but
    // not again at 10, since lemmas are matched from position 0 here.
    find(10);
    EXPECT_EQ(lengths_at_end(5), std::vector<uint32_t>({1}));  // the removed lemma is not
    EXPECT_EQ(lengths_at_end(10), std::vector<uint32_t>({2}));
    // Each option removes one group and leaves the other: without single characters end 5 is
    // empty, without words end 10 is. The later assignment replaces this one, so the two are not
    // combined.
    handle_.py_options = NCUD_OPTION_NO_SINGLE_CHARS;
    find(10);
    EXPECT_EQ(lengths_at_end(5), std::vector<uint32_t>());
    EXPECT_EQ(lengths_at_end(10), std::vector<uint32_t>({2}));
    handle_.py_options = NCUD_OPTION_NO_WORDS;
    find(10);
    EXPECT_EQ(lengths_at_end(5), std::vector<uint32_t>({1}));
    EXPECT_EQ(lengths_at_end(10), std::vector<uint32_t>());
}

TEST_F(NcudSearchTest, AssociationFindsLongerLemmasOnly) {
    const std::u16string base = u"\u4E2D\u56FD";
    // The prefix has two characters. The lemma equal to it is left out, the eight-character one is
    // refused where the seven-character one is still taken, and the last lemma does not start with
    // the prefix.
    open({{base, join({kZhong, kGuo})},
          {base + u"\u4EBA", join({kZhong, kGuo, kRen})},
          {base + u"\u4EBA\u4EBA\u4EBA\u4EBA\u4EBA", {}},
          {base + u"\u4EBA\u4EBA\u4EBA\u4EBA\u4EBA\u4EBA", {}},
          {u"\u56FD\u4EBA", join({kGuo, kRen})}});
    // The codes of the two long lemmas.
    for (uint32_t i = 0; i < store_->count; ++i) {
        uint8_t* lemma = store_->area + store_->index_a[i];
        if (lemma[8] == 0) lemma[8] = kZh;
    }
    ASSERT_EQ(ncud_begin_results(store_), 0);
    std::vector<vqunicode_t> text = kvtest::units_of(base);
    ncud_search_association(store_, text.data());
    ncud_search_association(store_, text.data());  // the same prefix again adds nothing
    ncud_end_results(store_);
    std::vector<uint32_t> lengths;
    for (uint32_t i = 0; i < store_->result_count; ++i) {
        const ncud_result& r = store_->results[i];
        EXPECT_EQ(r.index_kind, 1);
        EXPECT_EQ(r.prefix_length, 2);
        EXPECT_EQ(r.match_flags, 1);
        lengths.push_back(get_lemma_length(store_, r.position, NCUD_INDEX_B));
    }
    EXPECT_EQ(lengths, std::vector<uint32_t>({3, 7}));
}

TEST_F(NcudSearchTest, RecordsBecomeScoredMergeUnits) {
    open({{u"\u4E2D", kZhong, 200, 3},
          {u"\u4E2D\u56FD", join({kZhong, kGuo}), 200, 4},
          {u"\u4E2D\u56FD\u4EBA", join({kZhong, kGuo, kRen}), 150, 3}});
    entry(0, kZh, 2);
    entry(2, kOng, 3);
    entry(5, kG, 1);
    entry(6, kUo, 2);
    find(8);
    std::vector<const ncud_result*> whole = records_of(1, 8);  // zhong guo
    ASSERT_EQ(whole.size(), 1u);
    merge_iter* iter =
        ncd_merge_iter_init(NCD_MERGE_NORMAL, 0, 8, 0, 4, 0, sizeof(ncud_unit), 0, 0);
    ASSERT_NE(iter, nullptr);
    // 11 and 22 are two priorities told apart by their values: the unit of a matched lemma carries
    // the second, the association unit further down the first.
    ncd_merge_iter_add_ncud_result_nodes(&handle_, store_, iter, whole[0], 1, 11, 22, 0, 0,
                                         nullptr);
    int32_t key;
    ncud_unit* unit = static_cast<ncud_unit*>(ncd_binary_heap_remove_first(iter->heap, &key));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->base.kind, NCD_UNIT_USER);
    EXPECT_EQ(unit->length, 2u);
    EXPECT_EQ(unit->source_priority, 22);
    EXPECT_EQ(unit->chars[0] | unit->chars[1] << 8, 0x4E2D);
    EXPECT_EQ(key, ncud_phrase_scoring_func(&handle_, unit, 0, nullptr));
    ncd_merge_iter_close(iter);

    // Association records score with their end in the top byte.
    ASSERT_EQ(ncud_begin_results(store_), 0);
    std::vector<vqunicode_t> text = kvtest::units_of(u"\u4E2D\u56FD");
    ncud_search_association(store_, text.data());
    ncud_end_results(store_);
    ASSERT_EQ(store_->result_count, 1u);
    iter = ncd_merge_iter_init(NCD_MERGE_ASSOCIATION, 0, 8, 0, 4, 0, sizeof(ncud_unit), 0, 0);
    ASSERT_NE(iter, nullptr);
    ncd_merge_iter_add_ncud_result_nodes(&handle_, store_, iter, store_->results, 1, 11, 22, 0, 0,
                                         nullptr);
    unit = static_cast<ncud_unit*>(ncd_binary_heap_remove_first(iter->heap, &key));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->source_priority, 11);
    // The end, 2, sits in bits 24 to 31 and the association score below it, so the score is
    // compared in its low 24 bits. The cast to unsigned keeps a set top bit from being spread by
    // the shift. 150 is the value given for zhong guo ren above.
    EXPECT_EQ(static_cast<uint32_t>(key) >> 24, 2u);
    EXPECT_EQ(key & 0xFFFFFF, ncud_association_score(1, 150, 0) & 0xFFFFFF);
    ncd_merge_iter_close(iter);
}

TEST_F(NcudSearchTest, LemmasBecomePathWordsOfTheirSpans) {
    open({{u"\u4E2D\u56FD", join({kZhong, kGuo}), 300, 3},
          {u"\u4E2D", kZhong, 40, 4},
          {u"\u56FD", kGuo, 40, 2},  // tag 2: not a path word
          {u"\u56FD\u4EBA", join({kGuo, kRen}), 40, 7}});
    entry(0, kZh, 2);
    entry(2, kOng, 3);
    entry(5, kG, 1, 0, 2);
    entry(6, kUo, 2);
    handle_.total_length = 8;
    ncd_ngram_state* state = ncd_ngram_state_new();
    ASSERT_NE(state, nullptr);
    // The matrix is indexed by first and last position, both inclusive: zhong guo covers 8
    // positions and lands in [0][7], zhong in [0][4]. The return value 1 says that a word reached
    // the given end.
    EXPECT_EQ(ncud_search_ngram_edges(&lattice_, &handle_, store_, &state->matrix, 8, 0), 1);
    const ncd_path_word_matrix& m = state->matrix;
    ASSERT_EQ(m.counts[0][7], 1);
    const path_word& whole = m.words[0][7][0];
    EXPECT_EQ(whole.length, 2u);
    EXPECT_EQ(whole.word_class, NCD_CLASS_USER_SHORT);
    EXPECT_EQ(whole.user_flag, 1u);
    EXPECT_EQ(whole.corrections, 2u);
    // Two corrections at 25000 plus 100000 make 150000.
    EXPECT_EQ(whole.extra_cost, 2u * 25000 + 100000);
    EXPECT_EQ(std::vector<uint8_t>(whole.path, whole.path + whole.path_length),
              std::vector<uint8_t>({kZh, kOng, kG, kUo}));
    ASSERT_EQ(m.counts[0][4], 1);
    EXPECT_EQ(m.words[0][4][0].word_class, NCD_CLASS_USER_TAG4);
    EXPECT_EQ(m.counts[5][7], 0);  // the tag-2 lemma
    EXPECT_EQ(ncud_search_ngram_edges(&lattice_, &handle_, store_, &state->matrix, 5, 0), 1);
    ncd_ngram_state_free(state);

    // Without a word reaching the end every start is walked.
    state = ncd_ngram_state_new();
    // An extra r at position 8 moves the end to 9, which no lemma reaches, so 0 comes back; zhong
    // guo is still entered at [0][7]. The state is a new one, so its count starts from zero.
    handle_.total_length = 9;
    entry(8, kR, 1);
    EXPECT_EQ(ncud_search_ngram_edges(&lattice_, &handle_, store_, &state->matrix, 9, 0), 0);
    EXPECT_EQ(state->matrix.counts[0][7], 1);
    ncd_ngram_state_free(state);
}

TEST_F(NcudSearchTest, PerLemmaMatcherTakesSyllablesByTheirInitials) {
    open({{u"\u4E2D\u56FD", join({kZhong, kGuo})}});
    entry(0, kZh, 2);
    // The first syllable is given by zh alone, with g right after it. The walk does not get past
    // the missing final; the per-lemma matcher does, and puts a separator into the path in its
    // place.
    entry(2, kG, 1);
    handle_.total_length = 3;
    ncud_dict_find_result(&handle_, store_, &lattice_, &summary_, 0, 0);
    EXPECT_TRUE(records_of(0, 3).empty());
    ncud_dict_find_result(&handle_, store_, &lattice_, &summary_, 0, 1);
    std::vector<const ncud_result*> r = records_of(0, 3);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]->match_flags, NCUD_MATCH_TO_END);
    EXPECT_EQ(r[0]->partial, 2u);  // one syllable by its initial alone, the last final missing
    EXPECT_EQ(std::vector<uint8_t>(r[0]->path, r[0]->path + r[0]->path_length),
              std::vector<uint8_t>({kZh, NCUD_PATH_FILTER_SEPARATOR, kG}));
}

TEST_F(NcudSearchTest, FuzzyInitialsOnlyUnderTheirOptions) {
    kvtest::UserDictionaryWorld world;
    const uint8_t kI = 35;
    // Bit 20 turns the fuzzy initials on, and bits 0, 1 and 2 turn off one pair each: c/ch, s/sh,
    // z/zh. So z still finds zh under bits 0 and 1, but not under bit 2.
    struct Case {
        uint8_t typed, stored;
        uint32_t options;
        bool found;
    } cases[] = {
        {2, 3, 1u << 20, true},       // c for ch
        {2, 3, 1u << 20 | 1, false},  // ... not with bit 0
        {2, 3, 0, false},             // ... nor without bit 20
        {16, 17, 1u << 20, true},     // s for sh
        {16, 17, 1u << 20 | 2, false},
        {22, 23, 1u << 20, true},  // z for zh
        {22, 23, 1u << 20 | 4, false},
        {22, 23, 1u << 20 | 1 | 2, true},
        {4, 5, 1u << 20, false},  // d is no fuzzy initial
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.typed) + " options " + std::to_string(c.options));
        // The typed initial alone: the lemma is offered with its final missing.
        open({{u"\u5403", {c.stored, kI}}});
        // Set after open, which clears the handle. The context belongs to world, which is declared
        // outside the loop and so outlives the searches.
        handle_.context = world.context()->image;
        handle_.py_options = c.options;
        entry(0, c.typed, 1);
        handle_.total_length = 1;
        ncud_dict_find_result(&handle_, store_, &lattice_, &summary_, 0, 1);
        EXPECT_EQ(!records_of(0, 1).empty(), c.found);
        NCUD_close(store_);
        store_ = nullptr;
    }
}

TEST_F(NcudSearchTest, TenCharacterLemmaIsRecordedAtItsLastFinal) {
    std::vector<uint8_t> codes;
    for (int i = 0; i < 10; ++i) codes.insert(codes.end(), kZhong.begin(), kZhong.end());
    open({{std::u16string(10, u'\u4E2D'), codes}});
    // Syllable i starts at 5i, so the last one runs from 45 to 50 and the match has to follow
    // twenty tokens to get there.
    for (int i = 0; i < 10; ++i) {
        entry(5 * i, kZh, 2);
        entry(5 * i + 2, kOng, 3);
    }
    find(50);
    ASSERT_EQ(records_of(0, 50).size(), 1u);
    EXPECT_EQ(records_of(0, 50)[0]->match_flags, NCUD_MATCH_TO_END | NCUD_MATCH_WHOLE);
}

TEST_F(NcudSearchTest, LemmasBecomeGuessStates) {
    open({{u"\u4E2D\u56FD", join({kZhong, kGuo}), 300, 3, false},
          {u"\u4E2D", kZhong, 40, 4},
          {u"\u56FD", kGuo, 40, 2}});
    entry(0, kZh, 2);
    entry(2, kOng, 3);
    entry(5, kG, 1);
    entry(6, kUo, 2);
    handle_.total_length = 8;
    std::unique_ptr<ncd_guess_matrix> guess(new ncd_guess_matrix());
    ncd_guess_clear_matrix(guess.get(), 8);
    int32_t largest = 0;
    EXPECT_EQ(ncud_search_edges(guess.get(), &largest, &handle_, store_, &lattice_, 8, 0), 1);
    const ncd_guess_cell& whole = guess->cells[0][7];
    EXPECT_NE(whole.cost, NCD_GUESS_EMPTY);
    EXPECT_EQ(whole.length, 2u);
    // The low part is the lemma's place in writing order, not in index A: there guo, zhong, zhong
    // guo sort as 0, 1, 2, so the index would give 2.
    EXPECT_EQ(whole.source, NCD_GUESS_SOURCE_MARKS | 0u);  // zhong guo, the first lemma written
    EXPECT_NE(guess->cells[0][4].cost, NCD_GUESS_EMPTY);
    EXPECT_EQ(guess->cells[5][7].cost, NCD_GUESS_EMPTY);  // tag 2
    ncd_guess_free_matrix(guess.get(), 8);
}

TEST_F(NcudSearchTest, CloudIsAskedOnlyWhileEveryRecordAsks) {
    // The flag goes in as cloud_before, and these searches switch it off or leave it: a complete
    // lemma without corrections or typed strokes turns 1 into 0, while the case that starts at 0
    // stays there although its correction would have kept a 1.
    struct Case {
        const char* name;
        uint8_t corrections;
        uint32_t strokes;
        uint32_t cloud_before;
        int per_lemma;
        bool initials_only;  // "zh g" instead of "zhong guo"
        uint32_t cloud_after;
    } cases[] = {
        {"whole match", 0, 0, 1, 0, false, 0},
        {"whole match with a correction", 1, 0, 1, 0, false, 1},
        {"whole match with strokes typed", 0, 1, 1, 0, false, 1},
        {"already off", 1, 0, 0, 0, false, 0},
        {"two syllables by their initials", 0, 0, 1, 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({{u"\u4E2D\u56FD", join({kZhong, kGuo})}});
        entry(0, kZh, 2, 0, c.corrections);
        if (c.initials_only) {
            entry(2, kG, 1);
            handle_.total_length = 3;
        } else {
            entry(2, kOng, 3);
            entry(5, kG, 1);
            entry(6, kUo, 2);
            handle_.total_length = 8;
        }
        handle_.strokes_present = c.strokes;
        handle_.cloud_flag = c.cloud_before;
        ncud_dict_find_result(&handle_, store_, &lattice_, &summary_, 0, c.per_lemma);
        // Makes sure the lemma was recorded, so that an unchanged flag is not just the effect of
        // an empty search.
        ASSERT_EQ(records_of(0, handle_.total_length).size(), 1u);
        EXPECT_EQ(handle_.cloud_flag, c.cloud_after);
        NCUD_close(store_);
        store_ = nullptr;
    }
}

TEST_F(NcudSearchTest, DoublePinyinZeroInitialKeyAloneSplitsASyllable) {
    kvtest::UserDictionaryWorld world;
    const uint8_t kMarker = 46;  // typed token of the zero-initial key's separator entry
    const std::vector<uint8_t> zhong = world.codes("zhong"), ai = world.codes("ai");
    ASSERT_EQ(ai[1], 0);  // a syllable without initial: (final, 0)
    const std::vector<uint8_t> split_last = {kZh, kOng, NCUD_PATH_SPLIT};
    const std::vector<uint8_t> split_first = {NCUD_PATH_SPLIT, kZh};
    // Keys: "z" = zh, "s" = ong, "o" = the zero-initial key (one position each).
    struct Case {
        const char* name;
        std::vector<uint8_t> codes;
        std::string keys;
        int per_lemma;
        uint8_t corrections;  // of the zero-initial key
        std::vector<uint8_t> path;  // empty: not found
        uint32_t partial;
    } cases[] = {
        {"last syllable, walk", join({zhong, ai}), "zso", 0, 0, split_last, 0},
        {"last syllable, per lemma", join({zhong, ai}), "zso", 1, 0, split_last, 0},
        {"last syllable corrected", join({zhong, ai}), "zso", 1, 1, split_last, 0},
        {"a one-character lemma", ai, "o", 1, 0, {}, 0},
        {"first syllable, per lemma", join({ai, zhong}), "oz", 1, 0, split_first, 2},
        {"first syllable, walk", join({ai, zhong}), "oz", 0, 0, {}, 0},
        {"first syllable corrected", join({ai, zhong}), "oz", 1, 1, {}, 0},
    };
    // In the walk the key alone stands for the last syllable but not for the first. The per-lemma
    // matcher takes it for either, though a corrected key is refused for the first. A lemma of one
    // character is not matched by the key alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({{std::u16string(c.codes.size() / 2, u'\u7231'), c.codes}});
        handle_.context = world.context()->image;
        handle_.shuangpin = 1;
        const int n = static_cast<int>(c.keys.size());
        for (int p = 0; p < n; ++p) {
            if (c.keys[p] == 'z') entry(p, kZh, 1);
            if (c.keys[p] == 's') entry(p, kOng, 1);
            // The zero-initial key enters the lattice as a separator token with the marker as its
            // typed token, so the two differ here, unlike for the plain keys.
            if (c.keys[p] == 'o') entry(p, NCD_SEPARATOR_TOKEN, 1, kMarker, c.corrections);
        }
        handle_.total_length = n;
        ncud_dict_find_result(&handle_, store_, &lattice_, &summary_, 0, c.per_lemma);
        std::vector<const ncud_result*> r = records_of(0, n);
        EXPECT_EQ(r.size(), c.path.empty() ? 0u : 1u);
        if (r.size() == 1 && !c.path.empty()) {
            EXPECT_EQ(std::vector<uint8_t>(r[0]->path, r[0]->path + r[0]->path_length), c.path);
            // A split last syllable completes the lemma; an earlier one counts as a syllable
            // given by one key (and the last final is missing).
            EXPECT_EQ(r[0]->partial, c.partial);
        }
        NCUD_close(store_);
        store_ = nullptr;
    }
}

TEST_F(NcudSearchTest, FuzzyInitialOfAnInitialOnlySyllableKeepsTheTypedKeys) {
    // A lemma stored from an abbreviation ("zh" as a syllable of its own, code (zh, 0)) typed
    // with the fuzzy initial z: every key typed stays in the path, one token each, and the
    // match follows the lattice to its end.
    kvtest::UserDictionaryWorld world;
    const uint8_t kZ = 22;
    const std::vector<uint8_t> zh_alone = {kZh, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> codes;
        std::vector<uint8_t> keys;  // one position each
        std::vector<uint8_t> path;
    } cases[] = {
        {"two syllables", join({zh_alone, kGuo}), {kZ, kG}, {kZ, kG}},
        {"three syllables", join({zh_alone, kGuo, kRen}), {kZ, kG, kR},
         {kZ, kG, NCUD_PATH_FILTER_SEPARATOR, kR}},
        {"a plain lemma", join({kZhong, kGuo, kRen}), {kZ, kG, kR},
         {kZ, NCUD_PATH_FILTER_SEPARATOR, kG, NCUD_PATH_FILTER_SEPARATOR, kR}},
    };
    // A separator fills the gap of a final left out between syllables. The code (zh, 0) has no
    // final to leave out, so its z is followed directly by g, while zhong typed as z gets the
    // separator. The last syllable gets none. The path holds the typed z, 22, and not the stored
    // zh, 23.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({{std::u16string(c.codes.size() / 2, u'\u4E2D'), c.codes}});
        handle_.context = world.context()->image;
        handle_.py_options = 1u << 20;
        for (size_t p = 0; p < c.keys.size(); ++p) entry(static_cast<int>(p), c.keys[p], 1);
        const int n = static_cast<int>(c.keys.size());
        handle_.total_length = n;
        ncud_dict_find_result(&handle_, store_, &lattice_, &summary_, 0, 1);
        std::vector<const ncud_result*> r = records_of(0, n);
        EXPECT_EQ(r.size(), 1u);
        if (r.size() == 1) {
            EXPECT_EQ(std::vector<uint8_t>(r[0]->path, r[0]->path + r[0]->path_length), c.path);
        }
        NCUD_close(store_);
        store_ = nullptr;
    }
}

TEST_F(NcudSearchTest, DoublePinyinSplitWordsArePartialPathWords) {
    kvtest::UserDictionaryWorld world;
    const uint8_t kMarker = 46;
    open({{u"\u4E2D\u7231", join({kZhong, world.codes("ai")})}});
    handle_.context = world.context()->image;
    handle_.shuangpin = 1;
    entry(0, kZh, 1);
    entry(1, kOng, 1);
    entry(2, NCD_SEPARATOR_TOKEN, 1, kMarker);
    handle_.total_length = 3;
    // The split word is admitted under allow_partial alone, so the expected count equals the flag.
    // Both passes use one store and lattice but a state of their own, so the count cannot carry
    // over; the deleter frees it also when an assertion leaves the test early.
    for (int allow_partial : {0, 1}) {
        SCOPED_TRACE(allow_partial);
        std::unique_ptr<ncd_ngram_state, void (*)(ncd_ngram_state*)> state(
            ncd_ngram_state_new(), ncd_ngram_state_free);
        ASSERT_NE(state, nullptr);
        ncud_search_ngram_edges(&lattice_, &handle_, store_, &state->matrix, 3, allow_partial);
        ASSERT_EQ(state->matrix.counts[0][2], allow_partial);
        if (allow_partial) {
            const path_word& w = state->matrix.words[0][2][0];
            EXPECT_EQ(std::vector<uint8_t>(w.path, w.path + w.path_length),
                      std::vector<uint8_t>({kZh, kOng, NCUD_PATH_SPLIT}));
        }
    }
}

}  // namespace
