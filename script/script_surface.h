// A surface (keyboard) read from its script's table, which it keeps in the interpreter's registry
// so that handlers, titles and a few keys can be read again later.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/script_api/i_surface.h"

struct lua_State;
class SoftKeyScript;
class LuaConfigLoader;

class ScriptSurface : public ISurface {
public:
    // Bit positions of the gesture handler mask, in the order of the gesture handler names.
    enum GestureBit {
        kSlipLeft = 1,
        kSlipRight = 2,
        kSlipStroke = 4,
        kCurve = 8,
        kHandwrite = 16,
        kSlipUp = 32,
        kSlipDown = 64
    };

    // Takes over table_ref, a registry reference in state.
    ScriptSurface(lua_State* state, int table_ref);
    ~ScriptSurface() override;
    ScriptSurface(const ScriptSurface&) = delete;
    ScriptSurface& operator=(const ScriptSurface&) = delete;

    ISoftKeyScript* get_key(int id) const override;
    int get_default_key_id() const override { return default_key_id_; }
    int get_key_id(const std::string& name) const override;
    const std::string& get_surface_template() const override { return template_; }
    const u16string& get_display_name() const override { return display_name_; }
    int get_all_key_id(int* buffer, int capacity) const override;
    int get_supported_operation() const override { return supported_operation_; }
    int get_extra_elements_count() const override {
        return static_cast<int>(extra_elements_.size());
    }
    const std::string& get_extra_element(int i) const override;
    int get_surface_type() const override { return surface_type_; }
    int get_surface_sub_type() const override { return surface_subtype_; }
    int get_surface_layout() const override { return surface_layout_; }
    int get_supported_mode() const override { return support_mode_; }

    const std::string& get_surface_id() const override { return surface_id_; }
    const std::string& get_match_surface() const override { return match_surface_; }
    const int* get_inline_strategy() const override { return inline_strategy_; }
    const int* get_explicit_strategy() const override { return explicit_strategy_; }
    const int* get_additional_candidate() const override { return additional_candidate_; }
    int get_input_type_mask() const override { return input_type_mask_; }
    void load_softkey_titles(ICharTraits* traits, bool upper) override;
    bool update_supported_operation(Environment* environment) override;
    bool is_default_nextword() const override { return flags_[kDefaultNextword]; }
    bool is_resolve_mode() const override { return flags_[kResolveMode]; }
    bool is_touch_correct() const override { return flags_[kTouchCorrect]; }
    bool is_touch_to_save() const override { return flags_[kTouchToSave]; }
    bool is_dialect_recommend() const override { return flags_[kDialectRecommend]; }
    bool is_shortcut_input() const override { return flags_[kShortcutInput]; }
    bool is_handwrite_mask() const override { return flags_[kHandwriteMask]; }
    bool is_display_candidate_code() const override { return flags_[kDisplayCandidateCode]; }
    const std::vector<u16string>& get_const_symbols() const override { return const_symbols_; }
    const std::vector<u16string>& get_const_candidates() const override {
        return const_candidates_;
    }
    void load_const_candidates() override;
    std::string get_statistic_alias() const override;

    int get_key_count() const { return static_cast<int>(keys_.size()); }
    int get_table_ref() const { return table_ref_; }
    lua_State* get_state() const { return state_; }
    int get_gesture_handler_mask() const { return gesture_handler_mask_; }
    void set_gesture_handler_mask(int mask) { gesture_handler_mask_ = mask; }
    void set_default_key_id(int id) { default_key_id_ = id; }

private:
    friend class LuaConfigLoader;

    enum Flag {
        kDefaultNextword,
        kResolveMode,
        kTouchCorrect,
        kTouchToSave,
        kDialectRecommend,
        kShortcutInput,
        kHandwriteMask,
        kDisplayCandidateCode,
        kFlagCount
    };

    // Names the keys of the table at the top of the stack, renames number keys and creates the
    // SoftKeyScripts.
    void read_softkeys();

    lua_State* state_;
    int table_ref_;
    std::vector<SoftKeyScript*> keys_;
    int default_key_id_ = -1;
    std::map<std::string, int> key_ids_;
    int* additional_candidate_ = nullptr;
    int* inline_strategy_ = nullptr;
    int* explicit_strategy_ = nullptr;
    std::vector<std::string> extra_elements_;
    u16string display_name_;
    std::string match_surface_;
    std::string template_;
    std::string surface_id_;
    int surface_type_ = 0;
    int surface_subtype_ = 0;
    int surface_layout_ = 0;
    int input_type_mask_ = 0;
    int gesture_handler_mask_ = 0;
    int supported_operation_ = 0;
    int support_mode_ = 0;
    bool flags_[kFlagCount] = {false, false, true, false, false, false, false, false};
    std::vector<u16string> const_symbols_;
    std::vector<u16string> const_candidates_;
};
