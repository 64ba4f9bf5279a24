// One soft key of a script surface: its id, name, titles and the mask of its handlers.
#pragma once

#include <string>

#include "core/script_api/i_surface.h"

class ScriptSurface;

class SoftKeyScript : public ISoftKeyScript {
public:
    static constexpr int kTitleCount = 5;

    SoftKeyScript(int key_id, ScriptSurface* owner, const std::string& name)
        : key_id_(key_id), owner_(owner), name_(name) {}

    int get_title_flags() const override { return title_flags_; }
    bool has_no_title() const override { return title_flags_ == 0; }
    const u16string& get_title(int kind) const override { return titles_[title_index(kind)]; }
    int get_supported_operation() const override { return handler_mask_; }

    int get_key_id() const override { return key_id_; }
    const std::string& get_name() const { return name_; }
    ScriptSurface* get_owner() const { return owner_; }
    void set_handler_mask(int mask) { handler_mask_ = mask; }
    void set_title_flags(int flags) { title_flags_ = flags; }
    void set_title(int kind, const u16string& text) { titles_[title_index(kind)] = text; }

private:
    // Main 0, alternative 1, left 2, right 3, shift 4; any other kind the main title.
    static int title_index(int kind);

    int key_id_;
    int handler_mask_ = 0;
    ScriptSurface* owner_;
    int title_flags_ = 0;
    std::string name_;
    u16string titles_[kTitleCount];
};
