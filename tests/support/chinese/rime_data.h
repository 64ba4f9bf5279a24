// Pinyin and zhuyin images from the system's rime data (rime-data-luna-pinyin weighted by
// rime-essay, rime-data-terra-pinyin spelled in bopomofo by rime-data-bopomofo's rules,
// rime-data-stroke), and stroke images over
// them, built at test time. Tests skip when the data is not installed.
#pragma once

#include <map>
#include <string>

#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/stroke_image_builder.h"

namespace kvtest {

// The rime data folder ($KV_RIME_DATA or the system's), empty when the files are missing.
std::string rime_data_dir();
std::string rime_zhuyin_data_dir();

// Luna pinyin with essay weights: top three readings per character (591 characters beyond
// U+4E00..U+9FA5), readings that cut into no tokens as stored texts, strokes for S3 and S1.
ChineseImageSpec luna_pinyin_spec(const std::string& dir);

// A stroke image: the characters from U+4E00 on and the luna pinyin words of 2 to 10
// characters, both in essay frequency order.
StrokeImagePlan rime_stroke_plan(const std::string& dir);

// Terra pinyin spelled in bopomofo by the rules of the bopomofo schema: toned readings as
// initial and final tokens, the toned syllables as syllable records.
// With first_tone_marked, a first-tone syllable carries U+02C9 (the schema writes none), as
// keys typed with all five marks spell it.
ChineseImageSpec terra_zhuyin_spec(const std::string& dir, bool first_tone_marked = false);
// The terra pinyin readings of single characters, to type words in bopomofo.
class TerraReadings {
public:
    TerraReadings(const std::string& dir, bool first_tone_marked);
    // The bopomofo keys (tone marks included) of a word given in toneless pinyin ("nihao"):
    // each character takes its first reading that spells the next letters; empty when none does.
    std::u16string keys(const std::u16string& word, const std::string& pinyin) const;

private:
    std::map<char16_t, std::vector<std::pair<std::string, std::u16string>>> readings_;
};
// A terra pinyin syllable ("zhong1") spelled by those rules; empty when the rules are missing.
std::u16string bopomofo_of(const std::string& dir, const std::string& syllable);

}  // namespace kvtest
