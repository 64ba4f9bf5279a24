/*
 * Checks the class n-gram code at three levels: which words a matrix cell keeps, what joining two
 * words costs, and which sentence a guess returns. The plain tests fill a class model by hand and
 * point a search handle at its tables, so expected costs can be added up from the plan. The
 * fixture goes the whole way: keys are cut into a lattice, the lattice and an optional previous
 * word go to the guess, and the returned unit is compared and then closed. The handle borrows the
 * model's tables, so the model has to stay alive while a search uses them.
 */
#include "dictionary/chinese/ncd_ngram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "dictionary/chinese/ncd_guess.h"
#include "support/chinese/class_model_fixture.h"
#include "support/chinese/graph_search_fixture.h"

namespace {

using kvtest::class_id;
using kvtest::ClassModelSpec;
using kvtest::GraphSearchImage;
using kvtest::OpenedClassModel;

// Zeroing first leaves the path as a single token 0 and extra_cost at 0, so each test sets only
// the fields it is about, and expected costs need no term for extra_cost unless it is set.
path_word word_of(uint32_t word_class, uint32_t weight, uint32_t source) {
    path_word w;
    std::memset(&w, 0, sizeof(w));
    w.word_class = word_class;
    w.class_weight = weight;
    w.source = source;
    w.path_length = 1;
    return w;
}

TEST(NcdNgramTest, ASeventhWordMustBeatTheWorstStoredOne) {
    ClassModelSpec plan;
    OpenedClassModel model(plan);
    ASSERT_EQ(model.init_result(), 0);
    ncd_search_handle handle;
    std::memset(&handle, 0, sizeof(handle));
    // Only the tables are set. shuangpin stays 0, so the path check of double pinyin plays no part
    // here and the all-zero paths are accepted.
    handle.bigram = model.tables();
    auto matrix = std::make_unique<ncd_path_word_matrix>();
    std::memset(matrix.get(), 0, sizeof(*matrix));
    // Values 5000 + weight: 10, 60, 60, 30, 20, 40.
    const uint32_t weights[6] = {10, 60, 60, 30, 20, 40};
    // Sources run from 100 to 105, so the two words of weight 60 are sources 101 and 102, in slots
    // 1 and 2.
    for (int i = 0; i < 6; ++i) {
        path_word w = word_of(1, weights[i], 100 + i);
        EXPECT_EQ(ncd_ngram_add_path_word(&handle, matrix.get(), 2, 4, &w), 0);
    }
    // The cell is full with six words. 5070 is more than the worst stored 5060, so the call
    // answers 1 and the cell stays as it was.
    path_word worse = word_of(1, 70, 200);
    EXPECT_EQ(ncd_ngram_add_path_word(&handle, matrix.get(), 2, 4, &worse), 1);
    // A tie is refused too: 5060 does not beat 5060, so words already stored keep their place.
    path_word equal = word_of(1, 60, 201);
    EXPECT_EQ(ncd_ngram_add_path_word(&handle, matrix.get(), 2, 4, &equal), 1);
    path_word better = word_of(1, 50, 202);
    EXPECT_EQ(ncd_ngram_add_path_word(&handle, matrix.get(), 2, 4, &better), 0);
    // The first of the two worst words (value 60) gave way.
    EXPECT_EQ(matrix->counts[2][4], 6);
    // The replacement happens in place: slot 1 changes from source 101 to 202, while the equally
    // bad word in slot 2 is untouched and no slot moves.
    EXPECT_EQ(matrix->words[2][4][1].source, 202u);
    EXPECT_EQ(matrix->words[2][4][2].source, 102u);
    // Outside the matrix: refused.
    EXPECT_EQ(ncd_ngram_add_path_word(&handle, matrix.get(), 5, 65, &better), 1);
}

// In double pinyin only token paths that can be typed there enter the matrix.
TEST(NcdNgramTest, DoublePinyinKeepsValidPathsOnly) {
    GraphSearchImage image({{"中", "zhong", 200}});
    ncd_search_handle* handle = image.handle();
    // This flag alone turns the path check on; the same words would otherwise not be tested for
    // being typable.
    handle->shuangpin = 1;
    const uint8_t zh = static_cast<uint8_t>(image.token("zh"));
    const uint8_t ong = static_cast<uint8_t>(image.token("ong"));
    const uint8_t uo = static_cast<uint8_t>(image.token("uo"));
    struct Case {
        std::vector<uint8_t> path;
        int start;
        bool kept;
    };
    const Case cases[] = {
        {{zh, ong}, 0, true},
        {{zh, ong}, 2, true},
        {{ong}, 0, true},          // a leading final only counts after the first key
        {{ong}, 2, false},
        {{zh, ong, uo}, 0, false},  // a final after a final
        {{zh, 254}, 0, false},      // an open initial last
    };
    // A new zeroed matrix per case keeps the counts independent, since several cases share the
    // same start and end.
    for (const Case& c : cases) {
        auto matrix = std::make_unique<ncd_path_word_matrix>();
        std::memset(matrix.get(), 0, sizeof(*matrix));
        path_word w = word_of(1, 10, 7);
        std::memcpy(w.path, c.path.data(), c.path.size());
        w.path_length = static_cast<uint32_t>(c.path.size());
        // A path that is filtered out still returns 0, unlike a word refused by a full cell or a
        // position outside the matrix. The count is therefore the only sign of whether it was
        // stored.
        EXPECT_EQ(ncd_ngram_add_path_word(handle, matrix.get(), c.start, 4, &w), 0);
        EXPECT_EQ(static_cast<int>(matrix->counts[c.start][4]), c.kept ? 1 : 0) << c.start << " " << c.path.size();
    }
}

TEST(NcdNgramTest, CostWithAndWithoutAClassPair) {
    ClassModelSpec plan;
    plan.unigram[7] = 4000;
    plan.backoff[3] = 900;
    // A pair holds the class of the entry's word, the class of the word being joined, and the
    // cost. Leaving out (3, 7) is what sends the first calculation below to the back-off.
    plan.pairs.push_back(std::make_tuple(3u, 8u, 1234u));
    OpenedClassModel model(plan);
    ASSERT_EQ(model.init_result(), 0);
    ncd_search_handle handle;
    std::memset(&handle, 0, sizeof(handle));
    handle.bigram = model.tables();
    path_word earlier = word_of(3, 0, 1);
    // The entry stands for a sentence that already costs 500 and whose word has class 3; both
    // costs below start from that 500.
    sentence_entry rest = {nullptr, &earlier, 500};
    path_word later = word_of(7, 30, 2);
    later.extra_cost = 100000;
    // No pair (3, 7): the back-off of 3 plus the unigram of 7.
    EXPECT_EQ(calculate_prob(&handle, &rest, &later), 500 + 30 + 900 + 4000 + 100000);
    // A known pair replaces back-off and unigram together, giving 500 + 30 + 1234 = 1764 instead
    // of 105430. extra_cost is 0 here, because word_of cleared it.
    path_word paired = word_of(8, 30, 3);
    EXPECT_EQ(calculate_prob(&handle, &rest, &paired), 500 + 30 + 1234);
}

TEST(NcdNgramTest, UserClassesAndWeights) {
    OpenedClassModel model(ClassModelSpec{});
    EXPECT_EQ(ncd_user_word_class(1, 2), 1020u);
    EXPECT_EQ(ncd_user_word_class(0, 4), 1022u);
    EXPECT_EQ(ncd_user_word_class(0, 3), 1021u);
    // (255 - P) >> 3 indexes the word-in-class table (10 i); 12-bit priorities clamp at 255.
    EXPECT_EQ(ncd_user_class_weight(model.tables(), 255), 0u);
    // Priority 0 gives (255 - 0) >> 3 = 31 and so 10 * 31 = 310, the largest index the shift can
    // produce; priority 255 gives index 0.
    EXPECT_EQ(ncd_user_class_weight(model.tables(), 0), 310u);
    EXPECT_EQ(ncd_user_class_weight(model.tables(), 4000), 0u);
}

TEST(NcdNgramTest, AModelWithoutTheUserClassesIsNotUsed) {
    ClassModelSpec plan;
    // With 1000 classes the user classes 1020 to 1022 have no place in the tables, so the model
    // has to be rejected as a whole before a guess indexes them.
    plan.class_count = 1000;
    OpenedClassModel model(plan);
    ASSERT_EQ(model.init_result(), 0);
    EXPECT_EQ(ncd_bigram_covers_user_classes(model.tables()), 0);
    GraphSearchImage image({{"你", "ni", 200}, {"好", "hao", 200}});
    image.handle()->bigram = model.tables();
    std::unique_ptr<ncd_ngram_state, void (*)(ncd_ngram_state*)> state(ncd_ngram_state_new(),
                                                                       ncd_ngram_state_free);
    const token_lattice* lattice = image.cut("nihao");
    // The force argument is 1, so the null result comes from the unsuitable model and not from the
    // rule that holds back short sentences.
    EXPECT_EQ(
        ncd_ngram_guess(image.handle(), state.get(), lattice, 5, 1, nullptr, 0, 0, 1, nullptr),
        nullptr);
}

// 你 + 好 against the word 拟好 (also "ni hao"), with a class pair that favours 你 after digits.
class NcdNgramGuessTest : public ::testing::Test {
protected:
    // The model is built in the body because its class ids are keyed by node positions, which are
    // known only once image_ has been constructed.
    NcdNgramGuessTest()
        : image_({{"你", "ni", 200},
                  {"好", "hao", 200},
                  {"拟好", "ni hao", 100},
                  {"中", "zhong", 200},
                  {"国", "guo", 200}}),
          state_(ncd_ngram_state_new(), ncd_ngram_state_free) {
        ClassModelSpec plan;
        plan.ids[image_.node("ni")] = {class_id(11)};
        plan.ids[image_.node("hao")] = {class_id(12)};
        plan.ids[image_.node("ni hao")] = {class_id(10)};
        plan.ids[image_.node("zhong")] = {class_id(13)};
        plan.ids[image_.node("guo")] = {class_id(14)};
        plan.unigram[10] = 3000;  // the word: cheaper than two characters
        plan.unigram[11] = 3000;
        plan.unigram[12] = 3000;
        // Digits (class 0) then 你: very likely.
        plan.pairs.push_back(std::make_tuple(11u, 0u, 10u));
        model_.reset(new OpenedClassModel(plan));
        image_.handle()->bigram = model_->tables();
    }
    // Cuts the keys and guesses over all of them. The caller owns a non-null result and closes it
    // with ncd_guess_iter_close. The state is reused from call to call, so a second guess in a
    // test also shows that nothing of the first one lingers.
    ncd_guess_unit* guess(const char* keys, const char16_t* previous = nullptr, int force = 0) {
        const token_lattice* lattice = image_.cut(keys);
        std::u16string p = previous != nullptr ? previous : u"";
        // The text is copied unit by unit because the guess takes vqunicode_t; an empty text is
        // passed as a null pointer with length 0, meaning no previous word.
        std::vector<vqunicode_t> word(p.begin(), p.end());
        return ncd_ngram_guess(
            image_.handle(), state_.get(), lattice, static_cast<int>(std::strlen(keys)), 1,
            word.empty() ? nullptr : word.data(), static_cast<int>(word.size()), 0, force, nullptr);
    }
    GraphSearchImage image_;
    std::unique_ptr<OpenedClassModel> model_;
    std::unique_ptr<ncd_ngram_state, void (*)(ncd_ngram_state*)> state_;
};

TEST_F(NcdNgramGuessTest, CheapestSentenceAndTheReachFlag) {
    ncd_guess_unit* unit = guess("nihao");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(kvtest::text_of(unit->text), u"拟好");
    EXPECT_EQ(unit->first_length, 2u);
    EXPECT_EQ(unit->first_source, image_.node("ni hao"));
    EXPECT_EQ(unit->guessed_positions, 5);
    EXPECT_GT(unit->largest_cost, 0);
    EXPECT_EQ(state_->work.counts[5], 1);  // the reach flag
    // Position 0 is reached at least twice: by the single word 拟好 and by 你 followed by 好.
    EXPECT_GE(state_->work.counts[0], 2);
    ncd_guess_iter_close(unit);
}

TEST_F(NcdNgramGuessTest, APreviousWordOfDigitsConditionsTheFirstWord) {
    ncd_guess_unit* unit = guess("nihao", u"12");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(kvtest::text_of(unit->text), u"你好");
    EXPECT_EQ(unit->first_length, 1u);
    // The context entry points at the word kept inside the state, not at the buffer that guess()
    // built, which is already gone at this point.
    EXPECT_EQ(state_->work.context_entry.word, &state_->work.context_word);
    EXPECT_EQ(state_->work.context_word.word_class, 0u);
    ncd_guess_iter_close(unit);
    // A previous word the image does not know leaves the sentence alone.
    unit = guess("nihao", u"xyz");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(kvtest::text_of(unit->text), u"拟好");
    ncd_guess_iter_close(unit);
}

TEST_F(NcdNgramGuessTest, TwoCharactersOverFewerThanFourPositionsNeedForce) {
    // "zhongguo": 中 + 国 over eight positions: shown.
    ncd_guess_unit* unit = guess("zhongguo");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(kvtest::text_of(unit->text), u"中国");
    ncd_guess_iter_close(unit);
    // "nih": 你 + a partial 好 over three positions.
    EXPECT_EQ(guess("nih"), nullptr);
    // Force brings back a unit for the same three positions, but only with the state "covered":
    // its text stays null, so a caller must test text before reading it.
    unit = guess("nih", nullptr, 1);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->text, nullptr);
    EXPECT_EQ(unit->state, NCD_GUESS_STATE_COVERED);
    ncd_guess_iter_close(unit);
}

}  // namespace
