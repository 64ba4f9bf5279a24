/*
 * Turns typed codes, traces, history or text into VQ_ requests that fill one shared result page,
 * then walks that page through a single reusable cursor. A query that reaches the dictionary ends
 * in start_walk, which rewinds the indices and loads the first word; the cursor's next() advances,
 * fetches another page when a full one runs out, and loads again. Because page and cursor belong
 * to the engine, a new query replaces the results of the one before. Options are kept between
 * queries as bits in two long-lived records. Traditional output adds an inner walk over the
 * converted forms of each word.
 */
#include "core/dictionary/dictionary_engine.h"

#include <algorithm>
#include <cstring>

#include "interfaces/settings.h"
#include "core/environment.h"
#include "core/key_id_registry.h"
#include "core/pending_input.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_language_config.h"
#include "core/script_api/i_surface.h"
#include "dictionary/dictionary_api.h"

static constexpr int kSettingTraditional = 15;
static constexpr int kSettingCurveNeedPredict = 30;
static constexpr int kSettingShowCode = 42;
static constexpr int kFirstPinyinOption = 17;
static constexpr int kLastPinyinOption = 28;
// Gesture results: a new trace and a trace walked again.
static constexpr int kSourceNewTrace = 119;
static constexpr int kSourceTrace = 102;
// Tags of cloud candidates lie in this block; their low byte means nothing.
static constexpr int kCloudFirst = 8192;
static constexpr int kCloudLast = 12287;
static constexpr uint32_t kTagSourceBits = 0xFFFFFF;
static constexpr uint16_t kBackquote = 0x60;
static constexpr uint16_t kSpace = 0x20;
// Units of a syllable entry's text.
static constexpr size_t kSpellingUnits = VQ_SPELLING_SIZE;

// Request option bits (o) and Chinese option bits (p).
static constexpr uint32_t kLevelBits = 0x3;
static constexpr uint32_t kOptionInverse = 0x4;
static constexpr uint32_t kOptionMode = 0x10;
static constexpr uint32_t kOption32 = 0x20;
static constexpr uint32_t kOption128 = 0x80;
static constexpr uint32_t kPinyinFixed = 0x100000;
static constexpr uint32_t kPinyinWordFilterA = 0x400000;
static constexpr uint32_t kPinyinWordFilterB = 0x800000;
static constexpr uint32_t kPinyinMode = 0x1000000;
static constexpr uint32_t kPinyin25 = 0x2000000;
static constexpr uint32_t kPinyinDouble = 0x4000000;

static bool in_cloud_range(int source) {
    return source >= kCloudFirst && source <= kCloudLast;
}

static bool is_gesture_code(int source) {
    // The range test is needed because a cloud source can end in the same byte: 8311 is 8192 + 119
    // and is no gesture, while 375 (256 + 119) is one.
    const int low = source & 0xFF;
    return (low == kSourceNewTrace || low == kSourceTrace) && !in_cloud_range(source);
}

// Copies at most capacity - 1 units of text and a terminator into out.
static void copy_units(const u16string& text, vqunicode_t* out, size_t capacity) {
    // capacity has to be at least 1, since it is unsigned and 0 - 1 would wrap to a huge bound.
    const size_t n = std::min(text.size(), capacity - 1);
    std::copy(text.begin(), text.begin() + static_cast<long>(n), out);
    out[n] = 0;
}

static u16string units_until_zero(const vqunicode_t* units, size_t capacity) {
    // An array filled to the last unit needs no terminator, because the scan also stops at
    // capacity.
    size_t n = 0;
    while (n < capacity && units[n] != 0) ++n;
    return u16string(units, units + n);
}

// The same scan as units_until_zero, but into an existing string, so that repeated loads can reuse
// its storage.
static void assign_until_zero(u16string& out, const vqunicode_t* units, size_t capacity) {
    size_t n = 0;
    while (n < capacity && units[n] != 0) ++n;
    out.assign(units, units + n);
}

static void fill_letters(key_letters* out, const u16string& text) {
    // Longer text is cut to the letter array; the length travels in count, and no terminator is
    // written.
    const size_t n = std::min<size_t>(text.size(), VQ_KEY_LETTERS_SIZE);
    std::copy(text.begin(), text.begin() + static_cast<long>(n), out->letters);
    out->count = static_cast<uint32_t>(n);
}

