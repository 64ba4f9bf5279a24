// A list of candidate words with a default item and host-built pages, filled lazily from a word
// cursor fifteen items at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "core/candidate_item.h"
#include "core/u16string.h"

class Environment;
class IWordHolder;

class ICandidateList {
public:
    virtual int get_first_index() const = 0;
    virtual ICandidateItem* get_item(int index) = 0;
    virtual ICandidateItem* get_default_item() = 0;
    virtual bool is_visible() const = 0;
    virtual ~ICandidateList() = default;
};

class CandidateList : public ICandidateList {
public:
    enum Kind { kMain = 1, kShortcut = 2, kUserword = 3, kDialect = 4, kCloud = 5 };
    // Items are fetched from the cursor in blocks of this many.
    static constexpr uint32_t kFetchBlock = 15;
    // The answer of the page queries that have no page.
    static constexpr int kNoIndex = -1;

    CandidateList(Environment* environment, int kind);
    ~CandidateList() override;
    CandidateList(const CandidateList&) = delete;
    CandidateList& operator=(const CandidateList&) = delete;

    // 0 on page 0, else the entry before the page plus 1.
    int get_first_index() const override;
    // Fetches from the cursor first when index is not yet held; null when there is no such item.
    ICandidateItem* get_item(int index) override;
    ICandidateItem* get_default_item() override;
    bool is_visible() const override { return visible_ != 0; }

    // The item as the list's own type (same fetching as get_item).
    CandidateItem* get_candidate(int index);
    int get_item_count() const { return static_cast<int>(items_.size()); }
    const std::vector<CandidateItem*>& get_items() const { return items_; }
    int get_kind() const { return kind_; }
    Environment* get_environment() const { return environment_; }
    int index_of(const ICandidateItem* item) const;

    // The page table's entry for the current page; kNoIndex when the table has no such entry.
    int get_last_index() const;
    bool is_first_page() const;
    bool is_last_page();
    bool is_on_current_page(const ICandidateItem* item) const;

    void set_visible(uint8_t visible) { visible_ = visible; }
    int get_default_index() const { return default_index_; }
    void set_default_index(int index) { default_index_ = index; }
    int get_source_override() const { return source_override_; }
    void set_source_override(int source) { source_override_ = source; }
    uint32_t get_page() const { return page_; }
    void set_page(uint32_t page) { page_ = page; }
    // Entry k is the index of the last item of page k; built by the candidate processor.
    std::vector<int>& page_table() { return page_table_; }
    const std::vector<int>& page_table() const { return page_table_; }

    bool page_up();
    bool page_down();
    // Moves the page to the default index: 1 unchanged, 2 moved back, 3 moved forward.
    int sync_page();

    // Deletes items and filters and forgets the cursor; visibility stays.
    void clear();
    // Forgets the items without deleting them (callers clear first), takes the cursor pair and
    // adds a duplicate filter.
    void set_source(IWordHolder* cursor, IWordHolder* end);
    IWordHolder* get_source_cursor() const { return cursor_; }
    IWordHolder* get_source_end() const { return end_; }
    // Fetch up to the end of the fifteen-item block holding index.
    void fetch_items(uint32_t index);
    // Fetch until count items are held or the cursor ends.
    void fetch_until(uint32_t count);
    // The list owns the filter.
    void add_filter(ICandidateFilter* filter);
    size_t get_filter_count() const { return filters_.size(); }

    // Each adder answers the new item, or null when a filter refused it. Position is clamped to
    // the item count.
    CandidateItem* add_item(const u16string& text, int source, int position);
    CandidateItem* add_front_item(const u16string& text, int source, int position);
    CandidateItem* add_keyed_item(const u16string& input, const u16string& text, int position);
    CandidateItem* add_shortcut_entry(const u16string& input, const u16string& text, int position);
    CandidateItem* add_spelled_item(const u16string& text, const u16string& compact,
                                    const u16string& spaced, int position);
    CandidateItem* add_annotated_item(const u16string& text, const u16string& aux_text3, int source,
                                      int extra, int position);
    CandidateItem* add_learned_item(const u16string& text, const u16string& aux_text3, int extra,
                                    int position);
    CandidateItem* add_dialect_item(const u16string& text, const u16string& aux_text3, int extra,
                                    int position);

private:
    void fetch_to(uint32_t target);
    bool offer(CandidateItem* item);
    CandidateItem* insert_offered(CandidateItem* item, int position);
    void ensure_duplicate_filter();

    std::vector<CandidateItem*> items_;
    IWordHolder* cursor_ = nullptr;
    IWordHolder* end_ = nullptr;
    uint8_t visible_ = 0;
    std::vector<ICandidateFilter*> filters_;
    int default_index_ = -1;
    std::vector<int> page_table_;
    uint32_t page_ = 0;
    int source_override_ = 0;
    int kind_;
    Environment* environment_;
};
