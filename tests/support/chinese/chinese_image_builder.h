// Writes pinyin ("py.rom") and zhuyin ("zy.rom") main images and class-bigram images ("py") in
// the layout their readers read: the phrase graph in preorder with children ascending, the
// reading table, the tail sections with their lengths, and complete letter automata.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dictionary/dictionary_records.h"

namespace kvtest {

struct SyllableRecordSpec {
    std::u16string spelling;
    uint8_t letters;
    uint32_t mask;
};

struct FuzzyRuleSpec {
    std::u16string spelling;
    uint8_t replacement;
    uint32_t mask;
};

// One piece an automaton recognises: its letters, its syllable record and its tokens.
struct AutomatonPiece {
    std::string letters;
    uint16_t syllable;
    uint8_t token;
    uint8_t second_token;
};

struct AutomatonTables {
    std::vector<uint8_t> states;
    std::vector<uint8_t> edges;
    std::vector<uint8_t> records;
    uint32_t state_count = 0;
};

// State 1 is the empty suffix; every state has an edge for every letter of the alphabet; record
// 1 is the separator {syllable 0, token 0}. `key_of` maps a piece letter to the letter walked
// (identity for the 26-key table, keypad digits for the nine-key one).
AutomatonTables build_automaton(const std::vector<AutomatonPiece>& pieces,
                                const std::string& alphabet, char (*key_of)(char));
char keypad_digit(char letter);

struct Reading {
    uint8_t first;
    uint8_t second;
};

struct PhraseSpec {
    std::u16string text;
    std::vector<uint8_t> path;  // edge labels from the root
    uint8_t priority;
};

struct ChineseImageSpec {
    uint32_t kind = 1;  // 1 pinyin, 2 zhuyin
    std::string short_name = "py.rom";
    std::string struct_version = "5.008";
    std::string data_version = "1.0";
    std::vector<std::u16string> tokens;
    std::vector<SyllableRecordSpec> syllables;
    std::vector<FuzzyRuleSpec> fuzzy;
    AutomatonTables dfa26;
    AutomatonTables dfa9;
    // Characters U+4E00..U+9FA5 take up to three readings, others up to two (at most 591).
    std::map<char16_t, std::vector<Reading>> readings;
    std::vector<std::u16string> pronunciations;
    std::map<char16_t, uint64_t> strokes;
    std::vector<int32_t> costs;                 // 256 levels; empty: level i costs i
    std::vector<std::u16string> fixed_phrases;  // written from "5.009" on
    std::vector<PhraseSpec> phrases;
};

struct BuiltChineseImage {
    std::vector<uint8_t> bytes;
    // Node position (relative to the data start) of every path of the graph.
    std::map<std::vector<uint8_t>, uint32_t> nodes;
};

BuiltChineseImage build_chinese_image(const ChineseImageSpec& plan);

// The shared pinyin token table (63 tokens) and the standard syllables cut into its tokens.
std::vector<std::u16string> pinyin_tokens();
const std::vector<std::string>& standard_pinyin_syllables();
int token_number(const std::vector<std::u16string>& tokens, const std::string& spelling);
// Initial and final tokens of a syllable ({final, 0} without initial); false when the syllable
// does not cut into the table's tokens.
bool cut_pinyin_syllable(const std::vector<std::u16string>& tokens, const std::string& syllable,
                         Reading* out);
// The labels of a phrase spelled as space-separated syllables; empty when one does not cut.
std::vector<uint8_t> pinyin_path(const std::vector<std::u16string>& tokens,
                                 const std::string& syllables);
// A pinyin plan with the token table, syllable records (record 0 the separator), both automata
// over the syllables and the bare initials, and no phrases.
ChineseImageSpec pinyin_spec(const std::vector<std::string>& syllables);

// The zhuyin token table (246 tokens) numbered as the zhuyin tokenizer expects.
std::vector<std::u16string> zhuyin_tokens();
ChineseImageSpec zhuyin_spec();
// Token numbers by spelling (the first of equal spellings).
std::map<std::u16string, int> zhuyin_token_numbers(const std::vector<std::u16string>& tokens);
// Initial and final tokens of a bopomofo syllable as the zhuyin reading table holds them
// ({whole, 0} for a syllable of one token); false when it does not cut into the table's tokens.
bool cut_zhuyin_syllable(const std::map<std::u16string, int>& numbers,
                         const std::u16string& spelling, Reading* out);
// The labels of a phrase spelled as space-separated bopomofo syllables (UTF-8); empty when one
// does not cut.
std::vector<uint8_t> zhuyin_path(const std::vector<std::u16string>& tokens,
                                 const std::string& syllables);
// A zhuyin plan with the given bopomofo syllables (UTF-8) as its syllable records, sorted behind
// the separator record, and no phrases.
ChineseImageSpec zhuyin_spec(const std::vector<std::string>& syllables);

std::u16string utf16(const std::string& utf8);
std::string utf8(const std::u16string& text);

struct BigramSpec {
    std::string data_version = "1.0";
    std::map<uint32_t, std::vector<uint16_t>> word_classes;  // node position -> id per text
    uint32_t class_count = 4;                                // K
    std::vector<uint8_t> matrix;                             // K x K, zero-filled when short
    std::vector<uint32_t> word_in_class, unigrams, backoffs, bigrams;
    std::vector<std::pair<uint32_t, uint32_t>> class_table;  // {unigram index, back-off index}
};
std::vector<uint8_t> build_bigram_image(const BigramSpec& plan);

}  // namespace kvtest

struct image_store;
struct ncd_image_context;

namespace kvtest {

// An image held in memory with its store open and (when it loads) its sections loaded.
class OpenedChineseImage {
public:
    OpenedChineseImage(std::vector<uint8_t> bytes, uint32_t kind, const char* struct_version,
                       int stroke_image = 0);
    ~OpenedChineseImage();
    OpenedChineseImage(const OpenedChineseImage&) = delete;
    OpenedChineseImage& operator=(const OpenedChineseImage&) = delete;

    int load_result() const { return load_result_; }
    image_store* store() { return store_; }
    ncd_image_context* context() { return context_; }
    dictionary_file* file() { return &file_; }

private:
    std::vector<uint8_t> bytes_;
    dictionary_file file_;
    image_store* store_;
    ncd_image_context* context_;
    int load_result_;
};

}  // namespace kvtest
