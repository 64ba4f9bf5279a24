// Short text lists shown beside the candidates, with one active item: key alternatives (kind 1),
// spellings of the input (2), mistyping corrections (3), handwriting results (4).
#pragma once

#include <vector>

#include "core/u16string.h"

class Environment;
class FilterList;

class IFilterItem {
public:
    virtual const u16string& get_text() const = 0;
    virtual int get_state() const = 0;
    virtual ~IFilterItem() = default;
};

class FilterItem : public IFilterItem {
public:
    FilterItem(const u16string& text, FilterList* owner) : text_(text), owner_(owner) {}

    const u16string& get_text() const override { return text_; }
    // 0 not active (or detached), 1 active, 3 active while the focus is on the filter list.
    int get_state() const override;
    // The owner's kind; 0 for a detached copy.
    int get_list_kind() const;
    FilterList* get_owner() const { return owner_; }

private:
    friend class FilterList;

    u16string text_;
    FilterList* owner_;
};

class IFilterList {
public:
    virtual int get_type() const = 0;
    virtual int get_size() const = 0;
    virtual FilterItem* get_item(int index) = 0;
    virtual FilterItem* get_active_item() = 0;
    virtual ~IFilterList() = default;
};

class FilterList : public IFilterList {
public:
    enum Kind { kKeyAlternatives = 1, kSpellings = 2, kCorrections = 3, kHandwriting = 4 };

    FilterList(int kind, Environment* environment) : kind_(kind), environment_(environment) {}
    FilterList(const FilterList& other);
    FilterList& operator=(const FilterList& other);

    int get_type() const override { return kind_; }
    int get_size() const override { return static_cast<int>(items_.size()); }
    // Null when index is not below the count (compared unsigned).
    FilterItem* get_item(int index) override;
    FilterItem* get_active_item() override { return get_item(active_index_); }
    const FilterItem* get_item(int index) const;

    Environment* get_environment() const { return environment_; }
    int get_active_index() const { return active_index_; }
    void set_active_index(int index) { active_index_ = index; }
    void clear_active() { active_index_ = -1; }
    // Active index = the item's position, -1 when it is not in this list.
    void set_active_item(const IFilterItem* item);
    // Mode 0 clears the active index; mode 1 selects item 0 unless a valid item is active.
    // Answers 1.
    int reset_active(int mode);
    void clear();
    // Appends unless an item with an equal text exists.
    void add_unique(const u16string& text);
    // Longer texts first; equal lengths by their first differing unit.
    void sort();
    bool equals(const FilterList& other) const;
    bool differs(const FilterList& other) const { return !equals(other); }

private:
    void adopt_items();

    std::vector<FilterItem> items_;
    int active_index_ = -1;
    int kind_;
    Environment* environment_;
};
