// The core's view of one open dictionary: requests answer cursors over the results, the rest
// learn, change user words, set search options and answer queries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/u16string.h"

namespace keyvane {
class IReadFile;
}

class IWordHolder;
struct InputRecord;
struct dictionary_handle;

// Shared texts of the syllable choices.
using SharedString = std::shared_ptr<const u16string>;

class IDictionaryEngine {
public:
    virtual ~IDictionaryEngine() = default;

    virtual IWordHolder* search(const InputRecord* first, const InputRecord* end) = 0;
    virtual IWordHolder* curve_search(const uint16_t* points, uint32_t count) = 0;
    virtual IWordHolder* predict_from_history() = 0;
    virtual IWordHolder* predict_from_words(const u16string* words, int count) = 0;
    virtual IWordHolder* restart_results() = 0;
    // start and end are written by the dictionary only for a word it found.
    virtual IWordHolder* spell_check(const u16string& text, int cursor, int* out_start,
                                     int* out_end, int flag) = 0;
    virtual IWordHolder* rewind_results() = 0;
    virtual IWordHolder* end() = 0;

    virtual int learn_text(const u16string& text, int flag) = 0;
    virtual int adjust_word_priority(const u16string& word, uint32_t index, uint32_t tag,
                                     int adjust_flag, int value) = 0;
    virtual bool word_exists(const u16string& word) = 0;
    virtual bool is_user_word(const u16string& word, uint32_t index) = 0;
    virtual int add_word(const u16string& word, const u16string& evidence, uint32_t tag,
                         int priority, bool deferred) = 0;
    virtual int commit_added_words() = 0;
    virtual int remove_word(const u16string& word, int ignored, uint32_t tag) = 0;
    virtual int remove_words_by_tag(uint32_t tag, bool retag,
                                    std::vector<u16string>& out_removed) = 0;
    virtual int learn_selection() = 0;

    virtual void set_level_option(int value) = 0;
    virtual void set_inverse_option(bool on) = 0;
    virtual void set_mode_option(int value) = 0;
    virtual void set_fixed_pinyin_option() = 0;
    virtual void set_filters(const u16string& filter, const u16string& strokes) = 0;
    virtual void get_syllable_choices(std::vector<SharedString>& out_all,
                                      std::vector<SharedString>& out_open) = 0;
    virtual void set_pinyin_option(int setting_id, bool on) = 0;
    virtual void set_word_filter(int value) = 0;
    virtual int simp_to_trad(const u16string& text) = 0;
    virtual int trad_to_simp(const u16string& text) = 0;
    virtual int attach(IDictionaryEngine* other) = 0;
    virtual int detach(IDictionaryEngine* other) = 0;
    virtual int import_old_user_dictionary(keyvane::IReadFile* file) = 0;
    virtual int get_max_input_length() const = 0;
    virtual dictionary_handle* get_handle() const = 0;
    virtual int is_tone_available(int tone_index) const = 0;
    virtual void set_option_32(bool on) = 0;
    virtual void set_pinyin_option_25(bool on) = 0;
    virtual void set_double_pinyin(bool on) = 0;
    virtual void set_option_128(bool on) = 0;
    virtual int query_pronunciation(const u16string& word, int max_count, u16string* out) = 0;
    virtual int get_dictionary_type() const = 0;
    virtual bool is_curve_ready() const = 0;
};
