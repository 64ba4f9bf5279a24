#include "core/surface_list.h"

bool SurfaceListItem::is_active() const {
    return owner_ != nullptr && owner_->get_active_item() == this;
}

const SurfaceListItem* SurfaceList::get_item(int index) const {
    if (index < 0 || index >= get_size()) return nullptr;
    return &items_[static_cast<size_t>(index)];
}

void SurfaceList::add(const u16string& text, const std::string& code) {
    items_.emplace_back(text, code, this);
}

void SurfaceList::choose_by_code(const std::string& code) {
    active_index_ = get_size();
    for (int i = 0; i < get_size(); ++i) {
        if (items_[static_cast<size_t>(i)].get_code() == code) {
            active_index_ = i;
            return;
        }
    }
}

int SurfaceList::index_of(const ISurfaceListItem* item) const {
    for (int i = 0; i < get_size(); ++i) {
        if (&items_[static_cast<size_t>(i)] == item) return i;
    }
    return -1;
}
