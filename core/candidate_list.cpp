/*
 * Holds candidate words in one vector and fills it on demand: asking for an index that is not yet
 * held pulls words from a cursor until its block is complete or the cursor meets its end. Fetched
 * words and directly added ones pass the same filters before they enter, and a refused item is
 * deleted there. Paging works on a table of last indexes that is filled from outside, and paging
 * up or down also moves the default item to the first item of the new page. The list owns its
 * items and filters, but not the cursor pair or the environment.
 */
#include "core/candidate_list.h"

#include <algorithm>
#include <climits>

#include "core/duplicate_filter.h"
#include "core/word_holder.h"

// The index after a page's last one. Page ends come from the host and the scripts, so the
// largest int stays itself instead of overflowing.
static int index_after(int last) {
    return last < INT_MAX ? last + 1 : INT_MAX;
}

CandidateList::CandidateList(Environment* environment, int kind)
    : kind_(kind), environment_(environment) {}

CandidateList::~CandidateList() {
    clear();
}

// The page number may exceed the table, so the entry is clamped to the last one. With a table of
// 4, 9 and page 3, entry 1 is used and the answer is 10.
int CandidateList::get_first_index() const {
    if (page_ == 0 || page_table_.empty()) return 0;
    size_t entry = std::min(static_cast<size_t>(page_ - 1), page_table_.size() - 1);
    return index_after(page_table_[entry]);
}

ICandidateItem* CandidateList::get_item(int index) {
    return get_candidate(index);
}

// May lengthen the list as a side effect. The size is tested again after the fetch because the
// cursor can end, or filters can refuse words, before the index is reached.
CandidateItem* CandidateList::get_candidate(int index) {
    if (index < 0) return nullptr;
    const uint32_t wanted = static_cast<uint32_t>(index);
    if (wanted >= items_.size()) fetch_items(wanted);
    return wanted < items_.size() ? items_[wanted] : nullptr;
}

ICandidateItem* CandidateList::get_default_item() {
    if (default_index_ < 0) return nullptr;
    return get_item(default_index_);
}

int CandidateList::index_of(const ICandidateItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] == item) return static_cast<int>(i);
    }
    return -1;
}

int CandidateList::get_last_index() const {
    if (page_ >= page_table_.size()) return kNoIndex;
    return page_table_[page_];
}

bool CandidateList::is_first_page() const {
    return page_ >= page_table_.size() || page_ == 0;
}

// Looks one item past the page, which can fetch another block. A page without a table entry counts
// as last, and so does one ending at the largest int, where adding 1 would overflow.
bool CandidateList::is_last_page() {
    if (page_ >= page_table_.size()) return true;
    const int last = page_table_[page_];
    return last == INT_MAX || get_item(last + 1) == nullptr;
}

// Without a table entry for the page there are no bounds to test, so the answer is true even for
// an item the list does not hold.
bool CandidateList::is_on_current_page(const ICandidateItem* item) const {
    if (page_ >= page_table_.size()) return true;
    int index = index_of(item);
    if (index < 0) return false;
    return index >= get_first_index() && index <= page_table_[page_];
}

bool CandidateList::page_up() {
    if (is_first_page()) return false;
    --page_;
    default_index_ = get_first_index();
    return true;
}

bool CandidateList::page_down() {
    if (is_last_page()) return false;
    ++page_;
    // The new page may have no table entry yet, so its start is taken from the page just left,
    // whose entry the last-page test has already confirmed.
    default_index_ = index_after(page_table_[page_ - 1]);
    return true;
}

// With a table of 4, 9, 14, page 0 and default index 7, the page steps to 1 and the answer is 3.
// From page 2 with default index 3 it steps back to 0 and the answer is 2.
int CandidateList::sync_page() {
    const int target = default_index_;
    const uint32_t pages = static_cast<uint32_t>(page_table_.size());
    if (target < 0) return 1;
    if (page_ >= pages) return page_ == 0 ? 1 : 3;
    int answer = 1;
    while (target < get_first_index()) {
        --page_;
        answer = 2;
    }
    while (target > page_table_[page_]) {
        ++page_;
        answer = 3;
        // Checked before the loop condition reads the table again. A target beyond the last entry
        // leaves the page one past the table, ready for a further entry.
        if (page_ == pages) return 3;
    }
    return answer;
}

void CandidateList::clear() {
    for (CandidateItem* item : items_) delete item;
    items_.clear();
    for (ICandidateFilter* filter : filters_) delete filter;
    filters_.clear();
    page_table_.clear();
    default_index_ = -1;
    cursor_ = nullptr;
    end_ = nullptr;
    source_override_ = 0;
    page_ = 0;
}