// DictionaryWord

bool DictionaryWord::in_cloud_range() const {
    return ::in_cloud_range(source);
}
uint8_t DictionaryWord::get_flag1() const {
    return !in_cloud_range() && low_byte() == 4 ? 1 : 0;
}
uint8_t DictionaryWord::get_flag2() const {
    return !in_cloud_range() && low_byte() == 6 ? 1 : 0;
}
uint8_t DictionaryWord::get_flag3() const {
    // load_word sets bigram only for words whose source is the engine's own dictionary, so words
    // it takes from any other dictionary do not raise this flag.
    return bigram != 0 && low_byte() == 1 && !in_cloud_range() ? 1 : 0;
}
uint8_t DictionaryWord::get_flag4() const {
    const int low = low_byte();
    return !in_cloud_range() && (low == 3 || low == 4 || low == 6) ? 1 : 0;
}

// DictionaryWordHolder

bool DictionaryWordHolder::is_exhausted() const {
    // The end cursor is built without an owner, which makes it exhausted from the start.
    return owner_ == nullptr || owner_->is_exhausted();
}

bool DictionaryWordHolder::equals(const IWordHolder* other) const {
    if (other == this) return true;
    const auto* holder = dynamic_cast<const DictionaryWordHolder*>(other);
    const DictionaryEngine* other_owner = holder != nullptr ? holder->owner_ : nullptr;
    // While words remain, only a cursor of the same engine is equal. Once exhausted, this cursor
    // equals any other exhausted one, which is how a loop that compares with end() stops. A null
    // pointer or another kind of holder fails the cast and is unequal.
    if (!is_exhausted()) return holder != nullptr && owner_ == other_owner;
    if (holder != nullptr && holder->is_exhausted()) return true;
    return holder != nullptr && owner_ == other_owner;
}

IWordHolder* DictionaryWordHolder::next() {
    DictionaryEngine* engine = owner_;
    if (engine == nullptr) return this;
    // load_word may have stepped the index back by one, so that this increment lands on the same
    // word again and shows its next traditional form.
    ++engine->page_index_;
    // Another page is asked for only when the last word and its last converted form are used up
    // and the page was full; a shorter page is taken as the end of the results. Gesture results
    // are never paged.
    if (engine->page_index_ >= engine->page_.count &&
        engine->conversion_index_ >= engine->traditional_page_.count &&
        engine->page_.count == DictionaryEngine::kPageSize && !is_gesture_code(word_.source)) {
        engine->fetch_next_page();
    }
    // At the end of the walk the holder keeps the last word loaded, so test for the end before
    // reading it.
    if (!is_exhausted()) engine->load_word(engine->page_index_);
    return this;
}

// DictionaryEngine

DictionaryEngine::DictionaryEngine(ILanguageConfig* language, Environment* environment)
    : language_(language),
      language_id_(language != nullptr ? language->get_id() : std::string()),
      dictionary_type_(language != nullptr ? language->get_dictionary_files().dict_type : -1),
      environment_(environment),
      result_cursor_(this),
      end_cursor_(nullptr) {
    // The pages point into this object's own arrays. Code that clears a page has to set these
    // pointers again before the dictionary writes through them.
    page_.items = items_;
    page_.spelling_list = &spellings_;
    traditional_page_.items = traditional_items_;
    simplified_page_.items = simplified_items_;
}

DictionaryEngine::~DictionaryEngine() {
    // Deferred words are the user's: they reach the dictionary before it closes.
    if (handle_ != nullptr) {
        commit_added_words();
        VQ_DeinitializeDictionary(handle_);
        handle_ = nullptr;
    }
    close_files();
    deferred_.clear();
}

ICharTraits* DictionaryEngine::traits() const {
    return language_ != nullptr ? language_->get_traits() : nullptr;
}

bool DictionaryEngine::setting(int id) const {
    // Without a settings object every setting reads as off. The environment itself must exist, as
    // it is not checked.
    return environment_->settings != nullptr && environment_->settings->get_bool_setting(id);
}

bool DictionaryEngine::traditional_output() const {
    ICharTraits* language_traits = traits();
    return language_traits != nullptr && language_traits->chinese_charset() == 1 &&
           setting(kSettingTraditional);
}

