// The core's object over one open dictionary of the dictionary engine: turns pending input and
// committed words into requests, runs the VQ_ calls and hands the results out one word at a
// time through a cursor pair. One exists per language whose dictionary is in use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/dictionary/dictionary_word.h"
#include "core/dictionary/i_dictionary_engine.h"
#include "dictionary/dictionary_records.h"

class Environment;
class ICharTraits;
class ILanguageConfig;
struct FileSpec;

// The queries hand out pointers to the engine's two cursor members, so callers must not delete
// them, and only one walk can be under way per engine. Language and environment are borrowed; the
// destructor frees neither.
class DictionaryEngine : public IDictionaryEngine {
public:
    // Results per page and forms per conversion.
    static constexpr uint32_t kPageSize = VQ_DEFAULT_REQUEST_SIZE;
    // Converting a word can give several forms, and load_word presents each of them as a candidate
    // of its own.
    static constexpr uint32_t kConversionSize = 3;
    static constexpr int kMaxInputLength = VQ_MAX_INPUT_CODES;

    // A null language is accepted: the id is then empty, the dictionary type is -1 and there are
    // no character traits. The environment is used without a check and must outlive the engine.
    DictionaryEngine(ILanguageConfig* language, Environment* environment);
    ~DictionaryEngine() override;
    DictionaryEngine(const DictionaryEngine&) = delete;
    DictionaryEngine& operator=(const DictionaryEngine&) = delete;

    // Opens the files and the dictionary; false leaves the engine unusable.
    bool open();
    bool add_file(const FileSpec& plan);
    int read_cell_names();
    void close_files();

    // Reads the records from first up to but not including end. An empty range or a null first
    // gives the end cursor.
    IWordHolder* search(const InputRecord* first, const InputRecord* end) override;
    // points holds x and y in turn, and count counts both.
    IWordHolder* curve_search(const uint16_t* points, uint32_t count) override;
    IWordHolder* predict_from_history() override;
    IWordHolder* predict_from_words(const u16string* words, int count) override;
    IWordHolder* restart_results() override;
    IWordHolder* spell_check(const u16string& text, int cursor, int* out_start, int* out_end,
                             int flag) override;
    IWordHolder* rewind_results() override;
    IWordHolder* end() override { return &end_cursor_; }

    int learn_text(const u16string& text, int flag) override;
    int adjust_word_priority(const u16string& word, uint32_t index, uint32_t tag, int adjust_flag,
                             int value) override;
    bool word_exists(const u16string& word) override;
    bool is_user_word(const u16string& word, uint32_t index) override;
    int add_word(const u16string& word, const u16string& evidence, uint32_t tag, int priority,
                 bool deferred) override;
    // The destructor calls this while the handle is still open, so words left waiting are not
    // dropped with the engine.
    int commit_added_words() override;
    int remove_word(const u16string& word, int ignored, uint32_t tag) override;
    int remove_words_by_tag(uint32_t tag, bool retag, std::vector<u16string>& out_removed) override;
    int learn_selection() override;

    void set_level_option(int value) override;
    void set_inverse_option(bool on) override;
    void set_mode_option(int value) override;
    void set_fixed_pinyin_option() override;
    void set_filters(const u16string& filter, const u16string& strokes) override;
    void get_syllable_choices(std::vector<SharedString>& out_all,
                              std::vector<SharedString>& out_open) override;
    void set_pinyin_option(int setting_id, bool on) override;
    void set_word_filter(int value) override;
    int simp_to_trad(const u16string& text) override;
    // The forms the last simp_to_trad found, in order.
    uint32_t get_traditional_count() const;
    // An index at or past get_traditional_count gives an empty string.
    u16string get_traditional_form(uint32_t index) const;
    int trad_to_simp(const u16string& text) override;
    int attach(IDictionaryEngine* other) override;
    int detach(IDictionaryEngine* other) override;
    int import_old_user_dictionary(keyvane::IReadFile* file) override;
    int get_max_input_length() const override { return kMaxInputLength; }
    // Stays owned by the engine, whose destructor closes it; null as long as no dictionary is
    // open.
    dictionary_handle* get_handle() const override { return handle_; }
    int is_tone_available(int tone_index) const override;
    void set_option_32(bool on) override;
    void set_pinyin_option_25(bool on) override;
    void set_double_pinyin(bool on) override;
    void set_option_128(bool on) override;
    // out needs room for max_count strings, or may be null when only the number matters. A
    // negative maximum or a failed query returns 0.
    int query_pronunciation(const u16string& word, int max_count, u16string* out) override;
    int get_dictionary_type() const override;
    bool is_curve_ready() const override { return curve_ready_ != 0 && handle_ != nullptr; }

