/*
 * Builds image plans and bopomofo spellings out of rime's text dictionaries. Lines are split into
 * fields, character readings are ordered by weight and cut into tokens, and words become token
 * paths with a priority on a log scale. The essay weights are loaded first because later steps
 * look them up, and character readings are settled before the words that have no spelling of their
 * own, since those are composed from first readings. The zhuyin side also runs syllables through
 * the schema's spelling rules before cutting them. Nothing is kept between calls, so each one
 * reads its files again.
 */
#include "support/chinese/rime_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <unordered_map>

namespace kvtest {

namespace {

const char* const kSystemDir = "/usr/share/rime-data";
const size_t kExtraCharacters = 591;
const double kMinPresetWeight = 100;  // the schema's min_phrase_weight
// Sixteen codes of four bits fill a uint64_t; a seventeenth would need a shift by 64, which is
// undefined.
const int kMaxStrokes = 16;

bool readable(const std::string& path) {
    std::ifstream in(path);
    return in.good();
}

// The entries after the "..." line of a rime dictionary, split at tabs.
std::vector<std::vector<std::string>> dict_entries(const std::string& path) {
    // A file that cannot be opened gives no lines and so an empty result, not an error.
    std::ifstream in(path);
    std::vector<std::vector<std::string>> out;
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (!body) {
            // The match is on the whole line, and the marker line itself is consumed here, so
            // entries start on the line after it.
            body = line == "...";
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        // An empty field between two tabs is kept, but a tab at the end of the line adds none.
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string f;
        while (std::getline(ss, f, '\t')) fields.push_back(f);
        // Callers read fields[1] without checking, so a line with a single field must not get
        // through.
        if (fields.size() >= 2) out.push_back(fields);
    }
    return out;
}

// The syllables of a code column; empty when a piece is not a plain syllable.
std::vector<std::string> syllables_of(const std::string& code) {
    // Splits at white space: "ni hao" gives two syllables and "he 20%" gives one. A digit or other
    // foreign character rejects the whole code, which then fails the callers' comparison with the
    // text length.
    std::vector<std::string> out;
    std::istringstream in(code);
    std::string s;
    while (in >> s) {
        if (s.find('%') != std::string::npos) break;  // a weight written into the code
        for (char c : s) {
            if (c < 'a' || c > 'z') return {};
        }
        out.push_back(s);
    }
    return out;
}

// The third column wins; otherwise the percentage is cut out of the code. In "he 20%" the sign is
// at 5 and the space at 2, so two characters from 3 give 20. With no space, start is npos and
// start + 1 wraps to 0, which takes the code from its beginning. An entry with no weight counts as
// 100.
double percent_of(const std::vector<std::string>& fields) {
    std::string w = fields.size() >= 3 ? fields[2] : "";
    size_t at = fields[1].find('%');
    if (w.empty() && at != std::string::npos) {
        size_t start = fields[1].find_last_of(' ', at);
        w = fields[1].substr(start + 1, at - start - 1);
    }
    if (w.empty()) return 100.0;
    return std::atof(w.c_str());
}

// Readings and strokes are keyed by a single char16_t, so each unit must be a whole character.
// Empty text is refused too, which lets callers use text[0].
bool bmp_only(const std::u16string& s) {
    for (char16_t c : s) {
        if (c >= 0xD800 && c <= 0xDFFF) return false;
    }
    return !s.empty();
}

bool is_cjk(char16_t c) {
    return c >= 0x4E00 && c <= 0x9FA5;
}

// Compresses weights into a byte: 0 gives 0, 99 gives 64, 999 gives 96, and from about 93 million
// on the result stays at 255. The fraction is dropped.
uint8_t priority_of(double weight) {
    double p = 32.0 * std::log10(weight + 1.0);
    return static_cast<uint8_t>(std::min(255.0, std::max(0.0, p)));
}

// A negative result tells the caller that the stroke string ends here.
int stroke_code(char c) {
    switch (c) {
        case 'h':
            return 3;
        case 's':
            return 5;
        case 'p':
            return 6;
        case 'n':
            return 9;
        case 'z':
            return 10;
        default:
            return -1;
    }
}

}  // namespace

// KV_RIME_DATA replaces the system folder with no fallback: if it is set and one file is missing
// there, the result is empty even when the system has the data.
std::string rime_data_dir() {
    const char* env = std::getenv("KV_RIME_DATA");
    std::string dir = env != nullptr ? env : kSystemDir;
    for (const char* f : {"luna_pinyin.dict.yaml", "essay.txt", "stroke.dict.yaml"}) {
        if (!readable(dir + "/" + f)) return "";
    }
    return dir;
}

ChineseImageSpec luna_pinyin_spec(const std::string& dir) {
    std::unordered_map<std::u16string, double> essay;
    {
        std::ifstream in(dir + "/essay.txt");
        std::string line;
        while (std::getline(in, line)) {
            size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            // A text listed twice keeps its last weight.
            essay[utf16(line.substr(0, tab))] = std::atof(line.c_str() + tab + 1);
        }
    }
    // Character readings by weight, and explicit spellings of words.
    std::map<char16_t, std::vector<std::pair<double, std::string>>> readings;
    std::unordered_map<std::u16string, std::vector<std::string>> word_codes;
    // The token set is derived from these syllables, so the dictionary's own are added to the
    // standard ones before pinyin_spec runs.
    std::vector<std::string> all_syllables = standard_pinyin_syllables();
    for (const auto& fields : dict_entries(dir + "/luna_pinyin.dict.yaml")) {
        std::u16string text = utf16(fields[0]);
        std::vector<std::string> syllables = syllables_of(fields[1]);
        // Syllable i belongs to character i from here on, so the counts must agree. A code that
        // syllables_of rejected is empty and fails here as well.
        if (!bmp_only(text) || syllables.size() != text.size()) continue;
        for (const std::string& s : syllables) all_syllables.push_back(s);
        if (text.size() == 1) {
            readings[text[0]].push_back({percent_of(fields), syllables[0]});
        } else if (word_codes.count(text) == 0) {
            // The first spelling in file order stands; later ones for the same word are ignored.
            word_codes[text] = syllables;
        }
    }
    ChineseImageSpec plan = pinyin_spec(all_syllables);
    // Beyond U+4E00..U+9FA5 the reading table holds the 591 most used characters.
    std::vector<std::pair<double, char16_t>> others;
    for (const auto& r : readings) {
        if (!is_cjk(r.first)) {
            auto it = essay.find(std::u16string(1, r.first));
            others.push_back({it == essay.end() ? 0.0 : it->second, r.first});
        }
    }
    // Ties go to the lower code point, so the cut at kExtraCharacters picks the same characters on
    // each run.
    std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::set<char16_t> kept;
    for (size_t i = 0; i < others.size() && i < kExtraCharacters; ++i)
        kept.insert(others[i].second);
    // The spelling of each character's first reading that cuts into tokens, used for words that
    // the dictionary does not spell.
    std::unordered_map<char16_t, std::string> top;
    for (auto& r : readings) {
        if (!is_cjk(r.first) && kept.count(r.first) == 0) continue;
        // Stable, so readings of equal weight, such as several with none given, stay in file
        // order.
        std::stable_sort(r.second.begin(), r.second.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        size_t limit = is_cjk(r.first) ? 3 : 2;
        // This creates the entry, and it never stays empty: the first candidate is either cut or
        // stored as text. The phrase loop below relies on the entry to tell which characters were
        // kept.
        std::vector<Reading>& out = plan.readings[r.first];
        for (const auto& candidate : r.second) {
            Reading cut;
            if (!cut_pinyin_syllable(plan.tokens, candidate.second, &cut)) {
                // A reading the tokens cannot spell is kept as text, first only.
                if (out.empty()) {
                    uint16_t index = static_cast<uint16_t>(plan.pronunciations.size());
                    plan.pronunciations.push_back(utf16(candidate.second));
                    // The pair 255, 255 marks a stored text, and the next pair is its index, low
                    // byte first: 300 becomes 44, 1. The loop stops there, so no token reading
                    // follows, and the character gets no entry in top.
                    out.push_back({255, 255});
                    out.push_back({static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)});
                    break;
                }
                continue;
            }
            // Different spellings may cut into the same token pair; a repeat would use up one of
            // the few places.
            bool repeated = false;
            for (const Reading& had : out) {
                repeated = repeated || (had.first == cut.first && had.second == cut.second);
            }
            if (repeated) continue;
            out.push_back(cut);
            if (top.count(r.first) == 0) top[r.first] = candidate.second;
            if (out.size() >= limit) break;
        }
    }
    // Skips a phrase whose spelling gives no path, so callers need not check that the tokens can
    // spell it.
    auto add_phrase = [&](const std::u16string& text, const std::vector<std::string>& code,
                          double weight) {
        std::string joined;
        for (const std::string& s : code) joined += s + " ";
        std::vector<uint8_t> path = pinyin_path(plan.tokens, joined);
        if (path.empty()) return;
        plan.phrases.push_back({text, path, priority_of(weight)});
    };
    // Single characters under each of their readings; words under their spelling.
    for (const auto& r : readings) {
        if (plan.readings.count(r.first) == 0) continue;
        std::u16string text(1, r.first);
        auto it = essay.find(text);
        double weight = it == essay.end() ? 0.0 : it->second;
        std::set<std::string> seen;
        for (const auto& reading : r.second) {
            // The readings were sorted above by falling weight, so of two equal spellings the
            // heavier one is used.
            if (!seen.insert(reading.second).second) continue;
            // The reading's percentage scales the character's weight: 1000 at 20 percent is 200,
            // which priority_of turns into 73.
            add_phrase(text, {reading.second}, weight * reading.first / 100.0);
        }
    }
    // essay is a hash map, so these words join plan.phrases in no defined order.
    for (const auto& w : essay) {
        const std::u16string& text = w.first;
        if (text.size() < 2 || text.size() > 8 || !bmp_only(text)) continue;
        auto coded = word_codes.find(text);
        std::vector<std::string> code;
        if (coded != word_codes.end()) {
            code = coded->second;
        } else {
            for (char16_t c : text) {
                auto t = top.find(c);
                // Stopping early leaves code shorter than text, and the size check after the loop
                // then drops the word.
                if (t == top.end()) break;
                code.push_back(t->second);
            }
            if (code.size() != text.size()) continue;
        }
        add_phrase(text, code, w.second);
    }
    for (const auto& fields : dict_entries(dir + "/stroke.dict.yaml")) {
        std::u16string text = utf16(fields[0]);
        // Only the first stroke entry of a character is used.
        if (text.size() != 1 || !bmp_only(text) || plan.strokes.count(text[0]) != 0) continue;
        uint64_t strokes = 0;
        int n = 0;
        for (char c : fields[1]) {
            int code = stroke_code(c);
            if (code < 0) break;
            // The first stroke sits in the lowest four bits: "hs" gives 3 | 5 << 4, or 0x53.
            // Strokes past the sixteenth are counted but not stored.
            if (n < kMaxStrokes) strokes |= static_cast<uint64_t>(code) << (4 * n);
            ++n;
        }
        // A character outside the main range gets strokes only if it also kept a reading.
        if (n > 0 && (is_cjk(text[0]) || plan.readings.count(text[0]) != 0)) {
            plan.strokes[text[0]] = strokes;
        }
    }
    return plan;
}

StrokeImagePlan rime_stroke_plan(const std::string& dir) {
    std::vector<std::pair<double, char16_t>> characters;
    std::unordered_map<std::u16string, double> weights;
    {
        std::ifstream in(dir + "/essay.txt");
        std::string line;
        while (std::getline(in, line)) {
            size_t tab = line.find('\t');
            if (tab == std::string::npos) continue;
            std::u16string text = utf16(line.substr(0, tab));
            const double weight = std::atof(line.c_str() + tab + 1);
            weights[text] = weight;
            // weights has already taken the entry, so words and lower characters can still be
            // looked up; only the character list is limited here. Starting at U+4E00 keeps the
            // list offsets from going negative.
            if (text.size() != 1 || !bmp_only(text) || text[0] < 0x4E00) continue;
            characters.push_back({weight, text[0]});
        }
    }
    std::stable_sort(characters.begin(), characters.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    StrokeImagePlan plan;
    for (const auto& c : characters) plan.list.push_back(stroke_list_entry(c.second));
    // Words by essay frequency; those the essay lacks last.
    std::vector<std::pair<double, std::u16string>> words;
    std::set<std::u16string> seen;
    for (const auto& fields : dict_entries(dir + "/luna_pinyin.dict.yaml")) {
        std::u16string text = utf16(fields[0]);
        if (text.size() < 2 || text.size() > 10 || !bmp_only(text)) continue;
        // A word with several readings has several dictionary entries, but a stroke phrase holds
        // no reading, so one is enough.
        if (!seen.insert(text).second) continue;
        auto it = weights.find(text);
        // -1 sorts below a listed weight of 0.
        words.push_back({it == weights.end() ? -1.0 : it->second, text});
    }
    std::stable_sort(words.begin(), words.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& w : words) plan.phrases.push_back(w.second);
    return plan;
}

namespace {

// One step of the schema's spelling algebra.
struct SpellingRule {
    // Chooses the pair in use: from and to when set, pattern and replacement otherwise.
    bool transliterate;
    std::regex pattern;
    std::string replacement;
    // The character at position i of from becomes the one at position i of to.
    std::u16string from, to;
};

// The comment_format rules of the bopomofo schema: xform/pattern/replacement/ and
// xlit|from|to|.
std::vector<SpellingRule> bopomofo_rules(const std::string& dir) {
    // Scans lines instead of parsing YAML: the list begins after the comment_format: line and ends
    // at the first line that is not a dash item, a blank line included.
    std::ifstream in(dir + "/bopomofo.schema.yaml");
    std::vector<SpellingRule> rules;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.find("comment_format:") != std::string::npos) {
            inside = true;
            continue;
        }
        if (!inside) continue;
        size_t dash = line.find("- ");
        if (dash == std::string::npos || line.compare(0, dash, std::string(dash, ' ')) != 0) break;
        std::string rule = line.substr(dash + 2);
        if (!rule.empty() && rule.front() == '\'') rule = rule.substr(1, rule.size() - 2);
        // The opening delimiter is read at index 5 for "xform", so a rule needs at least six
        // characters.
        if (rule.size() < 6) continue;
        bool xlit = rule.compare(0, 4, "xlit") == 0;
        // The character after the keyword is the delimiter, whatever it is. A part is stored only
        // when its closing delimiter is met, so "xform/a/b/" gives "a" and "b", while "xform/a/b"
        // gives one part and is skipped.
        const size_t opening = xlit ? 4 : 5;  // after "xlit" or "xform"
        char delimiter = rule[opening];
        std::vector<std::string> parts;
        std::string part;
        for (size_t i = opening + 1; i < rule.size(); ++i) {
            if (rule[i] == delimiter) {
                parts.push_back(part);
                part.clear();
            } else {
                part += rule[i];
            }
        }
        if (parts.size() < 2) continue;
        SpellingRule r;
        r.transliterate = xlit;
        if (xlit) {
            r.from = utf16(parts[0]);
            r.to = utf16(parts[1]);
        } else {
            // std::regex throws on a pattern it cannot parse, which would end the load.
            r.pattern = std::regex(parts[0]);
            r.replacement = parts[1];
        }
        rules.push_back(r);
    }
    return rules;
}

// Each rule works on the result of the one before, so the order in the schema matters. The regular
// expressions run on UTF-8 bytes, while transliteration needs whole characters and goes through
// UTF-16 and back.
std::u16string apply_rules(const std::vector<SpellingRule>& rules, const std::string& syllable) {
    std::string text = syllable;
    std::u16string out;
    for (const SpellingRule& r : rules) {
        if (!r.transliterate) {
            text = std::regex_replace(text, r.pattern, r.replacement);
            continue;
        }
        out.clear();
        for (char16_t c : utf16(text)) {
            size_t at = r.from.find(c);
            // A character that is not in from, or has no partner in to, stays as it is: with from
            // "ab" and to "X", "abc" becomes "Xbc".
            out += at == std::u16string::npos || at >= r.to.size() ? c : r.to[at];
        }
        text = utf8(out);
    }
    return utf16(text);
}

}  // namespace

