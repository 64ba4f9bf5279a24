/*
 * Presents one surface table, held through a registry reference, as C++ keys, titles, candidates
 * and a mask of gestures. read_softkeys comes first: it gives each key its name and id, and the
 * title loader walks those names. It works on the table its caller has pushed and may raise, while
 * the later loaders fetch the table by reference inside their own protected runs. The gesture
 * choice at the end reads no script; it combines handler masks with the environment's state and
 * settings.
 */
#include "script/script_surface.h"

#include "interfaces/external_engine.h"
#include "interfaces/settings.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/editor_context.h"
#include "core/environment.h"
#include "core/pending_input.h"
#include "core/text_conversions.h"
#include "lauxlib.h"
#include "lua.h"
#include "script/handler_names.h"
#include "core/script_api/i_char_traits.h"
#include "script/language_config.h"
#include "script/script_fields.h"
#include "script/script_sandbox.h"
#include "script/soft_key_script.h"

static const char kAutoKeyPrefix[] = "sk_auto_";
// The position sets the kind bit: main_title is 1, alt_title 2, left_title 4, right_title 8 and
// shift_title 16. Reordering the names changes the bits.
static const char* const kTitleKeys[SoftKeyScript::kTitleCount] = {
    "main_title", "alt_title", "left_title", "right_title", "shift_title"};

static std::string auto_key_name(lua_Number n) {
    char digits[16];
    int count = uint_to_decimal(static_cast<uint32_t>(n), digits);
    return std::string(kAutoKeyPrefix) + std::string(digits, count);
}

ScriptSurface::ScriptSurface(lua_State* state, int table_ref)
    : state_(state), table_ref_(table_ref) {}

// The reference is given back to the interpreter, so the state must still be open here.
ScriptSurface::~ScriptSurface() {
    luaL_unref(state_, LUA_REGISTRYINDEX, table_ref_);
    delete[] additional_candidate_;
    delete[] inline_strategy_;
    delete[] explicit_strategy_;
    for (SoftKeyScript* key : keys_) delete key;
}

// Null also for a valid id whose entry in softkeys was not a table.
ISoftKeyScript* ScriptSurface::get_key(int id) const {
    if (id < 0 || id >= get_key_count()) return nullptr;
    return keys_[id];
}

int ScriptSurface::get_key_id(const std::string& name) const {
    auto it = key_ids_.find(name);
    return it == key_ids_.end() ? -1 : it->second;
}

// The buffer is filled only when all ids fit, but the count is returned either way: with 3 keys, a
// capacity of 2 writes nothing and answers 3.
int ScriptSurface::get_all_key_id(int* buffer, int capacity) const {
    int count = get_key_count();
    if (capacity >= count) {
        for (int i = 0; i < count; ++i) buffer[i] = i;
    }
    return count;
}

const std::string& ScriptSurface::get_extra_element(int i) const {
    static const std::string kNone;
    if (i < 0 || i >= get_extra_elements_count()) return kNone;
    return extra_elements_[i];
}

