// A word cursor over a fixed list of words, with its end cursor, for candidate-list tests.
#pragma once

#include <memory>
#include <vector>

#include "core/candidate_item.h"
#include "core/word_holder.h"

class FakeWordCursor : public IWordHolder {
public:
    // An end cursor when words is null.
    explicit FakeWordCursor(const std::vector<std::unique_ptr<CandidateItem>>* words = nullptr)
        : words_(words) {}

    IWordHolder* next() override {
        ++index_;
        ++advanced;
        return this;
    }
    ICandidateItem* get_word() override { return exhausted() ? nullptr : (*words_)[index_].get(); }
    ICandidateItem* get_item() override { return get_word(); }
    bool equals(const IWordHolder* other) const override {
        if (other == this) return true;
        const FakeWordCursor* cursor = static_cast<const FakeWordCursor*>(other);
        if (cursor->words_ == nullptr) return exhausted();
        return cursor->words_ == words_ && cursor->index_ == index_;
    }

    bool exhausted() const { return words_ == nullptr || index_ >= words_->size(); }
    size_t position() const { return index_; }
    int advanced = 0;

private:
    const std::vector<std::unique_ptr<CandidateItem>>* words_;
    size_t index_ = 0;
};
