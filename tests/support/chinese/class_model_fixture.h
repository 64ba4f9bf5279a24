// A class-bigram image of 1024 classes over a built pinyin image, opened as the search
// handle's model: classes, costs and class pairs given per test, everything else a flat default.
#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "dictionary/chinese/ncd_bigram.h"
#include "dictionary/image_store.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/dictionary/image_fixture.h"

namespace kvtest {

struct ClassModelSpec {
    std::map<uint32_t, std::vector<uint16_t>> ids;  // node -> word-class id per text index
    std::map<uint32_t, uint32_t> unigram;           // class -> unigram cost
    std::map<uint32_t, uint32_t> backoff;           // class -> back-off cost
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> pairs;  // c1, c2, bigram cost
    uint32_t class_count = 1024;
    uint32_t default_unigram = 5000;
    uint32_t default_backoff = 1000;
};

inline uint16_t class_id(uint32_t word_class, uint32_t wic_index = 0) {
    return static_cast<uint16_t>(word_class << 5 | wic_index);
}

// The bigram image plan of a model.
inline BigramSpec class_model_plan(const ClassModelSpec& model) {
    BigramSpec plan;
    plan.word_classes = model.ids;
    plan.class_count = model.class_count;
    plan.matrix.assign(static_cast<size_t>(model.class_count) * model.class_count, 0);
    plan.bigrams.push_back(0);
    for (const auto& pair : model.pairs) {
        plan.matrix[std::get<0>(pair) * model.class_count + std::get<1>(pair)] =
            static_cast<uint8_t>(plan.bigrams.size());
        plan.bigrams.push_back(std::get<2>(pair));
    }
    for (uint32_t c = 0; c < model.class_count; ++c) {
        auto u = model.unigram.find(c);
        auto b = model.backoff.find(c);
        plan.unigrams.push_back(u != model.unigram.end() ? u->second : model.default_unigram);
        plan.backoffs.push_back(b != model.backoff.end() ? b->second : model.default_backoff);
        plan.class_table.push_back({c, c});
    }
    for (uint32_t i = 0; i < 32; ++i) plan.word_in_class.push_back(10 * i);
    return plan;
}

class OpenedClassModel {
public:
    explicit OpenedClassModel(const ClassModelSpec& model) {
        bytes_ = build_bigram_image(class_model_plan(model));
        file_ = memory_record(bytes_.data(), static_cast<uint32_t>(bytes_.size()), VQ_MEMORY_HOST,
                              VQ_BigramFile);
        store_ = store_open(&file_, VQ_IMAGE_HEADER_SIZE, 0);
        init_result_ = ncd_init_bigram(&tables_, store_);
    }
    ~OpenedClassModel() {
        ncd_free_bigram(&tables_);
        store_close(store_);
    }
    OpenedClassModel(const OpenedClassModel&) = delete;
    OpenedClassModel& operator=(const OpenedClassModel&) = delete;

    int init_result() const { return init_result_; }
    const ncd_bigram_tables* tables() const { return &tables_; }

private:
    std::vector<uint8_t> bytes_;
    dictionary_file file_;
    image_store* store_ = nullptr;
    ncd_bigram_tables tables_;
    int init_result_ = -1;
};

}  // namespace kvtest