// Expects the surface's table at the top of the stack. It works in passes, naming the keys, moving
// number keys and then building the objects, because Lua forbids adding fields to a table while
// lua_next walks it.
void ScriptSurface::read_softkeys() {
    lua_State* L = state_;
    lua_getfield(L, -1, "softkeys");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // Ids in traversal order. A name met twice keeps its first id, so ids stay dense.
    int next_id = 0;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        std::string name;
        bool named = true;
        if (lua_type(L, -2) == LUA_TSTRING) {
            name = script_to_string(L, -2);
        } else if (lua_type(L, -2) == LUA_TNUMBER) {
            name = auto_key_name(lua_tonumber(L, -2));
        } else {
            named = false;
        }
        // emplace refuses a known name and next_id then stays, so 1 and "sk_auto_1" in one table
        // share an id.
        if (named && key_ids_.emplace(name, next_id).second) ++next_id;
        lua_pop(L, 1);
    }
    // Number keys move under their names. They are collected first: a __newindex that adds a
    // number key at each move would keep a walk that restarts after each move going for ever.
    std::vector<lua_Number> numbers;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (lua_type(L, -2) == LUA_TNUMBER) numbers.push_back(lua_tonumber(L, -2));
        lua_pop(L, 1);
    }
    for (lua_Number n : numbers) {
        // The value is read and stored under its name before the number key is set to nil; the
        // other order would lose it. The value at 3 ends up at "sk_auto_3".
        lua_pushnumber(L, n);
        lua_gettable(L, -2);
        lua_setfield(L, -2, auto_key_name(n).c_str());
        lua_pushnumber(L, n);
        lua_pushnil(L);
        lua_settable(L, -3);
    }
    // Every id gets a slot before any key is built, so the destructor can free the keys made
    // before an error. Entries that are not tables stay null.
    keys_.assign(key_ids_.size(), nullptr);
    for (const auto& entry : key_ids_) {
        lua_getfield(L, -1, entry.first.c_str());
        if (lua_istable(L, -1)) {
            // Owned by the surface at once: a handler lookup below may raise.
            auto* key = new SoftKeyScript(entry.second, this, entry.first);
            keys_[entry.second] = key;
            int mask = 0;
            for (int i = 0; i < kKeyHandlerCount; ++i) {
                lua_getfield(L, -1, kKeyHandlerNames[i]);
                // Bit i stands for handler name i: functions under names 0 and 2 give a mask of 5.
                // A callable table does not count.
                if (lua_isfunction(L, -1)) mask |= 1 << i;
                lua_pop(L, 1);
            }
            key->set_handler_mask(mask);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// An error partway is logged and ends the walk: keys already visited keep their new titles, the
// others their old ones. The early return may leave values on the stack, since the protected run
// discards it.
void ScriptSurface::load_softkey_titles(ICharTraits* traits, bool upper) {
    script_protect(state_, [this, traits, upper](lua_State* L) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, table_ref_);
        if (lua_istable(L, -1)) lua_getfield(L, -1, "softkeys");
        if (!lua_istable(L, -1)) return;
        for (const auto& entry : key_ids_) {
            SoftKeyScript* key = keys_[entry.second];
            lua_getfield(L, -1, entry.first.c_str());
            if (key != nullptr && lua_istable(L, -1)) {
                bool case_sensitive = script_read_bool(L, "case_sensitive", true);
                int flags = 0;
                for (int i = 0; i < SoftKeyScript::kTitleCount; ++i) {
                    std::string bytes;
                    // A missing title leaves its bit clear and the key's stored title untouched.
                    // With only main_title and shift_title present, flags is 17.
                    if (!script_read_string(L, kTitleKeys[i], &bytes)) continue;
                    int kind = 1 << i;
                    flags |= kind;
                    u16string title = utf8_to_u16string(bytes.c_str());
                    if (upper && case_sensitive && traits != nullptr) {
                        title = traits->to_upper_case_string(title);
                    }
                    key->set_title(kind, title);
                }
                key->set_title_flags(flags);
            }
            lua_pop(L, 1);
        }
    });
}

void ScriptSurface::load_const_candidates() {
    // Cleared outside the protected run, so an error cannot leave the previous candidates in
    // place.
    const_candidates_.clear();
    script_protect(state_, [this](lua_State* L) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, table_ref_);
        if (lua_istable(L, -1)) {
            script_read_u16string_list(L, "const_candidates", &const_candidates_);
        }
    });
}

// Empty when the field is missing or reading it raises.
std::string ScriptSurface::get_statistic_alias() const {
    std::string alias;
    script_protect(state_, [this, &alias](lua_State* L) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, table_ref_);
        if (lua_istable(L, -1)) script_read_string(L, "statistic_alias", &alias);
    });
    return alias;
}

// Part kinds of the pending input.
static constexpr uint32_t kComposingOrSelected = 0x1800;
// The bits of kComposingOrSelected plus 0x0400.
static constexpr uint32_t kTraceComposingOrSelected = 0x1C00;
// The input mode in which stroke slides count.
static constexpr int kStrokeInputMode = 4;
static constexpr int kStrokeSurfaceType = 3;
// The editor input type in which gesture traces are not offered.
static constexpr int kNoTraceInputType = 32;
// Bool settings read here.
static constexpr int kSettingStrokeSlides = 8;
static constexpr int kSettingSlides = 5;
static constexpr int kSettingCurve = 31;
static constexpr int kCurveCategory = 5;

