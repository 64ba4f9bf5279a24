// What changes what a dictionary knows: the word history of every request, learning from commits
// and the user-word operations.
#include <algorithm>
#include <cstring>

#include "core/commit_list.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/environment.h"
#include "core/input_history.h"
#include "dictionary/dictionary_api.h"
#include "interfaces/file.h"

// A committed text that does not end the history walk although it is no dictionary word.
static constexpr int kSourcePassedOver = 115;
static constexpr int kWesternDictionary = 0;
// History tags keep the low byte of a dictionary source up to this value.
static constexpr int kMaxHistoryTag = 15;
static constexpr uint32_t kTagUserWord = 3;
// Compares the low 24 bits of a stored tag and ignores its top byte. A caller's tag must therefore
// fit in 24 bits to match anything.
static constexpr uint32_t kTagSourceBits = 0xFFFFFF;

static void fill_item(candidate_item& item, const u16string& word, uint32_t index, uint32_t tag,
                      int priority) {
    // Clearing the whole item supplies the terminator: at most VQ_WORD_SIZE - 1 units are copied,
    // so the last one stays 0. Longer words are cut without notice.
    item = candidate_item{};
    item.idx = index;
    item.tag = tag;
    item.priority = priority;
    const size_t n = std::min<size_t>(word.size(), VQ_WORD_SIZE - 1);
    std::copy(word.begin(), word.begin() + static_cast<long>(n), item.word);
}

// The bound matters for a word that fills its slot without a terminator.
static u16string item_word(const candidate_item& item) {
    size_t n = 0;
    while (n < VQ_WORD_SIZE && item.word[n] != 0) ++n;
    return u16string(item.word, item.word + n);
}

// Evidence as the dictionary reads it: zero-terminated, cut to the slot.
static u16string terminated_evidence(const u16string& evidence) {
    u16string text = evidence.substr(0, VQ_EVIDENCE_SIZE - 1);
    text.push_back(0);
    return text;
}

bool DictionaryEngine::is_dictionary_source(int source) {
    // Accepts values such as 0x1005, whose bits under 0x1f00 are exactly 0x1000; 0x1100 does not
    // pass this test and goes on to the ones below.
    if ((source & 0x1f00) == 0x1000) return true;
    if (source >= 8192 && source <= 12287) return true;
    const int low = source & 0xFF;
    // Here only the low byte counts: 0x0105 passes through 5, while 0x010B gives 11 and is
    // refused.
    return (low >= 1 && low <= 10) || (low >= 13 && low <= 15) || low == 101 || low == 102 ||
           low == 118 || low == 119;
}

// Refills the history inside the shared request, starting at item 0 and stopping at VQ_MAX_HISTORY
// entries. The words must form an unbroken run, so a key or a text from outside the dictionary
// ends the walk.
void DictionaryEngine::build_history() {
    word_history& history = request_.history;
    // Reset before the null check, so that a missing history leaves an empty list and not the
    // words of the previous request.
    history.history_size = 0;
    const InputHistory* past = environment_->history;
    if (past == nullptr) return;
    for (uint32_t i = 0; i < past->item_count() && history.history_size < VQ_MAX_HISTORY; ++i) {
        const ICommitItem* item = past->get_item(i);
        if (item == nullptr) continue;
        if (item->get_type() == ICommitItem::kKey) break;
        // Items that are neither keys nor texts are stepped over without ending the run.
        if (item->get_type() != ICommitItem::kText) continue;
        const auto* text_item = static_cast<const CommitTextItem*>(item);
        const int source = text_item->get_tag();
        if (text_item->get_dictionary_word().empty() || !is_dictionary_source(source)) {
            // Compares the whole source, not its low byte, so only exactly 115 is passed over.
            if (source == kSourcePassedOver) continue;
            break;
        }
        const u16string* word = &text_item->get_dictionary_word();
        // For this type the text as committed replaces the dictionary's form, but only if the
        // dictionary knows it; otherwise the stored form is kept so that the entry can be found.
        if (get_dictionary_type() == kWesternDictionary && word_exists(text_item->get_text())) {
            word = &text_item->get_text();
        }
        // Source 0x1005 gives tag 5; low byte 101 is above 15 and gives tag 0.
        const int low = source & 0xFF;
        fill_item(history.history_items[history.history_size++], *word,
                  static_cast<uint32_t>(text_item->get_word_index()),
                  low <= kMaxHistoryTag ? static_cast<uint32_t>(low) : 0,
                  text_item->get_priority());
    }
}

int DictionaryEngine::learn_text(const u16string& text, int flag) {
    return VQ_LearnText(handle_, text.data(), static_cast<int32_t>(text.size()),
                        static_cast<uint32_t>(flag));
}

int DictionaryEngine::learn_selection() {
    // request_.history is shared with other requests, so it is rebuilt from the current commits
    // before the dictionary learns from it.
    build_history();
    return VQ_AfterWordSelected(handle_, &request_.history);
}

int DictionaryEngine::adjust_word_priority(const u16string& word, uint32_t index, uint32_t tag,
                                           int adjust_flag, int value) {
    candidate_item item;
    fill_item(item, word, index, tag, 0);
    // The flag is narrowed to 8 bits, so it has to lie between -128 and 127.
    return VQ_AdjustWordPriority(handle_, &item, static_cast<int8_t>(adjust_flag), value);
}