void DictionaryEngine::reset_results() {
    std::fill(std::begin(tone_flags_), std::end(tone_flags_), 0);
    last_search_flag_ = 0;
    std::memset(items_, 0, sizeof(items_));
    spellings_ = filter_spelling_list{};
    page_ = result_page{};
    // Clearing the page also dropped its pointers, so both are restored here for the next call.
    page_.items = items_;
    page_.spelling_list = &spellings_;
    page_index_ = 0;
}

// A dictionary that answers more results than its page holds is cut to the page.
static void bound_count(result_page& page, uint32_t capacity) {
    if (page.count > capacity) page.count = static_cast<uint16_t>(capacity);
}

void DictionaryEngine::start_walk() {
    bound_count(page_, kPageSize);
    page_index_ = 0;
    conversion_index_ = 0;
    // With both the index and the count at zero, the forms of the previous query's word count as
    // used up, and load_word converts the new first word instead of showing an old form.
    traditional_page_.count = 0;
    simplified_page_.count = 0;
    // With no results nothing is loaded: the walk is exhausted at once, and the holder still has
    // its earlier contents.
    if (page_.count > 0) load_word(0);
}

bool DictionaryEngine::is_exhausted() const {
    // The conversion test keeps the walk going while the current word has forms left, even when
    // load_word has stepped page_index_ back from 0 and it has wrapped to its largest value.
    return page_.count <= kPageSize && page_index_ >= page_.count &&
           conversion_index_ >= traditional_page_.count;
}

void DictionaryEngine::fetch_next_page() {
    // Emptied before the call, so that if the dictionary writes nothing the page reads as empty
    // and the walk ends rather than repeating the old words.
    page_.count = 0;
    VQ_RetrieveNextPage(handle_, kPageSize, &page_);
    bound_count(page_, kPageSize);
    page_index_ = 0;
}

IWordHolder* DictionaryEngine::search(const InputRecord* first, const InputRecord* end) {
    request_.input_codes_size = 0;
    if (first == end || first == nullptr) {
        // An empty input also wipes the tone flags and the last search flag, and the end cursor is
        // returned instead of the result cursor.
        reset_results();
        return &end_cursor_;
    }
    PendingInput* pending = environment_->pending_input;
    // Codes past the array are refused: the count then exceeds what the dictionary accepts.
    uint32_t count = 0;
    auto append = [&](uint32_t code) {
        if (count < VQ_MAX_INPUT_CODES + 1) request_.input_codes[count] = code;
        ++count;
    };
    // The signal code goes in front of the typed input and uses up one of the input slots.
    if (pending != nullptr && pending->get_signal_code() != 0) {
        append(static_cast<uint32_t>(pending->get_signal_code()));
    }
    // A lone key id is replaced by one registered from just the first unit of its text plus its
    // extra text: a key whose text is "abc" is searched through an id made from "a". In longer
    // input the codes pass unchanged.
    if (end - first == 1) {
        uint32_t code = first->code;
        KeyIdRegistry* keys = environment_->key_registry;
        if (first->is_key_id() && keys != nullptr) {
            const u16string& text = keys->get_text(static_cast<int>(code));
            if (!text.empty()) {
                code = static_cast<uint32_t>(keys->register_precise(
                    text[0], u16string(), keys->get_extra_text(static_cast<int>(code))));
            }
        }
        append(code);
    } else {
        for (const InputRecord* record = first; record != end; ++record) append(record->code);
    }
    request_.input_codes_size = std::min<uint32_t>(count, VQ_MAX_INPUT_CODES + 1);
    // The history is rebuilt for each search, because predict_from_words leaves its own words in
    // the same request record.
    build_history();
    VQ_SearchDictionary(handle_, &request_, &page_);
    start_walk();

    const uint32_t last = (end - 1)->code;
    ICharTraits* language_traits = traits();
    // When the last code is a bopomofo tone the flags of the previous search are kept, so
    // is_tone_available still answers for the input before the tone. The limit of 65535 comes
    // first because a larger code would be cut by the cast: 66250 would turn into 714.
    if (!(last <= 65535 && language_traits != nullptr &&
          language_traits->is_bopomofo_tone(static_cast<uint16_t>(last)))) {
        for (int k = 0; k < 5; ++k) tone_flags_[k] = page_.tone_flags[k] != 0 ? 1 : 0;
    }
    last_search_flag_ = page_.cloud_flag != 0 ? 1 : 0;
    return &result_cursor_;
}