// Only the first dictionary decides; the state of the others is not looked at.
static bool main_dictionary_ready(const Environment* environment) {
    if (environment == nullptr || environment->dictionary_count <= 0 ||
        environment->dictionaries == nullptr || environment->dictionaries[0] == nullptr) {
        return false;
    }
    return environment->dictionaries[0]->is_curve_ready();
}

// Recomputes the gestures on offer and answers whether they changed. Handwriting is tried first,
// then curves, then the remaining gestures. The environment must not be null, though most of what
// it points to may be.
bool ScriptSurface::update_supported_operation(Environment* environment) {
    const int before = supported_operation_;
    const int g = gesture_handler_mask_;
    // Every surface is a ScriptSurface.
    auto* current = static_cast<const ScriptSurface*>(environment->current_surface);
    const PendingInput* pending = environment->pending_input;
    keyvane::ISettings* settings = environment->settings;
    auto setting_on = [settings](int id) {
        return settings != nullptr && settings->get_bool_setting(id);
    };
    auto pending_has = [pending](uint32_t kinds) {
        return pending != nullptr && pending->has_part(kinds);
    };
    // The handler bit comes from the current surface but the type from this one, and the two may
    // differ.
    const bool stroke = current != nullptr && (current->gesture_handler_mask_ & kSlipStroke) != 0 &&
                        pending_has(kComposingOrSelected) &&
                        environment->input_mode == kStrokeInputMode &&
                        (surface_type_ == kStrokeSurfaceType || setting_on(kSettingStrokeSlides));
    ILanguageConfig* language = environment->get_current_language();

    if (language != nullptr && (g & kHandwrite) != 0) {
        keyvane::IExternalEngine* engine =
            environment->find_external_engine(language->get_handwrite_files().engine_type);
        // A current surface that is a handwrite mask also needs the environment's handwrite_mask.
        // If this fails, the choice goes on below without handwriting.
        if (engine != nullptr && engine->is_ready() &&
            (current == nullptr || !current->is_handwrite_mask() || environment->handwrite_mask)) {
            supported_operation_ = kHandwrite;
            return supported_operation_ != before;
        }
    }

    const bool curve_on = settings != nullptr && language != nullptr &&
                          settings->get_bool_setting(kSettingCurve, kCurveCategory,
                                                     language->get_category_name(kCurveCategory));
    if ((g & kCurve) != 0 && curve_on && main_dictionary_ready(environment)) {
        if (stroke) {
            supported_operation_ = kSlipStroke;
        } else if (environment->editor_context != nullptr &&
                   environment->editor_context->get_input_type() != kNoTraceInputType) {
            supported_operation_ = kCurve;
        }
        // Slides are added only when no part of the three kinds is pending, and only those this
        // surface has handlers for.
        if (!pending_has(kTraceComposingOrSelected) && setting_on(kSettingSlides)) {
            supported_operation_ |= g & (kSlipLeft | kSlipRight);
        }
        return supported_operation_ != before;
    }

    // Both were ruled out above, so their handlers must not show through.
    int mask = g & ~(kCurve | kHandwrite);
    if (stroke) {
        // Stroke slides stand alone, replacing the surface's other gestures.
        mask = kSlipStroke;
    } else {
        mask &= ~kSlipStroke;
        // Pending text blocks left and right slides only while the keyboard surface is current.
        // With handlers for kCurve, kSlipLeft and kSlipStroke, curves off, slides on and nothing
        // pending, kSlipLeft alone remains.
        if (!setting_on(kSettingSlides) ||
            (pending_has(kComposingOrSelected) && environment->keyboard_surface == current)) {
            mask &= ~(kSlipLeft | kSlipRight);
        }
    }
    supported_operation_ = mask;
    return supported_operation_ != before;
}
