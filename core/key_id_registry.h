// Gives a soft key that stands for several letters one int id and turns ids back into letters. A
// key of exactly one character keeps that character's code; any other key gets a composite id
// from 0x10001 upwards, stable while the registry lives.
#pragma once

#include <map>
#include <vector>

#include "core/u16string.h"

class Environment;

struct KeyLabel {
    u16string text1;
    u16string text2;
    u16string text3;
    u16string combined;  // text1 + text2 + text3

    KeyLabel() = default;
    KeyLabel(const u16string& first, const u16string& second, const u16string& third)
        : text1(first), text2(second), text3(third), combined(first + second + third) {}

    bool operator<(const KeyLabel& other) const;
    bool operator==(const KeyLabel& other) const {
        return text1 == other.text1 && text2 == other.text2 && text3 == other.text3;
    }
};

class KeyIdRegistry {
public:
    static constexpr int kSmartSymbolId = 0x10001;
    static constexpr int kFirstCompositeId = 0x10001;
    static constexpr int kLastCompositeId = 0x10FFF;

    explicit KeyIdRegistry(Environment* environment);

    int register_label(const KeyLabel& label);
    int register_multi(const u16string& letters, const u16string& symbol);
    int register_precise(uint16_t code, const u16string& mistyping, const u16string& symbol);
    // Answers the smart symbol's id.
    int set_smart_symbol(const u16string& text, const u16string& second_text);

    // Each lookup answers the empty text for an id that no registration returned.
    const u16string& get_label(int id) const;
    const u16string& get_text(int id) const;
    const u16string& get_alt_text(int id) const;
    const u16string& get_extra_text(int id) const;

    // text followed by the accent letters of its units that it does not yet hold.
    u16string expand(const u16string& text) const;

    static bool is_composite_id(int id) {
        return id >= kFirstCompositeId && id <= kLastCompositeId;
    }

private:
    const KeyLabel* find(int id) const;
    bool symbols_kept() const;

    u16string empty_text_;
    Environment* environment_;
    std::map<KeyLabel, int> label_ids_;
    std::map<int, u16string> symbols_;
    std::vector<KeyLabel> labels_;
};