IWordHolder* DictionaryEngine::curve_search(const uint16_t* points, uint32_t count) {
    curve_input input = {};
    // count is the number of coordinates, not of points: 7 values make 3 points and the odd last
    // one is dropped.
    std::vector<curve_trace_point> trace(count / 2);
    for (size_t i = 0; i < trace.size(); ++i) {
        trace[i].x = points[2 * i];
        trace[i].y = points[2 * i + 1];
    }
    // The input only borrows the vector's storage, so trace has to live until the search call has
    // returned.
    input.points = trace.empty() ? nullptr : trace.data();
    input.point_count = static_cast<uint32_t>(trace.size());
    input.request_size = kPageSize;
    input.need_predict = setting(kSettingCurveNeedPredict) ? 1 : 0;
    input.chinese = &chinese_;
    build_history();
    input.history = request_.history;
    VQ_CurveSearchDictionary(handle_, &input, &page_);
    start_walk();
    return &result_cursor_;
}

IWordHolder* DictionaryEngine::predict_from_history() {
    request_.input_codes_size = 0;
    build_history();
    if (request_.history.history_size > 0) {
        VQ_RetrieveNextWordCandidates(handle_, &request_.history, kPageSize, &page_);
    }
    start_walk();
    return &result_cursor_;
}

IWordHolder* DictionaryEngine::predict_from_words(const u16string* words, int count) {
    request_.input_codes_size = 0;
    word_history& history = request_.history;
    history.history_size = 0;
    const bool convert = traditional_output();
    // At most VQ_MAX_HISTORY words are taken, from the front of the array. A null array gives an
    // empty history.
    for (int i = 0; words != nullptr && i < count && history.history_size < VQ_MAX_HISTORY; ++i) {
        u16string word = words[i];
        // Under traditional output the words are turned back to simplified before they go into the
        // history. The first form found is used; a word without one goes in as it is.
        if (convert && trad_to_simp(word) > 0 && simplified_page_.count > 0) {
            word = units_until_zero(simplified_items_[0].item.word, VQ_WORD_SIZE);
        }
        candidate_item& entry = history.history_items[history.history_size++];
        // The entry is cleared first, so no index, tag or priority of an earlier history item
        // stays beside the new word.
        entry = candidate_item{};
        copy_units(word, entry.word, VQ_WORD_SIZE);
    }
    VQ_RetrieveNextWordCandidates(handle_, &history, kPageSize, &page_);
    start_walk();
    return &result_cursor_;
}

IWordHolder* DictionaryEngine::restart_results() {
    // The walk restarts on the page now held: once next() has fetched a later page, it begins
    // there and not at the first results.
    start_walk();
    return &result_cursor_;
}

IWordHolder* DictionaryEngine::rewind_results() {
    return restart_results();
}

IWordHolder* DictionaryEngine::spell_check(const u16string& text, int cursor, int* out_start,
                                           int* out_end, int flag) {
    // The dictionary reads the text up to its terminator.
    u16string terminated = text;
    terminated.push_back(0);
    VQ_GetSpellCheckSuggestions(handle_, terminated.data(), cursor, kPageSize, out_start, out_end,
                                &page_, static_cast<uint32_t>(flag));
    start_walk();
    return &result_cursor_;
}

