#include "core/input_history.h"

#include "core/word_tags.h"
#include "core/script_api/i_char_traits.h"

void InputHistory::record_event(const IEvent& event) {
    IEvent* copy = event.clone();
    if (copy == nullptr) return;
    copy->drop_borrowed();
    copy->set_mark(event.get_mark());
    events_.push(std::shared_ptr<IEvent>(copy));
}

const IEvent* InputHistory::find_event(int n, EventPredicate predicate) const {
    if (n < 0 || predicate == nullptr) return nullptr;
    int seen = 0;
    for (uint32_t i = 0; i < events_.size(); ++i) {
        const IEvent* event = events_.at(i).get();
        if (event == nullptr || !predicate(*event)) continue;
        if (seen++ == n) return event;
    }
    return nullptr;
}

ICommitItem* InputHistory::find_item_of_type(int n, int type) const {
    if (n < 0) return nullptr;
    int seen = 0;
    for (uint32_t i = 0; i < items_.size(); ++i) {
        ICommitItem* item = items_.at(i).get();
        if (item == nullptr || item->get_type() != type) continue;
        if (seen++ == n) return item;
    }
    return nullptr;
}

InputHistory::WordIterator InputHistory::words_begin() const {
    uint32_t index = 0;
    if (!words_.empty() && words_.at(0).empty()) index = 1;
    return WordIterator(&words_, index);
}

InputHistory::WordIterator InputHistory::words_begin_nonempty() const {
    uint32_t index = 0;
    while (index < words_.size() && words_.at(index).empty()) ++index;
    return WordIterator(&words_, index);
}

void InputHistory::push_commit(const SharedCommitItem& item, ICharTraits* traits,
                               bool userword_mode) {
    if (item == nullptr) return;
    items_.push(item);
    if (item->get_type() == ICommitItem::kKey) {
        if (userword_mode) userword_text_.push_back(u' ');
        words_.push(u16string());
        return;
    }
    if (item->get_type() != ICommitItem::kText) return;
    const CommitTextItem& text_item = static_cast<const CommitTextItem&>(*item);
    const u16string& text = text_item.get_text();
    const int tag = text_item.get_tag();

    if (words_.empty()) words_.push(u16string());
    if (userword_mode) userword_text_ += text;
    const uint16_t separator = traits != nullptr ? traits->get_separator() : 0;
    const bool whole_word = is_tag_whole_word(tag);
    for (uint16_t unit : text) {
        if (separator != 0 && unit == separator) {
            if (!words_.at(0).empty()) words_.push(u16string());
            continue;
        }
        if (whole_word) {
            u16string* newest = words_.at_mutable(0);
            if (newest->empty()) {
                *newest = text;
            } else {
                words_.push(text);
            }
            return;
        }
        words_.at_mutable(0)->push_back(unit);
    }
}
