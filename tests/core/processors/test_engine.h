// A dictionary engine that opens nothing: its syllable choices, known words and learning calls
// are what a test sets and reads.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/candidate_item.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/pending_input.h"
#include "support/core_fakes/word_holder_fake.h"

class TestEngine : public DictionaryEngine {
public:
    explicit TestEngine(Environment* environment, ILanguageConfig* language = nullptr)
        : DictionaryEngine(language, environment) {}

    void get_syllable_choices(std::vector<SharedString>& out_all,
                              std::vector<SharedString>& out_open) override {
        out_all = all_choices;
        out_open = open_choices;
    }
    bool word_exists(const u16string& word) override { return known.count(word) != 0; }
    int add_word(const u16string& word, const u16string& evidence, uint32_t tag, int,
                 bool) override {
        added.push_back(word);
        added_evidence.push_back(evidence);
        added_tags.push_back(tag);
        return 1;
    }
    int adjust_word_priority(const u16string& word, uint32_t, uint32_t, int, int) override {
        adjusted.push_back(word);
        return 1;
    }
    // Each search answers the next list of answers (the last one again when they run out).
    IWordHolder* search(const InputRecord* first, const InputRecord* last) override {
        std::vector<uint32_t> codes;
        for (const InputRecord* r = first; r != nullptr && r != last; ++r) codes.push_back(r->code);
        searches.push_back(codes);
        if (answers.empty()) return &end_;
        const size_t n = std::min(searches.size(), answers.size()) - 1;
        cursors.push_back(std::make_unique<FakeWordCursor>(&answers[n]));
        return cursors.back().get();
    }
    IWordHolder* end() override { return &end_; }
    void set_option_128(bool on) override { option_128.push_back(on); }
    void add_answer(const std::vector<std::pair<const char*, int>>& words) {
        answers.emplace_back();
        for (const auto& word : words) {
            u16string text;
            for (const char* p = word.first; *p != '\0'; ++p)
                text.push_back(static_cast<unsigned char>(*p));
            answers.back().push_back(std::make_unique<CandidateItem>(nullptr, text, word.second));
        }
    }

    int learn_selection() override {
        ++selections;
        return 1;
    }

    void set_choices(const std::vector<const char*>& all, const std::vector<const char*>& open) {
        all_choices.clear();
        open_choices.clear();
        for (const char* text : all) all_choices.push_back(shared(text));
        for (const char* text : open) open_choices.push_back(shared(text));
    }

    std::vector<SharedString> all_choices;
    std::vector<SharedString> open_choices;
    std::set<u16string> known;
    std::vector<u16string> added;
    std::vector<u16string> added_evidence;
    std::vector<uint32_t> added_tags;
    std::vector<u16string> adjusted;
    int selections = 0;
    std::vector<std::vector<uint32_t>> searches;
    std::vector<std::vector<std::unique_ptr<CandidateItem>>> answers;
    std::vector<std::unique_ptr<FakeWordCursor>> cursors;
    std::vector<bool> option_128;
    FakeWordCursor end_;

private:
    static SharedString shared(const char* ascii) {
        u16string text;
        for (const char* p = ascii; *p != '\0'; ++p) text.push_back(static_cast<unsigned char>(*p));
        return std::make_shared<const u16string>(text);
    }
};