void DictionaryEngine::load_word(uint32_t index) {
    // An index outside the page leaves the holder as it was.
    if (index >= page_.count || index >= kPageSize) return;
    Environment& env = *environment_;
    const result_item& r = items_[index];
    DictionaryWord& word = result_cursor_.word();
    ICharTraits* language_traits = traits();
    PendingInput* pending = env.pending_input;

    // Every word of a page is loaded into the same holder: the scratch and the holder's strings
    // keep their room, so a load allocates nothing once they have grown.
    u16string& w = word_units_;
    assign_until_zero(w, r.item.word, VQ_WORD_SIZE);
    const u16string* output = &w;
    if (traditional_output()) {
        // All forms of the previous word are used, so this is a new word to convert. Take index 4
        // with two forms: the first load converts, shows form 0 and steps the index back to 3;
        // next() returns it to 4, where form 1 is shown without converting again; the following
        // next() moves on to 5. A word without any form is shown as the dictionary gives it.
        if (conversion_index_ >= traditional_page_.count) {
            conversion_index_ = 0;
            simp_to_trad(w);
        }
        if (conversion_index_ < traditional_page_.count) {
            assign_until_zero(traditional_units_, traditional_items_[conversion_index_].item.word,
                              VQ_WORD_SIZE);
            output = &traditional_units_;
            ++conversion_index_;
            // At index 0 the unsigned index wraps to its maximum, and the increment in next()
            // brings it back to 0. Until then is_exhausted relies on the forms still left.
            if (conversion_index_ < traditional_page_.count) --page_index_;
        }
    }
    const u16string& t = *output;

    // These are the holder's own strings under short names, so later assignments to spelled_input
    // and spaced_input change them too.
    u16string& compact = word.spelled_input;
    u16string& spaced = word.spaced_input;
    compact.clear();
    spaced.clear();
    split_evidence(r.evidence, VQ_EVIDENCE_SIZE, compact, spaced);

    if (pending != nullptr && pending->has_part(PendingPart::kComposing) &&
        language_traits != nullptr) {
        const InputRecord* record = pending->get_composing_first();
        const InputRecord* last = pending->get_last_input_mark();
        size_t s1 = 0;
        size_t s2 = 0;
        // Carries the capitals of the typed input over to both forms. Only the spaced form has
        // spaces to skip, so the positions drift apart: for "nihao" and "ni hao ", an upper-case
        // third record changes unit 2 of the first and unit 3 of the second, giving "niHao" and
        // "ni Hao ". The shortest of the three sequences ends the loop.
        while (record != nullptr && record < last && s1 < compact.size() && s2 < spaced.size()) {
            if (spaced[s2] == kSpace) {
                ++s2;
                continue;
            }
            if (record->upper != 0) {
                compact[s1] = language_traits->to_upper_case(compact[s1]);
                spaced[s2] = language_traits->to_upper_case(spaced[s2]);
            }
            ++record;
            ++s1;
            ++s2;
        }
    }

    // The holder is reused, so the annotation of the word before must go even when no code is
    // shown.
    word.annotation.clear();
    if (setting(kSettingShowCode) && env.current_surface != nullptr &&
        env.current_surface->is_display_candidate_code() && pending != nullptr &&
        pending->get_signal_code() != 0) {
        u16string code;
        // A maximum of 1 makes the single string a large enough output array. The lookup uses w,
        // the dictionary's form, not the traditional one.
        if (query_pronunciation(w, 1, &code) > 0) {
            word.annotation = code.substr(0, code.find(static_cast<unsigned short>(0)));
        }
    }

    const u16string& recompose = pending != nullptr ? pending->get_recompose_text() : u16string();
    if (recompose.empty()) {
        word.text = t;
        // The dictionary form stays as the dictionary spelled the word, while the text shown and
        // put out may be its traditional form.
        word.dictionary_form = w;
        word.output_form = t;
    } else {
        u16string q = t;
        // A word capitalized only at its start loses that capital when it continues existing text:
        // "over" and "Lord" join as "overlord". A word with further capitals, such as "USA", is
        // left alone.
        if (language_traits != nullptr && !q.empty() &&
            language_traits->is_output_character(recompose.back()) &&
            language_traits->is_upper_case(q[0]) &&
            std::none_of(q.begin() + 1, q.end(),
                         [&](uint16_t c) { return language_traits->is_upper_case(c); })) {
            q[0] = language_traits->to_lower_case(q[0]);
        }
        word.text = recompose + q;
        word.dictionary_form =
            (language_traits != nullptr ? language_traits->to_lower_case_string(recompose)
                                        : recompose) +
            w;
        word.output_form = recompose + q;
    }
    word.index = static_cast<int>(r.item.idx);

    // The tag packs two values: the low 24 bits are the source and the high 8 are flags. A tag of
    // 0x05000004 gives source 4 and tag_flags 0x05000000.
    const int tag_source = static_cast<int>(r.item.tag & kTagSourceBits);
    if (is_curve_ready() && pending != nullptr && pending->has_part(PendingPart::kTrace)) {
        // The gesture code takes the place of the tag's source, and next() relies on it to stop at
        // the end of the page.
        word.source = pending->get_new_trace() != 0 ? kSourceNewTrace : kSourceTrace;
        // Without evidence the word itself stands in for the input, and its length is counted in
        // units of the word.
        if (compact.empty()) {
            word.spelled_input = w;
            word.spaced_input = w;
            word.input_length = static_cast<int>(w.size());
        } else {
            word.input_length = static_cast<int>(r.evidence_count);
        }
    } else if (!recompose.empty()) {
        word.source = tag_source;
        // Here the input is the recomposed text plus the word, replacing what split_evidence
        // wrote, and the length covers both parts.
        word.spelled_input = recompose + w;
        word.spaced_input = word.spelled_input;
        word.input_length = static_cast<int>(word.spelled_input.size());
    } else {
        // The evidence is already in the holder's input strings.
        word.source = tag_source;
        word.input_length = static_cast<int>(r.evidence_count);
    }
    // Worked out from the tag and not from word.source, which may hold a gesture code by now. A
    // source of 8200 gives 8.
    word.cloud_extra = in_cloud_range(tag_source) ? tag_source - kCloudFirst : 0;
    word.priority = r.item.priority;
    word.dictionary = reinterpret_cast<intptr_t>(r.source);
    word.tag_flags = static_cast<int>(r.item.tag & ~kTagSourceBits);
    // Only a word from this engine's own handle gets the bigram value; one from another source
    // gets 0.
    word.bigram = r.source == handle_ ? bigram_ : 0;
}

