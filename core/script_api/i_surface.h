// A keyboard surface and its soft keys as the core and the host see them; built from a surface
// script. Surfaces are shared through reference-counted blocks (core/text_conversions.h), so the
// last release deletes them.
#pragma once

#include <string>
#include <vector>

#include "core/text_conversions.h"
#include "core/u16string.h"

class ICharTraits;
class Environment;

class ISoftKeyScript {
public:
    // Title kinds; any other kind asks for the main title.
    enum TitleKind {
        kMainTitle = 1,
        kAltTitle = 2,
        kLeftTitle = 4,
        kRightTitle = 8,
        kShiftTitle = 16
    };

    virtual int get_title_flags() const = 0;
    virtual bool has_no_title() const = 0;
    virtual const u16string& get_title(int kind) const = 0;
    // Bit i: the key defines handler i of the key handler names.
    virtual int get_supported_operation() const = 0;
    // The key's id on its surface.
    virtual int get_key_id() const = 0;
    virtual ~ISoftKeyScript() = default;
};

// The part of a surface the host asks about keys.
class ISurfaceCore : public SharedObject {
public:
    // Null when id is negative or not below the key count.
    virtual ISoftKeyScript* get_key(int id) const = 0;
    virtual int get_default_key_id() const = 0;
    // -1 when no key has that name.
    virtual int get_key_id(const std::string& name) const = 0;
    virtual const std::string& get_surface_template() const = 0;
    virtual const u16string& get_display_name() const = 0;
    // The key count n; ids 0..n-1 are written only when capacity is at least n.
    virtual int get_all_key_id(int* buffer, int capacity) const = 0;
    // Bits 4 strokes by hand, 8 gesture traces, 16 handwriting; 1 and 2 slides.
    virtual int get_supported_operation() const = 0;
    virtual int get_extra_elements_count() const = 0;
    // An empty string when i is out of range.
    virtual const std::string& get_extra_element(int i) const = 0;
    virtual int get_surface_type() const = 0;
    virtual int get_surface_sub_type() const = 0;
    virtual int get_surface_layout() const = 0;
    virtual int get_supported_mode() const = 0;
};

class ISurface : public ISurfaceCore {
public:
    virtual const std::string& get_surface_id() const = 0;
    virtual const std::string& get_match_surface() const = 0;
    // Counted lists: element 0 is the count plus one, then the values, then 0.
    virtual const int* get_inline_strategy() const = 0;
    virtual const int* get_explicit_strategy() const = 0;
    // A count n, then n records {kind, source, position}.
    virtual const int* get_additional_candidate() const = 0;
    virtual int get_input_type_mask() const = 0;
    virtual void load_softkey_titles(ICharTraits* traits, bool upper) = 0;
    // True when the supported-operation mask changed.
    virtual bool update_supported_operation(Environment* environment) = 0;
    virtual bool is_default_nextword() const = 0;
    virtual bool is_resolve_mode() const = 0;
    virtual bool is_touch_correct() const = 0;
    virtual bool is_touch_to_save() const = 0;
    virtual bool is_dialect_recommend() const = 0;
    virtual bool is_shortcut_input() const = 0;
    virtual bool is_handwrite_mask() const = 0;
    virtual bool is_display_candidate_code() const = 0;
    virtual const std::vector<u16string>& get_const_symbols() const = 0;
    virtual const std::vector<u16string>& get_const_candidates() const = 0;
    virtual void load_const_candidates() = 0;
    virtual std::string get_statistic_alias() const = 0;
};
