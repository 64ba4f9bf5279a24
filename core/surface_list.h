// The sibling panels of the shown panel's group, offered to the host as tabs: one item per
// selectable surface with its display text and its surface id as the code, and one active item.
#pragma once

#include <string>
#include <vector>

#include "core/u16string.h"

class SurfaceList;

class ISurfaceListItem {
public:
    virtual const u16string& get_text() const = 0;
    virtual bool is_active() const = 0;
    virtual ~ISurfaceListItem() = default;
};

class SurfaceListItem : public ISurfaceListItem {
public:
    SurfaceListItem(const u16string& text, const std::string& code, const SurfaceList* owner)
        : text_(text), code_(code), owner_(owner) {}

    const u16string& get_text() const override { return text_; }
    // False without an owner.
    bool is_active() const override;
    const std::string& get_code() const { return code_; }

private:
    u16string text_;
    std::string code_;
    const SurfaceList* owner_;
};

class ISurfaceList {
public:
    virtual int get_size() const = 0;
    // Null for an index below 0 or at or past the size.
    virtual const SurfaceListItem* get_item(int index) const = 0;
    // Null when the active index is not an item's.
    virtual const SurfaceListItem* get_active_item() const = 0;
    virtual ~ISurfaceList() = default;
};

class SurfaceList : public ISurfaceList {
public:
    SurfaceList() = default;
    // Items point at their list.
    SurfaceList(const SurfaceList&) = delete;
    SurfaceList& operator=(const SurfaceList&) = delete;

    int get_size() const override { return static_cast<int>(items_.size()); }
    const SurfaceListItem* get_item(int index) const override;
    const SurfaceListItem* get_active_item() const override { return get_item(active_index_); }

    void add(const u16string& text, const std::string& code);
    // The first item of that code becomes active; without one the active index is the size.
    void choose_by_code(const std::string& code);
    int get_active_index() const { return active_index_; }
    // The item's position, or -1 when it is not one of this list's items.
    int index_of(const ISurfaceListItem* item) const;

private:
    std::vector<SurfaceListItem> items_;
    int active_index_ = 0;
};