// A single zero ends a syllable and two in a row end the evidence. "ni", 0, "hao", 0, 0 gives the
// compact "nihao" and the spaced "ni hao ". A backquote stands in for the space on either side of
// a zero: "xi", 0, "`an", 0, 0 gives "xi`an" and "xi`an ".
void DictionaryEngine::split_evidence(const vqunicode_t* evidence, size_t capacity,
                                      u16string& out_compact, u16string& out_spaced) {
    bool after_end = false;    // the unit before was a syllable's end zero
    bool after_quote = false;  // the unit before was a backquote
    // Both outputs may arrive with text in them; this mark keeps the space handling away from what
    // was there before.
    const size_t spaced_start = out_spaced.size();
    for (size_t i = 0; i < capacity; ++i) {
        const vqunicode_t unit = evidence[i];
        if (unit == 0) {
            if (after_end) break;  // the second zero ends the evidence
            if (!after_quote && out_spaced.size() > spaced_start && out_spaced.back() != kSpace) {
                out_spaced.push_back(kSpace);
            }
            after_end = true;
            after_quote = false;
            continue;
        }
        if (unit == kBackquote && after_end && out_spaced.size() > spaced_start &&
            out_spaced.back() == kSpace) {
            out_spaced.pop_back();
        }
        out_compact.push_back(unit);
        out_spaced.push_back(unit);
        after_quote = unit == kBackquote;
        after_end = false;
    }
    // Covers evidence that fills the whole array without an end zero, so that non-empty spaced
    // text still ends in a space.
    if (out_spaced.size() > spaced_start && out_spaced.back() != kSpace) {
        out_spaced.push_back(kSpace);
    }
}

int DictionaryEngine::key_letters_callback(uint32_t code, void* context, key_letters* first,
                                           key_letters* second, key_letters* symbols) {
    key_letters* const results[] = {first, second, symbols};
    for (key_letters* result : results) {
        // Cleared before any check, so each early return leaves empty letters and not stale ones.
        // The return value is 0 on every path; only the counts tell whether something was found.
        if (result != nullptr) *result = key_letters{};
    }
    auto* engine = static_cast<DictionaryEngine*>(context);
    if (engine == nullptr || first == nullptr || second == nullptr || symbols == nullptr) return 0;
    KeyIdRegistry* keys = engine->environment_->key_registry;
    // Plain characters need the registry as well, for their extra text, so without it no code
    // yields letters.
    if (keys == nullptr) return 0;
    const int id = static_cast<int>(code);
    if (code >= InputRecord::kFirstKeyId && code <= InputRecord::kLastKeyId) {
        fill_letters(first, keys->get_text(id));
        fill_letters(second, keys->get_alt_text(id));
        fill_letters(symbols, keys->get_extra_text(id));
    } else if (code < 65535) {
        ICharTraits* language_traits = engine->traits();
        const uint16_t unit = static_cast<uint16_t>(code);
        if (language_traits != nullptr && language_traits->is_input_character(unit)) {
            fill_letters(first, u16string(1, unit));
            fill_letters(symbols, keys->get_extra_text(id));
        } else {
            // A character that is not an input character is offered as a symbol, ahead of its
            // extra text, and first stays empty.
            fill_letters(symbols, u16string(1, unit) + keys->get_extra_text(id));
        }
    }
    return 0;
}

