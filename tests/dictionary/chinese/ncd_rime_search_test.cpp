// The graph searches, the span guess and the sentence lattice over the luna pinyin image built
// from the system's rime data, with a class model whose classes are bands of the essay
// weights (no package ships class bigrams). Skips without the data.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_ngram.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/nerith_memory.h"
#include "support/chinese/class_model_fixture.h"
#include "support/chinese/graph_search_fixture.h"
#include "support/chinese/rime_data.h"

namespace {

using kvtest::GraphSearchImage;

// Class of a phrase: 1 + its priority band of 8; its place in the band picks the weight.
kvtest::ClassModelSpec banded_model(GraphSearchImage& image) {
    // Gives each phrase of the image a class id, then sets the weights of the classes themselves.
    // Only unigram weights and a default backoff are filled in, no class pairs.
    kvtest::ClassModelSpec model;
    image_store* store = image.handle()->store;
    for (const auto& entry : image.nodes()) {
        uint32_t node = entry.second;
        uint32_t h = ncd_img_read_header(store, node);
        // The phrase count and priorities are read only from nodes of the phrase type, so other
        // nodes get no entry in the model.
        if (ncd_node_type(h, 0) != NCD_NODE_PHRASES) continue;
        int count = ncd_img_read_num_phrase(store, node, h);
        // The ids are appended in phrase order, so the id at index t belongs to phrase t of the
        // node. Skipping a phrase would shift those after it.
        std::vector<uint16_t>& ids = model.ids[node];
        for (int t = 0; t < count; ++t) {
            int p = ncd_dict_get_priority(store, node, t);
            // Priority 19 gives class 1 + 19 / 8 = 3 and second value 7 - 19 % 8 = 4. Within a
            // band the second value falls from 7 to 0 as the priority number rises.
            ids.push_back(kvtest::class_id(1 + static_cast<uint32_t>(p) / 8,
                                           7 - static_cast<uint32_t>(p % 8)));
        }
    }
    // Weights fall from 5850 for class 1 to 1200 for class 32. The 32 classes cover priorities 0
    // to 255, since 1 + 255 / 8 = 32, and the unsigned subtraction stays well above zero.
    for (uint32_t c = 1; c <= 32; ++c) model.unigram[c] = 6000 - 150 * c;
    model.default_backoff = 400;
    return model;
}

// The image and the class model are built once and shared by the tests of the suite. The handle is
// shared too, so a helper that changes it has to put it back.
class NcdRimeSearchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string dir = kvtest::rime_data_dir();
        // Without the data both pointers stay null, which SetUp takes as the sign to skip.
        if (dir.empty()) return;
        image_ = new GraphSearchImage(kvtest::luna_pinyin_spec(dir), NCD_IMAGE_PINYIN);
        // The model is computed from the nodes of the opened image, so the image has to be created
        // first. Teardown deletes them in the reverse order.
        model_ = new kvtest::OpenedClassModel(banded_model(*image_));
    }
    static void TearDownTestSuite() {
        delete model_;
        delete image_;
        model_ = nullptr;
        image_ = nullptr;
    }
    void SetUp() override {
        // This check comes first because the next lines dereference both pointers. A skip here
        // also keeps the test body from running.
        if (image_ == nullptr) GTEST_SKIP() << "rime data not installed";
        ASSERT_EQ(image_->load_result(), 0);
        ASSERT_EQ(model_->init_result(), 0);
        // Each test starts without a class model, whatever the previous one left in the shared
        // handle.
        image_->handle()->bigram = nullptr;
    }

    // The span guess's text, or "" when a phrase covers the input.
    std::u16string span_guess(const std::string& keys) {
        const token_lattice* lattice = image_->cut(keys);
        auto* matrix = static_cast<ncd_guess_matrix*>(nerith_malloc(sizeof(ncd_guess_matrix)));
        ncd_guess_unit* unit = ncd_guess(image_->handle(), matrix, lattice,
                                         static_cast<int>(keys.size()), 1, 0, 0, nullptr);
        // The matrix is working space for the guess alone and is released before the unit's text
        // is read.
        nerith_free(matrix);
        // The text is copied out before the unit is closed. No unit at all is reported as an empty
        // string.
        std::u16string text = unit != nullptr ? kvtest::text_of(unit->text) : u"";
        ncd_guess_iter_close(unit);
        return text;
    }
    std::u16string ngram_guess(const std::string& keys) {
        // The class tables are attached to the shared handle for this call only. They are detached
        // again before returning, so that a later span guess does not run with them.
        image_->handle()->bigram = model_->tables();
        const token_lattice* lattice = image_->cut(keys);
        ncd_ngram_state* state = ncd_ngram_state_new();
        ncd_guess_unit* unit =
            ncd_ngram_guess(image_->handle(), state, lattice, static_cast<int>(keys.size()), 1,
                            nullptr, 0, 0, 0, nullptr);
        std::u16string text = unit != nullptr ? kvtest::text_of(unit->text) : u"";
        ncd_guess_iter_close(unit);
        ncd_ngram_state_free(state);
        image_->handle()->bigram = nullptr;
        return text;
    }
    // The texts of the first phrase of every kind-5 record.
    std::vector<std::u16string> exact_phrases(const std::string& keys) {
        // The search reads the image's current lattice, so the keys have to be cut first. The
        // count it returns then tells records() how many results to hand out.
        image_->cut(keys);
        ncd_guess_summary summary;
        int n = ncd_dict_find_result_dfs_entry(image_->handle(), image_->lattice(), &summary);
        std::vector<std::u16string> out;
        for (const result_set* r : image_->records(n)) {
            // Records of other match kinds are passed over, so an empty result means that no exact
            // match was found for the keys.
            if (r->match_kind != NCD_MATCH_EXACT) continue;
            uint32_t h = ncd_img_read_header(image_->handle()->store, r->node_position);
            int length = ncd_img_read_phrase_length(image_->handle()->store, r->node_position, h);
            vqunicode_t text[64];
            ncd_get_phrase(image_->handle()->store, r->node_position, 0, length, text);
            out.push_back(kvtest::text_of(text));
        }
        return out;
    }

    static GraphSearchImage* image_;
    static kvtest::OpenedClassModel* model_;
};