// Requires the files of rime_data_dir too, since the zhuyin plan also takes its weights from
// essay.txt.
std::string rime_zhuyin_data_dir() {
    std::string dir = rime_data_dir();
    if (dir.empty()) return "";
    for (const char* f : {"terra_pinyin.dict.yaml", "bopomofo.schema.yaml"}) {
        if (!readable(dir + "/" + f)) return "";
    }
    return dir;
}

// Loads the rules on each call; the bulk users below load them once and call apply_rules
// themselves.
std::u16string bopomofo_of(const std::string& dir, const std::string& syllable) {
    return apply_rules(bopomofo_rules(dir), syllable);
}

namespace {

bool is_tone_mark(char16_t c) {
    return c == 0x02C9 || c == 0x02CA || c == 0x02C7 || c == 0x02CB || c == 0x02D9;
}

std::u16string marked(std::u16string spelling, bool first_tone_marked) {
    // The test looks at the last character only, so a spelling that already ends in a tone mark is
    // unchanged, and an empty one stays empty.
    if (first_tone_marked && !spelling.empty() && !is_tone_mark(spelling.back())) {
        spelling += u'\u02C9';
    }
    return spelling;
}

}  // namespace

ChineseImageSpec terra_zhuyin_spec(const std::string& dir, bool first_tone_marked) {
    ChineseImageSpec plan = zhuyin_spec();
    const std::vector<SpellingRule> rules = bopomofo_rules(dir);
    const std::map<std::u16string, int> numbers = zhuyin_token_numbers(plan.tokens);
    std::unordered_map<std::u16string, double> essay;
    {
        std::ifstream in(dir + "/essay.txt");
        std::string line;
        while (std::getline(in, line)) {
            size_t tab = line.find('\t');
            if (tab != std::string::npos) {
                essay[utf16(line.substr(0, tab))] = std::atof(line.c_str() + tab + 1);
            }
        }
    }
    // Caches spellings, because running all the rules over a syllable is slow and syllables recur
    // across entries. A std::map keeps its elements in place when it grows, so the references
    // spell returns stay valid.
    std::map<std::string, std::u16string> spelled;
    auto spell = [&](const std::string& syllable) -> const std::u16string& {
        auto it = spelled.find(syllable);
        if (it == spelled.end()) {
            it = spelled.emplace(syllable, marked(apply_rules(rules, syllable), first_tone_marked))
                     .first;
        }
        return it->second;
    };
    std::map<char16_t, std::vector<std::pair<double, std::u16string>>> readings;
    std::vector<std::pair<std::u16string, std::vector<std::u16string>>> words;
    std::set<std::u16string> syllables;
    for (const auto& fields : dict_entries(dir + "/terra_pinyin.dict.yaml")) {
        std::u16string text = utf16(fields[0]);
        std::istringstream in(fields[1]);
        std::vector<std::u16string> code;
        std::string s;
        while (in >> s) code.push_back(spell(s));
        if (!bmp_only(text) || code.size() != text.size()) continue;
        // Only entries that passed the length check contribute syllables, and the set removes
        // repeats.
        for (const auto& c : code) syllables.insert(c);
        if (text.size() == 1) {
            readings[text[0]].push_back({percent_of(fields), code[0]});
        } else {
            words.push_back({text, code});
        }
    }
    for (const auto& s : syllables) {
        plan.syllables.push_back({s, static_cast<uint8_t>(s.size()), 0});
    }
    // The record at index 0 keeps its place; the others are ordered by spelling.
    std::sort(plan.syllables.begin() + 1, plan.syllables.end(),
              [](const SyllableRecordSpec& a, const SyllableRecordSpec& b) {
                  return a.spelling < b.spelling;
              });
    // A reading adds one byte when its second token is 0 and two otherwise: {5, 0} and {7, 30}
    // give 5, 7, 30. On failure path may already hold the earlier syllables, so callers must
    // discard it.
    auto path_of = [&](const std::vector<std::u16string>& code, std::vector<uint8_t>* path) {
        for (const auto& c : code) {
            Reading r;
            if (!cut_zhuyin_syllable(numbers, c, &r)) return false;
            path->push_back(r.first);
            if (r.second != 0) path->push_back(r.second);
        }
        return true;
    };
    size_t extra = 0;
    for (auto& r : readings) {
        bool cjk = is_cjk(r.first);
        // readings is an ordered map, so the places for extra characters are given out by rising
        // code point.
        if (!cjk && extra >= kExtraCharacters) continue;
        std::stable_sort(r.second.begin(), r.second.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<Reading> kept;
        for (const auto& candidate : r.second) {
            Reading cut;
            if (!cut_zhuyin_syllable(numbers, candidate.second, &cut)) {
                // As in the pinyin plan, a text reading is stored only when it comes first, and it
                // ends the list. It adds no phrase.
                if (kept.empty()) {
                    uint16_t index = static_cast<uint16_t>(plan.pronunciations.size());
                    plan.pronunciations.push_back(candidate.second);
                    kept = {{255, 255},
                            {static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8)}};
                    break;
                }
                continue;
            }
            kept.push_back(cut);
            std::u16string text(1, r.first);
            auto w = essay.find(text);
            std::vector<uint8_t> path;
            // The result can be ignored because the same spelling was cut successfully just above.
            path_of({candidate.second}, &path);
            plan.phrases.push_back(
                {text, path,
                 priority_of((w == essay.end() ? 0.0 : w->second) * candidate.first / 100.0)});
            if (kept.size() >= (cjk ? 3u : 2u)) break;
        }
        if (kept.empty()) continue;
        if (!cjk) ++extra;
        plan.readings[r.first] = kept;
    }
    std::set<std::u16string> listed;
    for (const auto& w : words) {
        std::vector<uint8_t> path;
        // A word dropped here is not put in listed, so the essay loop below may still add it under
        // its characters' first readings.
        if (!path_of(w.second, &path)) continue;
        auto e = essay.find(w.first);
        plan.phrases.push_back({w.first, path, priority_of(e == essay.end() ? 0.0 : e->second)});
        listed.insert(w.first);
    }
    // The schema takes the essay's words as its preset vocabulary (the dictionary lists only
    // the words whose readings differ from their characters'): each character's first reading.
    for (const auto& [text, weight] : essay) {
        if (text.size() < 2 || weight < kMinPresetWeight || !bmp_only(text) ||
            listed.count(text) != 0) {
            continue;
        }
        std::vector<uint8_t> path;
        for (char16_t c : text) {
            auto r = plan.readings.find(c);
            // A first reading of 255 marks a stored text, whose bytes are not tokens. One such
            // character empties the path, and the check after the loop then drops the word.
            if (r == plan.readings.end() || r->second.empty() || r->second[0].first == 255) {
                path.clear();
                break;
            }
            path.push_back(r->second[0].first);
            if (r->second[0].second != 0) path.push_back(r->second[0].second);
        }
        if (!path.empty()) plan.phrases.push_back({text, path, priority_of(weight)});
    }
    return plan;
}

