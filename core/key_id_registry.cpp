#include "core/key_id_registry.h"

#include "interfaces/settings.h"
#include "core/environment.h"
#include "core/script_api/i_char_traits.h"

// Settings read here.
static constexpr int kSettingKeepSymbols = 7;
static constexpr int kSettingPreciseKeys = 9;
static constexpr int kPreciseKeysCategory = 7;
// Under this input policy a precise key is its character.
static constexpr int kPolicyPlainCharacters = 8;
// On popup surfaces keys are not expanded.
static constexpr int kPopupSurfaceType = 7;
static constexpr int kLastCharacterCode = 65534;

bool KeyLabel::operator<(const KeyLabel& other) const {
    if (combined != other.combined) return combined < other.combined;
    if (text1 != other.text1) return text1 < other.text1;
    if (text2 != other.text2) return text2 < other.text2;
    return text3 < other.text3;
}

KeyIdRegistry::KeyIdRegistry(Environment* environment) : environment_(environment) {
    // Entry 0 is the smart symbol's.
    labels_.emplace_back();
}

bool KeyIdRegistry::symbols_kept() const {
    return environment_ != nullptr && environment_->settings != nullptr &&
           environment_->settings->get_bool_setting(kSettingKeepSymbols);
}

u16string KeyIdRegistry::expand(const u16string& text) const {
    u16string result = text;
    if (environment_ == nullptr || environment_->surface_type_at_start == kPopupSurfaceType) {
        return result;
    }
    ICharTraits* traits = environment_->current_traits;
    if (traits == nullptr) return result;
    for (uint16_t unit : text) {
        const u16string* accents = traits->get_accent_letters(unit);
        if (accents == nullptr) continue;
        for (uint16_t accent : *accents) {
            if (result.find(accent) == u16string::npos) result.push_back(accent);
        }
    }
    return result;
}

int KeyIdRegistry::register_label(const KeyLabel& label) {
    if (label.combined.size() == 1) return label.combined[0];
    auto it = label_ids_.find(label);
    if (it != label_ids_.end()) return it->second;
    // Past the composite range an id would read as a host key code.
    if (labels_.size() > static_cast<size_t>(kLastCompositeId - kFirstCompositeId)) return -1;
    labels_.push_back(label);
    int id = 0x10000 + static_cast<int>(labels_.size());
    label_ids_.emplace(label, id);
    return id;
}

int KeyIdRegistry::register_multi(const u16string& letters, const u16string& symbol) {
    return register_label(
        KeyLabel(u16string(), expand(letters), symbols_kept() ? symbol : u16string()));
}

int KeyIdRegistry::register_precise(uint16_t code, const u16string& mistyping,
                                    const u16string& symbol) {
    const bool kept = symbols_kept();
    int id = code;
    if (environment_ == nullptr || environment_->input_policy != kPolicyPlainCharacters) {
        u16string letters = expand(u16string(1, code));
        u16string mistyped;
        int precise = 0;
        if (environment_ != nullptr && environment_->settings != nullptr) {
            precise = environment_->settings->get_int_setting(
                kSettingPreciseKeys, kPreciseKeysCategory,
                environment_->get_language_category(kPreciseKeysCategory));
        }
        if (precise != 1) mistyped = expand(mistyping);
        if (letters.size() + mistyped.size() == 1) {
            id = letters.empty() ? mistyped[0] : letters[0];
        } else {
            id = register_label(KeyLabel(letters, mistyped, kept ? symbol : u16string()));
        }
    }
    if (id >= 0 && id <= kLastCharacterCode && kept) symbols_[id] = symbol;
    return id;
}

int KeyIdRegistry::set_smart_symbol(const u16string& text, const u16string& second_text) {
    labels_[0] = KeyLabel(u16string(), u16string(), symbols_kept() ? text + second_text : text);
    return kSmartSymbolId;
}

const KeyLabel* KeyIdRegistry::find(int id) const {
    if (!is_composite_id(id)) return nullptr;
    size_t index = static_cast<size_t>(id - kFirstCompositeId);
    return index < labels_.size() ? &labels_[index] : nullptr;
}

const u16string& KeyIdRegistry::get_label(int id) const {
    const KeyLabel* label = find(id);
    if (label == nullptr) return empty_text_;
    if (!label->text1.empty()) return label->text1;
    if (!label->text2.empty()) return label->text2;
    return label->text3;
}

const u16string& KeyIdRegistry::get_text(int id) const {
    const KeyLabel* label = find(id);
    return label != nullptr ? label->text1 : empty_text_;
}

const u16string& KeyIdRegistry::get_alt_text(int id) const {
    const KeyLabel* label = find(id);
    return label != nullptr ? label->text2 : empty_text_;
}

const u16string& KeyIdRegistry::get_extra_text(int id) const {
    if (id >= 0 && id < 65535) {
        auto it = symbols_.find(id);
        return it != symbols_.end() ? it->second : empty_text_;
    }
    const KeyLabel* label = find(id);
    return label != nullptr ? label->text3 : empty_text_;
}
