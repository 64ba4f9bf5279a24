// The recent past: the last 20 events, commit items and committed words. The words give the
// dictionaries their context; the items let a commit be taken back.
#pragma once

#include <cstdint>
#include <memory>

#include "core/commit_list.h"
#include "core/events/event.h"
#include "core/u16string.h"

class ICharTraits;

// A ring of at most 20 values, newest at index 0.
template <class T>
class HistoryRing {
public:
    static constexpr uint32_t kCapacity = 20;

    void push(T value) {
        if (count_ == kCapacity) {
            tail_ = tail_ == 0 ? kSlots - 1 : tail_ - 1;
            slots_[tail_] = T();
            --count_;
        }
        head_ = head_ == 0 ? kSlots - 1 : head_ - 1;
        slots_[head_] = std::move(value);
        ++count_;
    }
    // Null (a default value) at or beyond the count.
    const T& at(uint32_t index) const {
        static const T kNone{};
        if (index >= count_) return kNone;
        return slots_[(head_ + index) % kSlots];
    }
    T* at_mutable(uint32_t index) {
        if (index >= count_) return nullptr;
        return &slots_[(head_ + index) % kSlots];
    }
    uint32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() {
        for (T& slot : slots_) slot = T();
        head_ = tail_ = 0;
        count_ = 0;
    }

private:
    static constexpr uint32_t kSlots = kCapacity + 1;

    T slots_[kSlots] = {};
    uint32_t head_ = 0;
    uint32_t tail_ = 0;
    uint32_t count_ = 0;
};

class InputHistory {
public:
    using EventPredicate = bool (*)(const IEvent& event);

    // Iterates the words from the newest.
    class WordIterator {
    public:
        WordIterator(const HistoryRing<u16string>* ring, uint32_t index)
            : ring_(ring), index_(index) {}
        const u16string& operator*() const { return ring_->at(index_); }
        WordIterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const WordIterator& other) const { return index_ == other.index_; }
        bool operator!=(const WordIterator& other) const { return index_ != other.index_; }
        uint32_t index() const { return index_; }

    private:
        const HistoryRing<u16string>* ring_;
        uint32_t index_;
    };

    // Keeps a copy of event with its mark and without its borrowed pointers.
    void record_event(const IEvent& event);
    const IEvent* get_event(uint32_t index) const { return events_.at(index).get(); }
    // The n-th newest event that predicate accepts, or null.
    const IEvent* find_event(int n, EventPredicate predicate) const;
    ICommitItem* get_item(uint32_t index) const { return items_.at(index).get(); }
    // The n-th newest item of that type, or null.
    ICommitItem* find_item_of_type(int n, int type) const;
    uint32_t event_count() const { return events_.size(); }
    uint32_t item_count() const { return items_.size(); }
    uint32_t word_count() const { return words_.size(); }
    const u16string& get_word(uint32_t index) const { return words_.at(index); }

    // From the newest word, passing over it once when it is empty.
    WordIterator words_begin() const;
    // From the newest non-empty word.
    WordIterator words_begin_nonempty() const;
    WordIterator words_end() const { return WordIterator(&words_, words_.size()); }

    const u16string& get_userword_text() const { return userword_text_; }
    void clear_userword_text() { userword_text_.clear(); }
    void clear_items() { items_.clear(); }
    void clear_words() { words_.clear(); }

    void push_commit(const SharedCommitItem& item, ICharTraits* traits, bool userword_mode);

private:
    HistoryRing<std::shared_ptr<IEvent>> events_;
    HistoryRing<SharedCommitItem> items_;
    HistoryRing<u16string> words_;
    u16string userword_text_;
};