// Options

void DictionaryEngine::set_level_option(int value) {
    uint32_t bits;
    // Levels 1, 2 and 3 become the bit values 0, 1 and 3. Any other level returns without touching
    // the options.
    switch (value) {
        case 1:
            bits = 0;
            break;
        case 2:
            bits = 1;
            break;
        case 3:
            bits = 3;
            break;
        default:
            return;
    }
    request_.options = (request_.options & ~kLevelBits) | bits;
}

static void set_bits(uint32_t& word, uint32_t mask, bool on) {
    word = on ? (word | mask) : (word & ~mask);
}

void DictionaryEngine::set_inverse_option(bool on) {
    // The bit has the opposite sense: switching the option on clears it.
    set_bits(request_.options, kOptionInverse, !on);
}

void DictionaryEngine::set_mode_option(int value) {
    // Value 2 leaves kPinyinMode as it was, so after a 3 that bit stays set until a 4 clears both.
    // Other values change nothing.
    if (value == 2) {
        request_.options |= kOptionMode;
    } else if (value == 3) {
        request_.options |= kOptionMode;
        chinese_.py_options |= kPinyinMode;
    } else if (value == 4) {
        request_.options &= ~kOptionMode;
        chinese_.py_options &= ~kPinyinMode;
    }
}

void DictionaryEngine::set_fixed_pinyin_option() {
    // This bit is only ever set; none of the other option setters clears it.
    chinese_.py_options |= kPinyinFixed;
}

void DictionaryEngine::set_pinyin_option(int setting_id, bool on) {
    // The twelve pinyin option masks 1, 2, 4, ... 2048.
    const uint32_t mask = setting_id >= kFirstPinyinOption && setting_id <= kLastPinyinOption
                              ? 1u << (setting_id - kFirstPinyinOption)
                              : 0;
    // Setting 20 has mask 8 (1 << 3). An id outside 17 to 28 has mask 0, which changes nothing
    // whether on or off.
    set_bits(chinese_.py_options, mask, on);
}

void DictionaryEngine::set_word_filter(int value) {
    // The two filter bits exclude each other: 0 clears both, 1 leaves only B, 2 leaves only A, and
    // other values keep the current state.
    uint32_t& p = chinese_.py_options;
    if (value == 0) {
        p &= ~(kPinyinWordFilterA | kPinyinWordFilterB);
    } else if (value == 1) {
        p = (p & ~kPinyinWordFilterA) | kPinyinWordFilterB;
    } else if (value == 2) {
        p = (p & ~kPinyinWordFilterB) | kPinyinWordFilterA;
    }
}

void DictionaryEngine::set_option_32(bool on) {
    set_bits(request_.options, kOption32, on);
}
void DictionaryEngine::set_pinyin_option_25(bool on) {
    set_bits(chinese_.py_options, kPinyin25, on);
}
void DictionaryEngine::set_double_pinyin(bool on) {
    set_bits(chinese_.py_options, kPinyinDouble, on);
}
void DictionaryEngine::set_option_128(bool on) {
    set_bits(request_.options, kOption128, on);
}

void DictionaryEngine::set_filters(const u16string& filter, const u16string& strokes) {
    // The whole array is cleared, so a shorter filter leaves no units of a longer one behind its
    // terminator.
    std::fill(std::begin(chinese_.filter), std::end(chinese_.filter), 0);
    copy_units(filter, chinese_.filter, VQ_FILTER_SIZE);
    // Only the first unit is lowered: "Ni" becomes "ni", but "NI" becomes "nI".
    if (chinese_.filter[0] >= 'A' && chinese_.filter[0] <= 'Z') chinese_.filter[0] += 'a' - 'A';
    std::fill(std::begin(chinese_.bihua_input_codes), std::end(chinese_.bihua_input_codes), 0);
    // The stroke codes hold 64 units; a longer stroke text is cut to them.
    const size_t n = std::min<size_t>(strokes.size(), VQ_STROKE_CODES_SIZE);
    for (size_t i = 0; i < n; ++i) chinese_.bihua_input_codes[i] = strokes[i];
    chinese_.bihua_input_codes_size = static_cast<uint32_t>(n);
}

