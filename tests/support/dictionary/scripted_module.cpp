/*
 * Provides dictionary modules whose answers come from a test's script and which record what the
 * engine asked of them. vq_find_module picks an installed row, and vq_open_dictionary builds its
 * operations and runs scripted_initialize, which creates the handle and its ScriptedDictionary.
 * Each operation reaches that state through the handle, logs or changes it, and often answers
 * through serve. User words live in the memory image of the user file rather than in the state, so
 * the engine and the test see the same bytes. The globals are shared by all tests in the process
 * and have no locking.
 */
#include "support/dictionary/scripted_module.h"

#include <algorithm>
#include <cstring>

#include "dictionary/dictionary_modules.h"
#include "dictionary/nerith_memory.h"
#include "interfaces/file.h"

namespace kvtest {

// Runs during opening, before the handle exists, so a test can fill in the script; returning false
// makes the open fail with null.
std::function<bool(ScriptedDictionary&)> scripted_on_initialize;
// Goes up once per deinitialize. remove_scripted_modules does not reset it, so a test should
// compare against a value it set or read earlier.
int scripted_closed = 0;

namespace {

// base has to stay the first member: the engine holds a pointer to it, and state_of casts that
// pointer back to the whole struct. The handle owns state, and deinitialize deletes both.
struct ScriptedHandle {
    dictionary_handle base;
    ScriptedDictionary* state;
};

// One stored user word: VQ_WORD_SIZE units of two bytes, then a four-byte tag and a four-byte
// priority. read_user_words and write_user_words must agree on this layout.
constexpr size_t kUserRecord = VQ_WORD_SIZE * 2 + 8;

// The open handles in opening order. scripted_initialize appends and deinitialize erases, which
// lets scripted tell a live handle from a closed or foreign one.
std::vector<dictionary_handle*>& handles() {
    static std::vector<dictionary_handle*> list;
    return list;
}

// Valid only for handles made by scripted_initialize, since the cast itself checks nothing.
ScriptedDictionary& state_of(dictionary_handle* handle) {
    return *reinterpret_cast<ScriptedHandle*>(handle)->state;
}

// Stops at the first zero or at capacity, so a field filled to its last unit is still read without
// running past it.
u16string word_of(const vqunicode_t* units, size_t capacity) {
    size_t n = 0;
    while (n < capacity && units[n] != 0) ++n;
    return u16string(units, units + n);
}

struct UserWord {
    u16string word;
    uint32_t tag;
    int32_t priority;
};

// Decodes the image as a four-byte count followed by the records. A null file or one under four
// bytes has no words.
std::vector<UserWord> read_user_words(const dictionary_file* file) {
    std::vector<UserWord> words;
    if (file == nullptr || file->size < 4) return words;
    uint32_t count;
    std::memcpy(&count, file->data.bytes, 4);
    // The size check bounds a count the image cannot back: a count of 5 with room for 2 whole
    // records gives 2 words.
    for (uint32_t i = 0; i < count && 4 + (i + 1) * kUserRecord <= file->size; ++i) {
        const uint8_t* record = file->data.bytes + 4 + i * kUserRecord;
        vqunicode_t units[VQ_WORD_SIZE];
        std::memcpy(units, record, sizeof(units));
        UserWord word{word_of(units, VQ_WORD_SIZE), 0, 0};
        std::memcpy(&word.tag, record + VQ_WORD_SIZE * 2, 4);
        std::memcpy(&word.priority, record + VQ_WORD_SIZE * 2 + 4, 4);
        words.push_back(word);
    }
    return words;
}

// Rewrites the heap image, grown with the engine's allocator as a real module grows it.
int write_user_words(dictionary_file* file, const std::vector<UserWord>& words) {
    if (file == nullptr) return -1;
    const size_t size = 4 + words.size() * kUserRecord;
    // The image grows when needed but never shrinks, so removing words leaves file->size as it
    // was. The bytes must come from the engine's allocator, because they are handed to its
    // realloc; if that fails, the old image stays in place.
    if (size > file->size) {
        auto* grown = static_cast<uint8_t*>(nerith_realloc(file->data.bytes, size));
        if (grown == nullptr) return -1;
        file->data.bytes = grown;
        file->size = static_cast<uint32_t>(size);
    }
    // Clears the whole image, including the space behind the last record, so removed words leave
    // nothing behind.
    std::memset(file->data.bytes, 0, file->size);
    const uint32_t count = static_cast<uint32_t>(words.size());
    std::memcpy(file->data.bytes, &count, 4);
    for (size_t i = 0; i < words.size(); ++i) {
        uint8_t* record = file->data.bytes + 4 + i * kUserRecord;
        vqunicode_t units[VQ_WORD_SIZE] = {};
        // A 70-unit word is stored as its first 63 units; the rest of the field stays zero.
        std::copy(words[i].word.begin(),
                  words[i].word.begin() + std::min<size_t>(words[i].word.size(), 63), units);
        std::memcpy(record, units, sizeof(units));
        std::memcpy(record + VQ_WORD_SIZE * 2, &words[i].tag, 4);
        std::memcpy(record + VQ_WORD_SIZE * 2 + 4, &words[i].priority, 4);
    }
    return 0;
}

// Hands out the next page of the scripted results. The cursor state.served survives between calls:
// with 5 results and a request size of 2, successive pages hold 2, 2, 1 and then 0. Operations
// that begin a new query reset it first.
int serve(dictionary_handle* handle, uint32_t request_size, result_page* page) {
    ScriptedDictionary& state = state_of(handle);
    uint16_t n = 0;
    while (state.served < state.results.size() && n < request_size) {
        page->items[n] = state.results[state.served++];
        // Results scripted without a source are credited to this handle; one set by the test is
        // kept.
        if (page->items[n].source == nullptr) page->items[n].source = handle;
        ++n;
    }
    page->count = n;
    std::copy(std::begin(state.tone_flags), std::end(state.tone_flags), page->tone_flags);
    page->cloud_flag = state.cloud_flag;
    if (page->spelling_list != nullptr) {
        page->spelling_list->count = static_cast<uint16_t>(state.spellings.size());
        for (size_t i = 0; i < state.spellings.size() && i < VQ_SPELLING_LIST_SIZE; ++i) {
            filter_spelling& entry = page->spelling_list->entries[i];
            // Clears the entry first, since the page may be reused and a shorter spelling would
            // otherwise keep the tail of a longer one.
            std::memset(entry.spelling, 0, sizeof(entry.spelling));
            std::copy(state.spellings[i].first.begin(), state.spellings[i].first.end(),
                      entry.spelling);
            entry.exact = state.spellings[i].second;
        }
    }
    return n;
}

// Saves the query for the test to inspect, then serves from the first result.
int scripted_search(dictionary_handle* handle, const dictionary_input* input, result_page* page) {
    ScriptedDictionary& state = state_of(handle);
    state.calls.push_back("search");
    state.last_codes.assign(input->input_codes, input->input_codes + input->input_codes_size);
    state.last_history = input->history;
    state.last_options = input->options;
    state.last_py_options = input->chinese != nullptr ? input->chinese->py_options : 0;
    state.first_letters.clear();
    state.symbol_letters.clear();
    // Asks the engine's callback for the letters of each code, as a lookup would, so the test can
    // check that mapping. The lists for first letters and symbols stay parallel to last_codes; the
    // second letters are fetched but not kept.
    for (uint32_t code : state.last_codes) {
        key_letters first{};
        key_letters second{};
        key_letters symbols{};
        input->key_callback(code, input->key_callback_context, &first, &second, &symbols);
        state.first_letters.push_back(first);
        state.symbol_letters.push_back(symbols);
    }
    state.served = 0;
    return serve(handle, input->request_size, page);
}

// One instance per dictionary type, because initialize receives only the files and has no other
// way to learn which type it is opening.
template <uint32_t Type>
dictionary_handle* scripted_initialize(dictionary_file** files, uint32_t count) {
    auto* state = new ScriptedDictionary();
    state->type = Type;
    for (uint32_t i = 0; i < count; ++i) {
        // files holds copies of the records as they stood at opening, while user_file below points
        // at the caller's own record. That record must outlive the handle, and changes to the user
        // words show up in it.
        state->files.push_back(*files[i]);
        // A user file kept as a stream is not picked up, leaving user_file null: reads then find
        // no words and rewrites return -1. If several files qualify, the last one wins.
        if (files[i]->role == VQ_UsrFile && files[i]->storage_kind == VQ_STORAGE_MEMORY) {
            state->user_file = files[i];
        }
    }
    // The state is deleted here because no handle owns it yet.
    if (scripted_on_initialize && !scripted_on_initialize(*state)) {
        delete state;
        return nullptr;
    }
    auto* handle = new ScriptedHandle{};
    handle->base.dictionary_type = Type;
    handle->state = state;
    handles().push_back(&handle->base);
    return &handle->base;
}

// Rewrites the whole image with the word appended. Duplicates are not merged, so adding a word
// twice stores two records.
void add_user_word(ScriptedDictionary& state, const candidate_item* item) {
    std::vector<UserWord> words = read_user_words(state.user_file);
    words.push_back(
        {word_of(item->word, VQ_WORD_SIZE), item->tag, static_cast<int32_t>(item->priority)});
    write_user_words(state.user_file, words);
}

// Fills the operation table. The lambdas capture nothing, which lets them convert to plain
// function pointers, so everything they need has to come from the handle. Only initialize depends
// on Type.
template <uint32_t Type>
void scripted_build_ops(dictionary_ops* ops) {
    ops->initialize = &scripted_initialize<Type>;
    ops->deinitialize = [](dictionary_handle* handle) {
        auto& list = handles();
        // Unlisted before being freed, so scripted never finds a handle whose state is gone.
        list.erase(std::remove(list.begin(), list.end(), handle), list.end());
        ++scripted_closed;
        auto* scripted_handle = reinterpret_cast<ScriptedHandle*>(handle);
        delete scripted_handle->state;
        delete scripted_handle;
        return 0;
    };
    ops->search = &scripted_search;
    // Leaves the cursor alone, unlike the searches, so it continues where the last page ended.
    ops->retrieve_next_page = [](dictionary_handle* handle, uint32_t size, result_page* page) {
        state_of(handle).calls.push_back("next_page");
        return serve(handle, size, page);
    };
    ops->retrieve_next_word_candidates = [](dictionary_handle* handle, const word_history* history,
                                            uint32_t size, result_page* page) {
        ScriptedDictionary& state = state_of(handle);
        state.calls.push_back("predict");
        state.last_history = *history;
        // Prediction rewinds and serves the same results list as search does; a test that wants
        // different predictions must change results in between.
        state.served = 0;
        return serve(handle, size, page);
    };
    ops->curve_search = [](dictionary_handle* handle, const curve_input* input, result_page* page) {
        ScriptedDictionary& state = state_of(handle);
        state.calls.push_back("curve");
        state.last_points.clear();
        // Copies the points, as the input belongs to the caller and may not last beyond this call.
        for (uint32_t i = 0; i < input->point_count; ++i) {
            state.last_points.emplace_back(input->points[i].x, input->points[i].y);
        }
        state.last_need_predict = input->need_predict;
        state.last_history = input->history;
        state.served = 0;
        return serve(handle, input->request_size, page);
    };
    ops->get_spell_check_suggestions = [](dictionary_handle* handle, const vqunicode_t*, int32_t,
                                          uint32_t size, int32_t* start, int32_t* end,
                                          result_page* page, uint32_t) {
        ScriptedDictionary& state = state_of(handle);
        state.calls.push_back("spell");
        // A negative scripted bound means the caller's own value is left untouched.
        if (state.spell_start >= 0) *start = state.spell_start;
        if (state.spell_end >= 0) *end = state.spell_end;
        state.served = 0;
        return serve(handle, size, page);
    };
    ops->simp_to_trad = [](dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                           int32_t max, result_page* page) -> int {
        ScriptedDictionary& state = state_of(handle);
        state.calls.push_back("simp_to_trad");
        auto it = state.traditional.find(u16string(text, text + length));
        // An unknown text sets the page's count to 0 and returns 0 in one step; a known one
        // returns at most max forms.
        if (it == state.traditional.end()) return page->count = 0;
        uint16_t n = 0;
        for (const u16string& form : it->second) {
            if (n >= max) break;
            // Resetting the item zeroes the word field, so the copied form ends at a zero.
            page->items[n] = result_item{};
            std::copy(form.begin(), form.end(), page->items[n].item.word);
            ++n;
        }
        return page->count = n;
    };
    // Gives a single form at most and, unlike simp_to_trad, leaves no entry in calls.
    ops->trad_to_simp = [](dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                           int32_t, result_page* page) -> int {
        ScriptedDictionary& state = state_of(handle);
        auto it = state.simplified.find(u16string(text, text + length));
        if (it == state.simplified.end()) return page->count = 0;
        page->items[0] = result_item{};
        std::copy(it->second.begin(), it->second.end(), page->items[0].item.word);
        return page->count = 1;
    };
    ops->query_pronunciation = [](dictionary_handle* handle, const vqunicode_t* word, int32_t max,
                                  result_page* page) {
        ScriptedDictionary& state = state_of(handle);
        auto it = state.readings.find(word_of(word, VQ_WORD_SIZE));
        // The count covers every reading, even those that do not fit: with 3 readings and max 2 it
        // is 3 while two items are filled. A page without items can thus be used to ask for the
        // number alone.
        page->count = it != state.readings.end() ? static_cast<uint16_t>(it->second.size()) : 0;
        for (int32_t i = 0; page->items != nullptr && i < max && i < page->count; ++i) {
            page->items[i] = result_item{};
            std::copy(it->second[i].begin(), it->second[i].end(), page->items[i].item.word);
        }
        return 0;
    };
    // A word exists if the test listed it in known_words or it stands in the user file;
    // is_user_word looks at the user file alone.
    ops->is_word_exists = [](dictionary_handle* handle, candidate_item* item) {
        ScriptedDictionary& state = state_of(handle);
        const u16string word = word_of(item->word, VQ_WORD_SIZE);
        const std::vector<u16string> user = state.user_words();
        return state.known_words.count(word) != 0 ||
                       std::find(user.begin(), user.end(), word) != user.end()
                   ? 1
                   : 0;
    };
    ops->is_user_word = [](dictionary_handle* handle, candidate_item* item) {
        const std::vector<u16string> user = state_of(handle).user_words();
        return std::find(user.begin(), user.end(), word_of(item->word, VQ_WORD_SIZE)) != user.end()
                   ? 1
                   : 0;
    };
    ops->add_word = [](dictionary_handle* handle, candidate_item* item,
                       const vqunicode_t* evidence) {
        ScriptedDictionary& state = state_of(handle);
        state.calls.push_back("add_word");
        // Logged apart from the stored image, since the user record has no room for evidence.
        state.added.emplace_back(word_of(item->word, VQ_WORD_SIZE),
                                 word_of(evidence, VQ_EVIDENCE_SIZE));
        add_user_word(state, item);
        return 0;
    };
    ops->batch_add_word = [](dictionary_handle* handle, candidate_item* items,
                             const vqunicode_t(*evidences)[VQ_EVIDENCE_SIZE], int32_t count) {
        ScriptedDictionary& state = state_of(handle);
        state.calls.push_back("batch_add");
        // Stores the words one at a time, so the image is read and rewritten for each; calls gets
        // a single batch_add entry.
        for (int32_t i = 0; i < count; ++i) {
            state.added.emplace_back(word_of(items[i].word, VQ_WORD_SIZE),
                                     word_of(evidences[i], VQ_EVIDENCE_SIZE));
            add_user_word(state, &items[i]);
        }
        return count;
    };
    ops->remove_word = [](dictionary_handle* handle, candidate_item* item) {
        ScriptedDictionary& state = state_of(handle);
        state.calls.push_back("remove_word");
        std::vector<UserWord> words = read_user_words(state.user_file);
        const u16string word = word_of(item->word, VQ_WORD_SIZE);
        // Compares the word alone, so every record with that text goes, whatever its tag or
        // priority.
        words.erase(std::remove_if(words.begin(), words.end(),
                                   [&](const UserWord& w) { return w.word == word; }),
                    words.end());
        write_user_words(state.user_file, words);
        return 0;
    };
    ops->dump = [](dictionary_handle* handle, int32_t max, result_page* page) {
        const std::vector<UserWord> words = read_user_words(state_of(handle).user_file);
        // A max of 0 asks only for the number of words and does not touch the page.
        if (max == 0) return static_cast<int>(words.size());
        uint16_t n = 0;
        for (const UserWord& word : words) {
            if (n >= max) break;
            result_item& entry = page->items[n++];
            entry = result_item{};
            std::copy(word.word.begin(), word.word.end(), entry.item.word);
            entry.item.tag = word.tag;
            entry.item.priority = word.priority;
            // Evidence is not stored in the image, so every dumped entry carries this fixed
            // one-letter marker.
            entry.evidence[0] = 'e';
        }
        page->count = n;
        return static_cast<int>(n);
    };
    ops->adjust_priority = [](dictionary_handle* handle, candidate_item* item, int8_t,
                              int32_t value) {
        ScriptedDictionary& state = state_of(handle);
        state.calls.push_back("adjust_priority");
        // The change is only recorded; the priority in the user image stays as it was.
        state.adjusted.emplace_back(word_of(item->word, VQ_WORD_SIZE), value);
        return 0;
    };
    ops->learn_text = [](dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                         uint32_t) {
        state_of(handle).learned.emplace_back(text, text + length);
        return 0;
    };
    ops->after_word_selected = [](dictionary_handle* handle, const word_history* history) {
        state_of(handle).calls.push_back("after_selected");
        state_of(handle).last_history = *history;
        return 0;
    };
    ops->attach_secondary_dictionary = [](dictionary_handle* handle, dictionary_handle* secondary) {
        state_of(handle).attached.push_back(secondary);
        return 0;
    };
    ops->detach_secondary_dictionary = [](dictionary_handle* handle, dictionary_handle* secondary) {
        auto& attached = state_of(handle).attached;
        // Removes every occurrence, so a dictionary attached twice is gone after one detach.
        attached.erase(std::remove(attached.begin(), attached.end(), secondary), attached.end());
        return 0;
    };
    ops->check_image_match = [](uint32_t, dictionary_file* file) {
        // An image "matches" unless its first byte is 'X'.
        if (file->storage_kind != VQ_STORAGE_STREAM || file->data.file == nullptr) return 1;
        if (file->size == 0) return 1;
        // Starting from 0 means a failed read counts as a match.
        char first = 0;
        file->data.file->seek(0, keyvane::IReadFile::kBegin);
        file->data.file->read(&first, 1);
        return first == 'X' ? 0 : 1;
    };
}

// One row per dictionary type. A null build_ops marks a type as not installed, which is what
// vq_find_module tests.
dictionary_module g_modules[VQ_DICTIONARY_TYPE_COUNT] = {};

// An old user dictionary imports unless its first byte is 'X'.
int scripted_import(dictionary_handle* handle, dictionary_file* file) {
    ScriptedDictionary& state = state_of(handle);
    state.calls.push_back("import");
    auto* source = static_cast<keyvane::IReadFile*>(file->data.file);
    uint8_t first = 0;
    // Unlike check_image_match, a missing, unseekable or empty source is a failure here.
    if (source == nullptr || !source->seek(0, keyvane::IReadFile::kBegin) ||
        source->read(&first, 1) != 1) {
        return -1;
    }
    return first == 'X' ? -1 : 0;
}

// Turns a run-time type into the matching template instance, which needs a compile-time constant.
// Each position must equal its template argument: type 4 picks scripted_build_ops<4>.
void (*const kBuilders[VQ_DICTIONARY_TYPE_COUNT])(dictionary_ops*) = {
    &scripted_build_ops<0>, &scripted_build_ops<1>, &scripted_build_ops<2>,
    &scripted_build_ops<3>, &scripted_build_ops<4>, &scripted_build_ops<5>,
    &scripted_build_ops<6>, &scripted_build_ops<7>, &scripted_build_ops<8>,
};

}  // namespace

// Decodes the image afresh on each call, so it shows changes the engine made to the bytes
// directly.
std::vector<u16string> ScriptedDictionary::user_words() const {
    std::vector<u16string> words;
    for (const UserWord& word : read_user_words(user_file)) words.push_back(word.word);
    return words;
}

int ScriptedDictionary::count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Builds a result with its other fields zeroed, cutting the word to 63 units and the evidence to
// 127.
result_item result(const u16string& word, uint32_t tag, int priority, const u16string& evidence,
                   uint32_t idx) {
    result_item item = {};
    item.item.idx = idx;
    item.item.tag = tag;
    item.item.priority = priority;
    std::copy(word.begin(), word.begin() + std::min<size_t>(word.size(), 63), item.item.word);
    std::copy(evidence.begin(), evidence.begin() + std::min<size_t>(evidence.size(), 127),
              item.evidence);
    uint32_t units = 0;
    // Zeros in the evidence are not counted: the units a, 0, b give a count of 2.
    for (unsigned short unit : evidence) units += unit != 0 ? 1 : 0;
    item.evidence_count = units;
    return item;
}

// Words named w0, w1 and so on, so a test can tell from the text which position a candidate came
// from.
std::vector<result_item> numbered_results(int n, uint32_t tag) {
    std::vector<result_item> items;
    for (int i = 0; i < n; ++i) {
        const std::string name = "w" + std::to_string(i);
        items.push_back(result(u16string(name.begin(), name.end()), tag));
    }
    return items;
}

void install_scripted_module(uint32_t type) {
    if (type >= VQ_DICTIONARY_TYPE_COUNT) return;
    g_modules[type] = {type, kBuilders[type], &scripted_import, nullptr};
}

// Handles already open keep working, since vq_open_dictionary gave each its own copy of the
// operations.
void remove_scripted_modules() {
    for (dictionary_module& module : g_modules) module = dictionary_module{};
    scripted_on_initialize = nullptr;
}

// Returns a copy, so a test can close handles while walking through it.
std::vector<dictionary_handle*> open_scripted_handles() {
    return handles();
}

ScriptedDictionary* scripted(dictionary_handle* handle) {
    // Compares the pointer before any cast, so a closed or foreign handle gives null instead of
    // being read.
    if (std::find(handles().begin(), handles().end(), handle) == handles().end()) return nullptr;
    return &state_of(handle);
}

// Widens each char to one unit without decoding, so it suits plain ASCII only.
u16string u(const char* ascii) {
    u16string text;
    for (const char* c = ascii; *c != 0; ++c) text.push_back(static_cast<unsigned short>(*c));
    return text;
}

}  // namespace kvtest

// The module table of this test support, in place of the library's: the same lookup over rows
// that install_scripted_module fills.
const dictionary_module* vq_find_module(uint32_t type) {
    if (type >= VQ_DICTIONARY_TYPE_COUNT || kvtest::g_modules[type].build_ops == nullptr) {
        return nullptr;
    }
    // Points into the static table: the address stays valid, but remove_scripted_modules clears
    // the row behind it.
    return &kvtest::g_modules[type];
}

dictionary_handle* vq_open_dictionary(const dictionary_module* module, dictionary_file** files,
                                      uint32_t count) {
    if (module == nullptr || module->build_ops == nullptr) return nullptr;
    // Starts zeroed, so an operation the builder leaves out is null.
    dictionary_ops ops = {};
    module->build_ops(&ops);
    if (ops.initialize == nullptr) return nullptr;
    dictionary_handle* handle = ops.initialize(files, count);
    // The operations are attached only after initialize returns, so initialize cannot rely on
    // handle->ops.
    if (handle != nullptr) handle->ops = ops;
    return handle;
}