GraphSearchImage* NcdRimeSearchTest::image_ = nullptr;
kvtest::OpenedClassModel* NcdRimeSearchTest::model_ = nullptr;

TEST_F(NcdRimeSearchTest, ZhongguoIsOnePhrase) {
    std::vector<std::u16string> exact = exact_phrases("zhongguo");
    ASSERT_FALSE(exact.empty());
    // Eight letters come down to a phrase of two characters.
    EXPECT_EQ(exact[0].size(), 2u);
    // A phrase covers the whole input: neither guess is made.
    EXPECT_EQ(span_guess("zhongguo"), u"");
}

TEST_F(NcdRimeSearchTest, SentencesAreGuessedWithAndWithoutTheClassModel) {
    // The keys split as wo-ai-ni, three syllables, and wo-jin-tian-hen-kai-xin, six.
    for (const char* keys : {"woaini", "wojintianhenkaixin"}) {
        std::vector<std::u16string> exact = exact_phrases(keys);
        std::u16string span = span_guess(keys);
        std::u16string ngram = ngram_guess(keys);
        // The guessed characters depend on the installed data, so they are printed and recorded,
        // while only their number is checked.
        std::cout << keys << ": phrases " << exact.size() << ", span guess \"" << kvtest::utf8(span)
                  << "\", class-model guess \"" << kvtest::utf8(ngram) << "\"\n";
        RecordProperty(std::string(keys) + "_span", kvtest::utf8(span));
        RecordProperty(std::string(keys) + "_ngram", kvtest::utf8(ngram));
        // Either a phrase covers the input, or both guesses give a character per syllable.
        size_t syllables = std::string(keys) == "woaini" ? 3 : 6;
        if (!exact.empty()) {
            EXPECT_EQ(span, u"");
        } else {
            EXPECT_EQ(span.size(), syllables) << keys;
        }
        // Unlike the span guess, this one is checked whether or not a phrase covers the input.
        EXPECT_EQ(ngram.size(), syllables) << keys;
    }
}

}  // namespace