TerraReadings::TerraReadings(const std::string& dir, bool first_tone_marked) {
    const std::vector<SpellingRule> rules = bopomofo_rules(dir);
    for (const auto& fields : dict_entries(dir + "/terra_pinyin.dict.yaml")) {
        const std::u16string text = utf16(fields[0]);
        if (text.size() != 1) continue;
        // Keeps the letters and drops the tone digit, so "zhong1" is matched as "zhong" while the
        // bopomofo beside it is spelled from the toned form.
        std::string toneless;
        for (char c : fields[1]) {
            if (c >= 'a' && c <= 'z') toneless += c;
        }
        readings_[text[0]].push_back(
            {toneless, marked(apply_rules(rules, fields[1]), first_tone_marked)});
    }
}

// Walks word and pinyin together. For a word read "ni" and "hao", "nihao" moves at from 0 to 2 to
// 5. A chosen reading is never reconsidered when a later character fails.
std::u16string TerraReadings::keys(const std::u16string& word, const std::string& pinyin) const {
    std::u16string out;
    size_t at = 0;
    for (char16_t c : word) {
        auto it = readings_.find(c);
        if (it == readings_.end()) return u"";
        const std::u16string* found = nullptr;
        for (const auto& [toneless, bopomofo] : it->second) {
            // An empty toneless form would match anywhere without moving on, so it is passed over.
            // When at has reached the end, a non-empty one compares unequal.
            if (!toneless.empty() && pinyin.compare(at, toneless.size(), toneless) == 0) {
                found = &bopomofo;
                at += toneless.size();
                break;
            }
        }
        if (found == nullptr) return u"";
        out += *found;
    }
    // Letters left over mean that the pinyin does not belong to the word.
    return at == pinyin.size() ? out : u"";
}

}  // namespace kvtest