void DictionaryEngine::get_syllable_choices(std::vector<SharedString>& out_all,
                                            std::vector<SharedString>& out_open) {
    out_all.clear();
    out_open.clear();
    // The count comes from the dictionary, so it is held to the size of the entry array before it
    // is used as a bound.
    const uint16_t count = std::min<uint16_t>(spellings_.count, VQ_SPELLING_LIST_SIZE);
    for (uint16_t i = 0; i < count; ++i) {
        const filter_spelling& entry = spellings_.entries[i];
        const u16string text = units_until_zero(entry.spelling, kSpellingUnits);
        out_all.push_back(std::make_shared<const u16string>(text));
        // Entries with exact equal to 0 appear in both lists, in the same order.
        if (entry.exact == 0) out_open.push_back(std::make_shared<const u16string>(text));
    }
}

// Queries and conversions

int DictionaryEngine::simp_to_trad(const u16string& text) {
    // load_word reads its forms from these same items, so a call during a traditional walk
    // replaces the forms still to be shown.
    std::memset(traditional_items_, 0, sizeof(traditional_items_));
    traditional_page_ = result_page{};
    traditional_page_.items = traditional_items_;
    const int result = VQ_SimpToTrad(handle_, text.data(), static_cast<int32_t>(text.size()),
                                     kConversionSize, &traditional_page_);
    bound_count(traditional_page_, kConversionSize);
    return result;
}

uint32_t DictionaryEngine::get_traditional_count() const {
    // start_walk sets the count back to 0, so read the forms before the next query.
    return traditional_page_.count < kConversionSize ? traditional_page_.count : kConversionSize;
}

u16string DictionaryEngine::get_traditional_form(uint32_t index) const {
    if (index >= get_traditional_count()) return u16string();
    return units_until_zero(traditional_items_[index].item.word, VQ_WORD_SIZE);
}

int DictionaryEngine::trad_to_simp(const u16string& text) {
    // Uses its own items and page, so converting in this direction leaves the forms of a running
    // walk alone.
    std::memset(simplified_items_, 0, sizeof(simplified_items_));
    simplified_page_ = result_page{};
    simplified_page_.items = simplified_items_;
    const int result = VQ_TradToSimp(handle_, text.data(), static_cast<int32_t>(text.size()),
                                     kConversionSize, &simplified_page_);
    bound_count(simplified_page_, kConversionSize);
    return result;
}

int DictionaryEngine::attach(IDictionaryEngine* other) {
    return VQ_AttachSecondaryDictionary(handle_, other != nullptr ? other->get_handle() : nullptr);
}

int DictionaryEngine::detach(IDictionaryEngine* other) {
    return VQ_DetachSecondaryDictionary(handle_, other != nullptr ? other->get_handle() : nullptr);
}

int DictionaryEngine::is_tone_available(int tone_index) const {
    // Only five tones exist.
    if (tone_index < 0 || tone_index >= 5) return 0;
    const PendingInput* pending = environment_->pending_input;
    // The flags outlive the input they were made for, so they count only while something is being
    // composed.
    if (pending == nullptr || !pending->has_part(PendingPart::kComposing)) return 0;
    return tone_flags_[tone_index];
}

int DictionaryEngine::query_pronunciation(const u16string& word, int max_count, u16string* out) {
    // A negative maximum would size the buffer.
    if (max_count < 0) return 0;
    std::vector<result_item> buffer(static_cast<size_t>(max_count));
    // A page of its own keeps page_ untouched, which matters because load_word calls this in the
    // middle of a walk.
    result_page page = {};
    page.items = buffer.empty() ? nullptr : buffer.data();
    u16string terminated = word;
    terminated.push_back(0);
    if (VQ_QueryChinesePronunciation(handle_, terminated.data(), max_count, &page) != 0) return 0;
    // A maximum of 0 is a pure count query: the dictionary gets no buffer and its own count is
    // returned.
    if (max_count == 0) return page.count;
    int written = 0;
    for (int i = 0; i < max_count && i < page.count; ++i) {
        if (out != nullptr) out[i] = units_until_zero(buffer[i].item.word, VQ_WORD_SIZE);
        ++written;
    }
    return written;
}

int DictionaryEngine::get_dictionary_type() const {
    return dictionary_type_;
}
