// A dictionary module whose answers a test scripts, placed in the module table of chosen types
// (the table of this test support replaces the library's, whose rows wait for the real
// modules). Its user words live in the heap image of the user-dictionary file it is given:
// u32 count, then per word 64 units, u32 tag, i32 priority.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/u16string.h"
#include "dictionary/dictionary_records.h"

namespace kvtest {

struct ScriptedDictionary {
    // Results of the next request; pages of the request size are served from them in turn.
    std::vector<result_item> results;
    size_t served = 0;
    uint32_t tone_flags[5] = {};
    uint32_t cloud_flag = 0;
    std::vector<std::pair<u16string, uint8_t>> spellings;
    // Conversion forms by word.
    std::map<u16string, std::vector<u16string>> traditional;
    std::map<u16string, u16string> simplified;
    std::set<u16string> known_words;
    std::map<u16string, std::vector<u16string>> readings;
    int spell_start = -1;
    int spell_end = -1;

    // What the requests carried.
    std::vector<std::string> calls;
    std::vector<uint32_t> last_codes;
    word_history last_history = {};
    uint32_t last_options = 0;
    uint32_t last_py_options = 0;
    std::vector<std::pair<uint16_t, uint16_t>> last_points;
    uint32_t last_need_predict = 0;
    std::vector<u16string> learned;
    std::vector<std::pair<u16string, int>> adjusted;  // word, new priority
    std::vector<std::pair<u16string, u16string>> added;  // word, evidence
    std::vector<dictionary_handle*> attached;
    // The key callback's letters for each code of the last search.
    std::vector<key_letters> first_letters;
    std::vector<key_letters> symbol_letters;

    uint32_t type = 0;
    std::vector<dictionary_file> files;  // copies of the records the handle was given
    dictionary_file* user_file = nullptr;

    std::vector<u16string> user_words() const;
    int count(const std::string& call) const;
};

// Fills one result item.
result_item result(const u16string& word, uint32_t tag = 1, int priority = 0,
                   const u16string& evidence = u16string(), uint32_t idx = 0);
// Results named w0, w1, ... (n of them).
std::vector<result_item> numbered_results(int n, uint32_t tag = 1);

// Serves `type` with the scripted module.
void install_scripted_module(uint32_t type);
void remove_scripted_modules();
// Every handle open now, in order of opening; a deinitialised one is gone.
std::vector<dictionary_handle*> open_scripted_handles();
ScriptedDictionary* scripted(dictionary_handle* handle);
// Runs before a new handle answers; false makes the initialisation fail.
extern std::function<bool(ScriptedDictionary&)> scripted_on_initialize;
// Handles closed so far, and the user words each held at its close.
extern int scripted_closed;

u16string u(const char* ascii);

}  // namespace kvtest