// The duplicate filter gets the address of the item vector itself, so it can see items that arrive
// later.
void CandidateList::set_source(IWordHolder* cursor, IWordHolder* end) {
    items_.clear();
    cursor_ = cursor;
    end_ = end;
    filters_.push_back(new DuplicateFilter(&items_));
}

void CandidateList::fetch_items(uint32_t index) {
    // Rounds up to a whole block: index 14 gives a target of 15 items, index 15 gives 30.
    fetch_to((index / kFetchBlock + 1) * kFetchBlock);
}

void CandidateList::fetch_until(uint32_t count) {
    fetch_to(count);
}

void CandidateList::fetch_to(uint32_t target) {
    if (cursor_ == nullptr || end_ == nullptr) return;
    while (items_.size() < target && cursor_->differs(end_)) {
        ICandidateItem* word = cursor_->get_word();
        if (word != nullptr) {
            CandidateItem* item = new CandidateItem(this, *word);
            if (offer(item)) items_.push_back(item);
        }
        // Moves on for null and refused words too, otherwise the loop would meet the same word
        // forever. Such words do not count towards the target.
        cursor_->next();
    }
}

// Takes over the item: after false it is already deleted and must not be touched. Filters run in
// the order they were added, and a text rewritten by one is what the next one sees.
bool CandidateList::offer(CandidateItem* item) {
    for (ICandidateFilter* filter : filters_) {
        int accepted = filter->filter(
            item->mutable_text(), item->get_prediction(), item->get_aux_text4(), item->get_source(),
            item->get_flag1(), item->get_flag2(), item->get_flag4(), item->get_aux_text1(),
            item->get_aux_int1(), item->get_priority(), item->get_aux_int2());
        if (accepted == 0) {
            delete item;
            return false;
        }
    }
    return true;
}

CandidateItem* CandidateList::insert_offered(CandidateItem* item, int position) {
    if (!offer(item)) return nullptr;
    // A negative position, compared unsigned, appends.
    size_t at = std::min(static_cast<size_t>(static_cast<uint32_t>(position)), items_.size());
    // Items from this position on shift up by one. The default index and the page table are left
    // as they are, so a caller that relies on them must update them.
    items_.insert(items_.begin() + static_cast<long>(at), item);
    return item;
}

void CandidateList::add_filter(ICandidateFilter* filter) {
    if (filter != nullptr) filters_.push_back(filter);
}

void CandidateList::ensure_duplicate_filter() {
    if (filters_.empty()) filters_.push_back(new DuplicateFilter(&items_));
}

CandidateItem* CandidateList::add_item(const u16string& text, int source, int position) {
    ensure_duplicate_filter();
    return insert_offered(new CandidateItem(this, text, source), position);
}

CandidateItem* CandidateList::add_front_item(const u16string& text, int source, int position) {
    filters_.push_back(new DuplicateFilter(&items_));
    return insert_offered(new CandidateItem(this, text, source), position);
}

CandidateItem* CandidateList::add_keyed_item(const u16string& input, const u16string& text,
                                             int position) {
    ensure_duplicate_filter();
    return insert_offered(new CandidateItem(this, input, text, kSourceShortcut), position);
}

CandidateItem* CandidateList::add_shortcut_entry(const u16string& input, const u16string& text,
                                                 int position) {
    // Unlike the keyed form, this does not create a duplicate filter first, though filters already
    // present still apply.
    return insert_offered(new CandidateItem(this, input, text, kSourceShortcut), position);
}

CandidateItem* CandidateList::add_spelled_item(const u16string& text, const u16string& compact,
                                               const u16string& spaced, int position) {
    CandidateItem* item = new CandidateItem(this, text, kSourceCloud);
    item->set_aux_text1(compact);
    item->set_aux_text2(spaced);
    item->set_input_length(static_cast<int>(compact.size()));
    return insert_offered(item, position);
}

CandidateItem* CandidateList::add_annotated_item(const u16string& text, const u16string& aux_text3,
                                                 int source, int extra, int position) {
    ensure_duplicate_filter();
    CandidateItem* item = new CandidateItem(this, text, aux_text3, extra, source);
    // Set before the item is offered, since the filters are passed both flag 4 and the prediction.
    if (source == kSourceLearned) {
        item->set_flag4(1);
        item->set_prediction(text);
    }
    return insert_offered(item, position);
}

CandidateItem* CandidateList::add_learned_item(const u16string& text, const u16string& aux_text3,
                                               int extra, int position) {
    return add_annotated_item(text, aux_text3, kSourceLearned, extra, position);
}

CandidateItem* CandidateList::add_dialect_item(const u16string& text, const u16string& aux_text3,
                                               int extra, int position) {
    return add_annotated_item(text, aux_text3, kSourceDialect, extra, position);
}
