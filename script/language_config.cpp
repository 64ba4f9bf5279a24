#include "script/language_config.h"

#include "lauxlib.h"
#include "lua.h"
#include "script/char_traits.h"
#include "core/script_api/i_surface.h"
#include "script/script_fields.h"
#include "script/script_sandbox.h"

static const ISurface* surface_of(const SharedBlock* handle) {
    return handle == nullptr ? nullptr : static_cast<const ISurface*>(handle->object);
}

// Stores handle in *slot with a reference of its own. The new reference is taken before the old
// one goes, so storing the handle already held cannot free it.
static void store_handle(SharedBlock** slot, SharedBlock* handle) {
    if (handle != nullptr) shared_retain(handle);
    if (*slot != nullptr) shared_release(slot);
    *slot = handle;
}

static int bit_mask(const std::vector<SurfaceEntry>& entries, int SurfaceEntry::*field) {
    int mask = 0;
    for (const SurfaceEntry& entry : entries) {
        int bit = entry.*field & 0xFF;
        if (bit < 32) mask |= static_cast<int>(1u << bit);
    }
    return mask;
}

LanguageConfig::LanguageConfig(const std::string& id) : id_(id) {}

LanguageConfig::~LanguageConfig() {
    if (state_ != nullptr) luaL_unref(state_, LUA_REGISTRYINDEX, table_ref_);
    delete char_traits_;
    if (surface_handle_ != nullptr) shared_release(&surface_handle_);
    if (previous_surface_handle_ != nullptr) shared_release(&previous_surface_handle_);
}

void LanguageConfig::set_table(lua_State* state, int ref) {
    if (state_ != nullptr) luaL_unref(state_, LUA_REGISTRYINDEX, table_ref_);
    state_ = state;
    table_ref_ = ref;
}

void LanguageConfig::set_char_traits(CharTraits* traits) {
    delete char_traits_;
    char_traits_ = traits;
}

const std::string& LanguageConfig::get_category_name(int i) const {
    static const std::string kNone;
    if (i < 0 || i >= kCategoryCount) return kNone;
    return category_names_[i];
}

int LanguageConfig::get_subtype_mask() const {
    return bit_mask(surface_entries_, &SurfaceEntry::surface_subtype);
}

int LanguageConfig::get_layout_mask() const {
    return bit_mask(surface_entries_, &SurfaceEntry::surface_layout);
}

void LanguageConfig::set_type_range(int type, size_t begin, size_t end) {
    if (type < 1 || type > kSurfaceTypeCount) return;
    size_t size = surface_entries_.size();
    if (end > size) end = size;
    if (begin > end) begin = end;
    type_ranges_[type - 1] = IndexRange{begin, end};
}

void LanguageConfig::get_surface_records(SurfaceRange* out_range, int k) const {
    const SurfaceEntry* base = surface_entries_.data();
    size_t size = surface_entries_.size();
    if (k == 0) {
        *out_range = SurfaceRange{base, base + size};
        return;
    }
    if (k < 1 || k > kSurfaceTypeCount) {
        *out_range = SurfaceRange{base, base};
        return;
    }
    // Ranges recorded before the list shrank are cut to it.
    IndexRange range = type_ranges_[k - 1];
    size_t end = range.end < size ? range.end : size;
    size_t begin = range.begin < end ? range.begin : end;
    *out_range = SurfaceRange{base + begin, base + end};
}

int LanguageConfig::set_surface_handle(int force, SharedBlock* handle) {
    if (surface_of(handle) == nullptr && force == 0) return 0;
    store_handle(&surface_handle_, handle);
    return 1;
}

int LanguageConfig::set_previous_surface_handle(const ISurface* surface, SharedBlock* handle,
                                                int force) {
    const ISurface* held = surface_of(handle);
    bool differs;
    if (held != nullptr) {
        differs = surface == nullptr || surface->get_surface_id() != held->get_surface_id() ||
                  surface->get_surface_template() != held->get_surface_template();
    } else {
        differs = surface != nullptr;
    }
    if (!differs && force == 0) return 0;
    store_handle(&previous_surface_handle_, handle);
    return 1;
}

std::string LanguageConfig::get_statistic_alias() const {
    std::string alias;
    if (state_ == nullptr) return alias;
    script_protect(state_, [this, &alias](lua_State* L) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, table_ref_);
        if (!lua_istable(L, -1)) return;
        lua_getfield(L, -1, "statistic_alias");
        if (lua_type(L, -1) == LUA_TSTRING) alias = script_to_string(L, -1);
    });
    return alias;
}

ICharTraits* LanguageConfig::get_traits() const { return char_traits_; }
