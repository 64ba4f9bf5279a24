#include "core/filter_list.h"

#include <algorithm>

#include "core/environment.h"

int FilterItem::get_state() const {
    if (owner_ == nullptr || owner_->get_active_item() != this) return 0;
    Environment* environment = owner_->get_environment();
    if (environment != nullptr && environment->get_current_focus() == 1) return 3;
    return 1;
}

int FilterItem::get_list_kind() const {
    return owner_ != nullptr ? owner_->get_type() : 0;
}

FilterList::FilterList(const FilterList& other)
    : items_(other.items_),
      active_index_(other.active_index_),
      kind_(other.kind_),
      environment_(other.environment_) {
    adopt_items();
}

FilterList& FilterList::operator=(const FilterList& other) {
    if (this == &other) return *this;
    items_ = other.items_;
    active_index_ = other.active_index_;
    kind_ = other.kind_;
    environment_ = other.environment_;
    adopt_items();
    return *this;
}

// Copied items belong to the copy, so that their state reads this list's active index.
void FilterList::adopt_items() {
    for (FilterItem& item : items_) item.owner_ = this;
}

FilterItem* FilterList::get_item(int index) {
    if (static_cast<uint32_t>(index) >= items_.size()) return nullptr;
    return &items_[static_cast<size_t>(index)];
}

const FilterItem* FilterList::get_item(int index) const {
    if (static_cast<uint32_t>(index) >= items_.size()) return nullptr;
    return &items_[static_cast<size_t>(index)];
}

void FilterList::set_active_item(const IFilterItem* item) {
    active_index_ = -1;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (&items_[i] == item) {
            active_index_ = static_cast<int>(i);
            return;
        }
    }
}

int FilterList::reset_active(int mode) {
    if (mode == 0) {
        active_index_ = -1;
    } else if (mode == 1 && static_cast<uint32_t>(active_index_) >= items_.size()) {
        active_index_ = 0;
    }
    return 1;
}

void FilterList::clear() {
    items_.clear();
    active_index_ = -1;
}

void FilterList::add_unique(const u16string& text) {
    for (const FilterItem& item : items_) {
        if (item.text_ == text) return;
    }
    items_.emplace_back(text, this);
}

void FilterList::sort() {
    std::sort(items_.begin(), items_.end(), [](const FilterItem& a, const FilterItem& b) {
        if (a.text_.size() != b.text_.size()) return a.text_.size() > b.text_.size();
        return a.text_ < b.text_;
    });
}

bool FilterList::equals(const FilterList& other) const {
    if (kind_ != other.kind_ || items_.size() != other.items_.size() ||
        active_index_ != other.active_index_) {
        return false;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].text_ != other.items_[i].text_) return false;
    }
    return true;
}