    // The compact and the spaced form of an evidence; both are appended to.
    static void split_evidence(const vqunicode_t* evidence, size_t capacity, u16string& out_compact,
                               u16string& out_spaced);
    // A committed item's source that names a dictionary.
    static bool is_dictionary_source(int source);

    ILanguageConfig* get_language() const { return language_; }
    // Kept apart from the language, which a reinstall may delete while the engine lives.
    const std::string& get_language_id() const { return language_id_; }
    const std::vector<int>& get_cell_numbers() const { return cell_numbers_; }
    const std::vector<std::string>& get_cell_names() const { return cell_names_; }
    bool has_bigram() const { return bigram_ != 0; }
    int get_last_search_flag() const { return last_search_flag_; }
    uint32_t get_options() const { return request_.options; }
    uint32_t get_pinyin_options() const { return chinese_.py_options; }
    const chinese_info& get_chinese_options() const { return chinese_; }
    size_t deferred_count() const { return deferred_.size(); }

private:
    // The cursor has no position of its own: next() and equals() work directly on the engine's
    // indices and page.
    friend class DictionaryWordHolder;

    struct DeferredWord {
        candidate_item item;
        u16string evidence;
    };

    // Static, so that it can serve as a plain function pointer; context has to be the engine, and
    // a null one yields empty letters.
    static int key_letters_callback(uint32_t code, void* context, key_letters* first,
                                    key_letters* second, key_letters* symbols);
    void add_cached_file(const FileSpec& plan);
    void reset_results();
    void start_walk();
    void load_word(uint32_t index);
    void build_history();
    bool traditional_output() const;
    bool is_exhausted() const;
    void fetch_next_page();
    ICharTraits* traits() const;
    bool setting(int id) const;

    ILanguageConfig* language_;
    std::string language_id_;
    int dictionary_type_;
    Environment* environment_;
    // The one holder that load_word fills, so a word read from it lasts only until the next load.
    DictionaryWordHolder result_cursor_;
    DictionaryWordHolder end_cursor_;
    // Index of the current word in items_. It sits one lower, or wraps from 0 to the maximum,
    // while the word has traditional forms left to show.
    uint32_t page_index_ = 0;
    // How many forms in traditional_items_ the walk has shown; equal to that page's count when the
    // next word is due for conversion.
    uint32_t conversion_index_ = 0;
    u16string word_units_;         // load_word's scratch: the word as the dictionary gives it
    u16string traditional_units_;  // and its traditional form
    dictionary_handle* handle_ = nullptr;
    // Lives across queries: the options stay in force, while the number of input codes is set anew
    // by each search.
    dictionary_input request_ = {};
    result_item items_[kPageSize] = {};
    filter_spelling_list spellings_ = {};
    result_page page_ = {};
    // Backing store of traditional_page_, shared by simp_to_trad and the walk.
    result_item traditional_items_[kConversionSize] = {};
    result_page traditional_page_ = {};
    result_item simplified_items_[kConversionSize] = {};
    result_page simplified_page_ = {};
    // Lent to the dictionary by address in curve_search, so option changes need no copying there.
    chinese_info chinese_ = {};
    uint8_t extra_block_[8] = {};
    std::vector<dictionary_file*> files_;
    std::vector<std::string> cell_names_;
    std::vector<int> cell_numbers_;
    std::vector<DeferredWord> deferred_;
    uint8_t bigram_ = 0;
    uint8_t curve_ready_ = 0;
    // One flag per tone from the last search that did not end in a bopomofo tone, each stored as 0
    // or 1.
    uint8_t tone_flags_[5] = {};
    uint8_t last_search_flag_ = 0;
};