// Looks the word up with index and tag 0. build_history relies on it, so it needs an open handle
// whenever a history is built for that dictionary type.
bool DictionaryEngine::word_exists(const u16string& word) {
    candidate_item item;
    fill_item(item, word, 0, 0, 0);
    return VQ_IsWordExists(handle_, &item) != 0;
}

bool DictionaryEngine::is_user_word(const u16string& word, uint32_t index) {
    candidate_item item;
    fill_item(item, word, index, 0, 0);
    return VQ_IsUserDefinedWord(handle_, &item) != 0;
}

// With deferred set, the word is only queued and 0 means just that; the dictionary does not see it
// until commit_added_words. Otherwise the word is added at once and the dictionary's own result is
// returned.
int DictionaryEngine::add_word(const u16string& word, const u16string& evidence, uint32_t tag,
                               int priority, bool deferred) {
    DeferredWord record;
    fill_item(record.item, word, 0, tag, priority);
    if (deferred) {
        // The batch slot holds 127 units and a terminator.
        record.evidence = evidence.substr(0, VQ_EVIDENCE_SIZE - 1);
        deferred_.push_back(std::move(record));
        return 0;
    }
    // The copy must outlive the call, because the dictionary is given a pointer into it.
    const u16string text = terminated_evidence(evidence);
    return VQ_AddWordToDictionary(handle_, &record.item, text.data());
}

int DictionaryEngine::commit_added_words() {
    // An empty queue counts as success and makes no call to the dictionary.
    if (deferred_.empty()) return 1;
    const size_t n = deferred_.size();
    std::vector<candidate_item> items(n);
    // One flat block stands for n fixed slots, with slot i starting at i * VQ_EVIDENCE_SIZE; with
    // slots of 128 units, the third starts at 256. The zero fill terminates each slot, since at
    // most VQ_EVIDENCE_SIZE - 1 units are copied into it.
    std::vector<vqunicode_t> evidences(n * VQ_EVIDENCE_SIZE, 0);
    for (size_t i = 0; i < n; ++i) {
        items[i] = deferred_[i].item;
        const u16string& evidence = deferred_[i].evidence;
        const size_t units = std::min<size_t>(evidence.size(), VQ_EVIDENCE_SIZE - 1);
        std::copy(evidence.begin(), evidence.begin() + static_cast<long>(units),
                  evidences.begin() + static_cast<long>(i * VQ_EVIDENCE_SIZE));
    }
    const auto* slots = reinterpret_cast<const vqunicode_t(*)[VQ_EVIDENCE_SIZE]>(evidences.data());
    const int result = VQ_BatchAddWord(handle_, items.data(), slots, static_cast<int32_t>(n));
    // The queue is emptied whatever the batch returned, so a second call does not submit the same
    // words again.
    deferred_.clear();
    return result;
}

int DictionaryEngine::remove_word(const u16string& word, int, uint32_t tag) {
    candidate_item item;
    fill_item(item, word, 0, tag, 0);
    return VQ_RemoveWordFromDictionary(handle_, &item);
}

// Works on a snapshot of the user words, so removing and adding entries does not disturb the loop.
// With retag set, matching words are added again as user words and out_removed is untouched;
// otherwise they are listed there. The return value is the result of the second dump, not the
// number of words removed.
int DictionaryEngine::remove_words_by_tag(uint32_t tag, bool retag,
                                          std::vector<u16string>& out_removed) {
    result_page page = {};
    // The first dump has no room for items and serves to learn how many to allocate.
    const int count = VQ_DumpUserDictionary(handle_, 0, &page);
    if (count < 0) return count;
    std::vector<result_item> buffer(static_cast<size_t>(count));
    page = result_page{};
    page.items = buffer.empty() ? nullptr : buffer.data();
    const int dumped = VQ_DumpUserDictionary(handle_, count, &page);
    if (dumped < 0) return dumped;
    // Never reads past the buffer, even if the page reports more items than were allocated.
    const size_t filled = std::min<size_t>(page.count, buffer.size());
    for (size_t i = 0; i < filled; ++i) {
        result_item& entry = buffer[i];
        if ((entry.item.tag & kTagSourceBits) != tag) continue;
        VQ_RemoveWordFromDictionary(handle_, &entry.item);
        const u16string word = item_word(entry.item);
        if (retag) {
            size_t units = 0;
            while (units < VQ_EVIDENCE_SIZE && entry.evidence[units] != 0) ++units;
            // Evidence and priority are carried over, so only the tag changes. The word is added
            // directly and does not wait in the deferred queue.
            add_word(word, u16string(entry.evidence, entry.evidence + units), kTagUserWord,
                     entry.item.priority, false);
        } else {
            out_removed.push_back(word);
        }
    }
    return dumped;
}

int DictionaryEngine::import_old_user_dictionary(keyvane::IReadFile* file) {
    if (file == nullptr) return 0;
    // The record lives on the stack and only for this call; the file stays with the caller.
    dictionary_file record = {};
    record.storage_kind = VQ_STORAGE_STREAM;
    record.role = VQ_UsrFile;
    record.size = file->size();
    record.data.file = file;
    // The import reports success as 0, which is turned into 1 here; 0 then means failure or no
    // file.
    return VQ_ImportV4UserDictionary(handle_, &record) == 0 ? 1 : 0;
}
