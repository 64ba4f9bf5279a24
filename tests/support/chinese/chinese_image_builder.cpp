/*
 * Turns plain spec structs into the byte images of Chinese phrase dictionaries and opens such
 * images for tests. build_chinese_image files the phrases in a tree keyed by reading tokens, trims
 * it, gives each node its position, writes it, and then appends the character, syllable and
 * automaton tables, with section lengths placed after the data. The pinyin and zhuyin helpers
 * supply what goes in: token tables whose indexes are the token numbers, syllable records, and the
 * label paths under which phrases are filed. build_bigram_image lays out a second kind of image
 * with the same byte writers. OpenedChineseImage takes finished bytes, runs them through the store
 * and section loader, and releases everything in its destructor.
 */
#include "support/chinese/chinese_image_builder.h"

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/image_store.h"
#include "support/dictionary/image_fixture.h"

namespace kvtest {

namespace {

// The cast keeps only the low eight bits, and the wider writers rely on that: they pass the whole
// value, then shifted copies. Everything therefore comes out low byte first, so put32 of
// 0x01020304 gives 04 03 02 01.
void put8(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
}
void put16(std::vector<uint8_t>& out, uint32_t v) {
    put8(out, v);
    put8(out, v >> 8);
}
void put24(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v);
    put8(out, v >> 16);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v);
    put16(out, v >> 16);
}
// Writes a field of fixed width. Shorter text is filled up with zero units and longer text is cut
// without notice; text that fills the field exactly gets no terminating zero.
void put_units(std::vector<uint8_t>& out, const std::u16string& s, size_t units) {
    for (size_t i = 0; i < units; ++i) put16(out, i < s.size() ? s[i] : 0);
}
void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& section) {
    out.insert(out.end(), section.begin(), section.end());
}
// A section followed by its length.
void append_section(std::vector<uint8_t>& out, const std::vector<uint8_t>& section) {
    // With the length behind the data, sections can be found by walking back from the end of the
    // image. An empty section still takes four bytes, a zero length.
    append(out, section);
    put32(out, static_cast<uint32_t>(section.size()));
}

// The map keeps labels in ascending order, and place and write_node both depend on walking the
// children in that same order. The phrase pointers are borrowed from the spec, which must outlive
// the tree. The size covers the node together with all its descendants, not just its own record.
struct GraphNode {
    std::map<uint8_t, std::unique_ptr<GraphNode>> children;
    std::vector<const PhraseSpec*> phrases;
    uint32_t position = 0;
    uint32_t size = 0;
};

bool text_less(const std::u16string& a, const std::u16string& b) {
    return a < b;  // equal lengths inside a node: unit order
}

// Must agree byte for byte with what write_node emits, because positions are fixed before anything
// is written. A child costs one label byte and three position bytes; a phrase costs its text plus
// five bytes of ranking. A pinyin node with 2 children and 3 phrases of 2 units takes 1 + 8 + 2 +
// 12 + 15 = 38 bytes.
uint32_t node_bytes(const GraphNode& node, bool zhuyin) {
    uint32_t n = static_cast<uint32_t>(node.children.size());
    uint32_t size = (zhuyin ? 2 : 1) + 4 * n;
    if (!node.phrases.empty()) {
        uint32_t l = static_cast<uint32_t>(node.phrases[0]->text.size());
        uint32_t count = static_cast<uint32_t>(node.phrases.size());
        size += 2 + 2 * l * count + 5 * count;
    }
    return size;
}

// A node holds at most 1023 phrases (10 bits): the most likely are kept.
void trim(GraphNode& node) {
    const size_t limit = 1023;
    if (node.phrases.size() > limit) {
        // The stable sort lets phrases of equal priority survive in spec order, so the cut is
        // reproducible. Nodes within the limit are left in their original order.
        std::stable_sort(
            node.phrases.begin(), node.phrases.end(),
            [](const PhraseSpec* a, const PhraseSpec* b) { return a->priority > b->priority; });
        node.phrases.resize(limit);
    }
    for (auto& child : node.children) trim(*child.second);
}

// Lays the tree out parent first, each child subtree directly behind the previous one, and returns
// the first byte after this subtree. It has to run before write_node, since a parent record holds
// the positions of children that are written later.
uint32_t place(GraphNode& node, uint32_t position, bool zhuyin) {
    node.position = position;
    uint32_t next = position + node_bytes(node, zhuyin);
    for (auto& child : node.children) next = place(*child.second, next, zhuyin);
    node.size = next - position;
    return next;
}

// Emits nodes in the order place assumed and records each position under its label path, with the
// root under the empty path. The path vector is shared by the whole recursion, so each label
// pushed for a child is popped again before the next one.
void write_node(const GraphNode& node, bool zhuyin, std::vector<uint8_t>& out,
                std::vector<uint8_t>& path, std::map<std::vector<uint8_t>, uint32_t>& nodes) {
    nodes[path] = node.position;
    uint32_t n = static_cast<uint32_t>(node.children.size());
    uint32_t type = node.phrases.empty() ? 0 : 2;
    if (zhuyin) {
        // The zhuyin header has the type in the low byte and the child count in the high byte: 3
        // children with phrases give 0x0302, stored as 02 03.
        put16(out, n << 8 | type);
    } else {
        // The pinyin header packs both into one byte, leaving six bits for the count. Three
        // children with phrases give 3 | 2 << 6 = 0x83; more than 63 children would run into the
        // type bits.
        put8(out, n | type << 6);
    }
    for (auto& child : node.children) put8(out, child.first);
    // Positions are stored in 24 bits, so the whole tree has to stay below 16 MiB.
    for (auto& child : node.children) put24(out, child.second->position);
    if (type == 2) {
        // Texts are stored in unit order while ranking follows priority, so the node needs both
        // orders of the same pointers. Equal texts or equal priorities keep their relative order
        // from the node.
        std::vector<const PhraseSpec*> by_text = node.phrases;
        std::stable_sort(
            by_text.begin(), by_text.end(),
            [](const PhraseSpec* a, const PhraseSpec* b) { return text_less(a->text, b->text); });
        // Phrase numbers in falling priority.
        std::vector<const PhraseSpec*> by_number = node.phrases;
        std::stable_sort(
            by_number.begin(), by_number.end(),
            [](const PhraseSpec* a, const PhraseSpec* b) { return a->priority > b->priority; });
        uint32_t count = static_cast<uint32_t>(by_text.size());
        uint32_t l = static_cast<uint32_t>(by_text[0]->text.size());
        put8(out, count & 0xFF);
        // The phrase length gets the low six bits and the top two bits of the ten-bit count sit
        // above it. For 300 phrases of 2 units the two bytes are 0x2C and 2 | 1 << 6 = 0x42.
        put8(out, l | ((count >> 8) & 3) << 6);
        for (const PhraseSpec* p : by_text) put_units(out, p->text, l);
        auto index_in = [](const std::vector<const PhraseSpec*>& list, const PhraseSpec* p) {
            return static_cast<uint32_t>(std::find(list.begin(), list.end(), p) - list.begin());
        };
        // Row r mixes two views: the priority and text index of the phrase ranked r, then the rank
        // of the phrase at text index r. The two index columns are inverse permutations of each
        // other. With A at priority 10 and B at 90, row 0 is 90, 1, 1 and row 1 is 10, 0, 0.
        for (uint32_t r = 0; r < count; ++r) {
            put8(out, by_number[r]->priority);
            put16(out, index_in(by_text, by_number[r]));
            put16(out, index_in(by_number, by_text[r]));
        }
    }
    for (auto& child : node.children) {
        path.push_back(child.first);
        write_node(*child.second, zhuyin, out, path, nodes);
        path.pop_back();
    }
}

// The first 20902 records stand for U+4E00 to U+9FA5 and are found by subtraction alone, with room
// for three readings of two bytes. The 591 records after them name their character in the last two
// bytes, which leaves room for two readings.
std::vector<uint8_t> reading_table(const ChineseImageSpec& plan) {
    const int cjk = 20902, extra = 591;
    std::vector<uint8_t> out(static_cast<size_t>(cjk + extra) * 6, 0);
    std::vector<std::pair<char16_t, std::vector<Reading>>> others;
    for (const auto& entry : plan.readings) {
        char16_t c = entry.first;
        if (c >= 0x4E00 && c <= 0x9FA5) {
            size_t at = static_cast<size_t>(c - 0x4E00) * 6;
            // Readings past the third are dropped, and places that are not filled stay zero.
            for (size_t r = 0; r < entry.second.size() && r < 3; ++r) {
                out[at + 2 * r] = entry.second[r].first;
                out[at + 2 * r + 1] = entry.second[r].second;
            }
        } else {
            // Characters outside the direct range keep the order in which the spec yields them;
            // those past the 591st get no record.
            others.push_back(entry);
        }
    }
    // Records without a character sort last as U+FFFF, read as no reading.
    for (int i = 0; i < extra; ++i) {
        size_t at = static_cast<size_t>(cjk + i) * 6;
        char16_t c = 0xFFFF;
        if (static_cast<size_t>(i) < others.size()) {
            c = others[i].first;
            for (size_t r = 0; r < others[i].second.size() && r < 2; ++r) {
                out[at + 2 * r] = others[i].second[r].first;
                out[at + 2 * r + 1] = others[i].second[r].second;
            }
        }
        out[at + 4] = static_cast<uint8_t>(c);
        out[at + 5] = static_cast<uint8_t>(c >> 8);
    }
    return out;
}

// Each call writes one half of the spec. Without extra the result is a full table of eight bytes
// per character, indexed from U+4E00 and zero where no strokes are given. With extra it is a list
// holding only the remaining characters, in spec order.
std::vector<uint8_t> stroke_table(const ChineseImageSpec& plan, bool extra) {
    std::vector<uint8_t> out;
    if (!extra) out.assign(20902 * 8, 0);
    for (const auto& entry : plan.strokes) {
        char16_t c = entry.first;
        bool cjk = c >= 0x4E00 && c <= 0x9FA5;
        // Skips the entries that belong to the other half: direct characters when building the
        // list, and outside characters when building the table.
        if (cjk == extra) continue;
        if (cjk) {
            size_t at = static_cast<size_t>(c - 0x4E00) * 8;
            for (int b = 0; b < 8; ++b) out[at + b] = static_cast<uint8_t>(entry.second >> (8 * b));
        } else {
            put32(out, static_cast<uint32_t>(entry.second));
            put32(out, static_cast<uint32_t>(entry.second >> 32));
            put16(out, c);
            // The fields take 10 of the record's 16 bytes.
            for (int pad = 0; pad < 6; ++pad) put8(out, 0);
        }
    }
    return out;
}

}  // namespace

// Maps a lower-case letter to its phone keypad digit, for example s to 7. Any other character
// passes through unchanged.
char keypad_digit(char letter) {
    static const char* keys = "22233344455566677778889999";
    if (letter >= 'a' && letter <= 'z') return keys[letter - 'a'];
    return letter;
}

// Builds an automaton that reads its input from right to left. A state stands for the longest run
// of keys, starting at the current position, that occurs inside some piece, and its record list
// names the pieces that begin right there. With the pieces b and ba, reading a and then b reaches
// state ba, whose list holds both.
AutomatonTables build_automaton(const std::vector<AutomatonPiece>& pieces,
                                const std::string& alphabet, char (*key_of)(char)) {
    std::vector<std::pair<std::string, const AutomatonPiece*>> keyed;
    std::set<std::string> substrings = {""};
    for (const AutomatonPiece& piece : pieces) {
        std::string keys;
        for (char c : piece.letters) keys += key_of(c);
        keyed.push_back({keys, &piece});
        // Collects every substring of every piece. The set is thus closed under cutting at either
        // end, which is what makes shortening from the back in the edge loop find the correct
        // longest match.
        for (size_t i = 0; i < keys.size(); ++i) {
            for (size_t j = i + 1; j <= keys.size(); ++j) substrings.insert(keys.substr(i, j - i));
        }
    }
    std::vector<std::string> states = {"", ""};  // state 0 unused, state 1 the empty suffix
    // The set iterates in sorted order, so state numbers depend only on the pieces. The empty
    // string is skipped because it already has number 1.
    for (const std::string& s : substrings) {
        if (!s.empty()) states.push_back(s);
    }
    std::map<std::string, uint32_t> number;
    for (uint32_t i = 1; i < states.size(); ++i) number[states[i]] = i;

    AutomatonTables t;
    t.state_count = static_cast<uint32_t>(states.size());
    // Record 0 ends lists; record 1 is the separator.
    std::vector<std::vector<uint8_t>> records(2, std::vector<uint8_t>(6, 0));
    std::vector<uint32_t> first_record(states.size(), 0);
    for (uint32_t s = 1; s < states.size(); ++s) {
        uint32_t head = 0;
        // Each record is put in front of the list, so walking the pieces backwards leaves the list
        // in the order the pieces were given. The record links to the former head, and a link of 0
        // ends the list.
        for (auto it = keyed.rbegin(); it != keyed.rend(); ++it) {
            const std::string& keys = it->first;
            // A piece matches when its keys are a prefix of the state's string. A piece without
            // keys would match every state and is passed over.
            if (keys.empty() || states[s].compare(0, keys.size(), keys) != 0) continue;
            std::vector<uint8_t> r;
            put16(r, it->second->syllable);
            put8(r, it->second->token);
            put8(r, it->second->second_token);
            put16(r, head);
            head = static_cast<uint32_t>(records.size());
            records.push_back(r);
        }
        first_record[s] = head;
    }
    uint32_t edge = 0;
    // The unused state 0 and edge 0 get zero-filled entries, which makes real edges start at 1.
    put32(t.states, 0);
    put32(t.edges, 0);
    ++edge;
    for (uint32_t s = 1; s < states.size(); ++s) {
        // Each state has one edge for each alphabet letter, so state s starts at edge 1 + (s - 1)
        // * alphabet size; with 26 letters state 3 starts at 53. Edge and record indexes are 16
        // bits wide, which bounds the size of both tables.
        put16(t.states, edge);
        put16(t.states, first_record[s]);
        for (char letter : alphabet) {
            // The new letter goes in front, since the input is read backwards, and keys are
            // dropped from the far end until the string is a known state. If nothing is left, the
            // edge returns to state 1.
            std::string grown = std::string(1, letter) + states[s];
            while (!grown.empty() && number.count(grown) == 0) grown.pop_back();
            put8(t.edges, static_cast<uint8_t>(letter));
            put8(t.edges, 0);
            put16(t.edges, grown.empty() ? 1 : number[grown]);
            ++edge;
        }
    }
    for (const auto& r : records) append(t.records, r);
    return t;
}

// The steps on the tree must run in this order: trimming changes node sizes, placing needs the
// final sizes, and writing needs the positions.
BuiltChineseImage build_chinese_image(const ChineseImageSpec& plan) {
    const bool zhuyin = plan.kind == 2;
    GraphNode root;
    for (const PhraseSpec& phrase : plan.phrases) {
        GraphNode* node = &root;
        // Walks the label path from the root, creating nodes as needed. A phrase with an empty
        // path ends up on the root itself.
        for (uint8_t label : phrase.path) {
            auto& child = node->children[label];
            if (!child) child.reset(new GraphNode());
            node = child.get();
        }
        // Every phrase of a node has the node's length.
        if (!node->phrases.empty() && node->phrases[0]->text.size() != phrase.text.size()) {
            continue;
        }
        node->phrases.push_back(&phrase);
    }
    trim(root);
    place(root, 0, zhuyin);
    BuiltChineseImage built;
    std::vector<uint8_t> data;
    std::vector<uint8_t> path;
    write_node(root, zhuyin, data, path, built.nodes);

    append(data, reading_table(plan));
    // The byte length of the reading table, 21493 * 6 = 128958. The two counts repeat those in
    // reading_table and have to change together with them.
    put32(data, static_cast<uint32_t>(20902 + 591) * 6);
    put32(data, 0);

    std::vector<uint8_t> s1 = stroke_table(plan, true), s2, s3 = stroke_table(plan, false), s4, s5,
                         s6, s7;
    for (const auto& p : plan.pronunciations) put_units(s2, p, 10);
    // Writes 256 costs in all cases. Without costs in the spec each index costs its own value; a
    // spec that does give costs must supply all 256.
    for (int i = 0; i < 256; ++i) {
        put32(s4, static_cast<uint32_t>(plan.costs.empty() ? i : plan.costs[i]));
    }
    // A syllable record takes 20 bytes: 14 for the spelling, one for the letter count, one zero
    // byte and four for the mask.
    for (const auto& s : plan.syllables) {
        put_units(s5, s.spelling, 7);
        put8(s5, s.letters);
        put8(s5, 0);
        put32(s5, s.mask);
    }
    for (const auto& t : plan.tokens) put_units(s6, t, 5);
    // A fuzzy record takes 28 bytes: 20 for the spelling, one for the replacement, three zero
    // bytes and four for the mask.
    for (const auto& f : plan.fuzzy) {
        put_units(s7, f.spelling, 10);
        put8(s7, f.replacement);
        put8(s7, 0);
        put16(s7, 0);
        put32(s7, f.mask);
    }
    // Zhuyin images carry no automaton sections at all, not even empty ones, so the section count
    // depends on the kind.
    if (!zhuyin) {
        append_section(data, plan.dfa9.states);
        append_section(data, plan.dfa9.edges);
        append_section(data, plan.dfa9.records);
        append_section(data, plan.dfa26.states);
        append_section(data, plan.dfa26.edges);
        append_section(data, plan.dfa26.records);
    }
    append_section(data, s7);
    append_section(data, s6);
    append_section(data, s5);
    append_section(data, s4);
    append_section(data, s3);
    append_section(data, s2);
    append_section(data, s1);
    if (plan.struct_version >= "5.009") {
        std::vector<std::u16string> fixed = plan.fixed_phrases;
        // Fixed phrases are stored in unit order whatever order the spec has, each in a field of
        // ten units.
        std::sort(fixed.begin(), fixed.end());
        std::vector<uint8_t> e;
        for (const auto& f : fixed) put_units(e, f, 10);
        append_section(data, e);
    }
    put32(data, 0);
    built.bytes =
        image_bytes(image_header(plan.short_name, plan.struct_version, plan.data_version), data);
    return built;
}

// The index in this list is the token number written into paths and readings, so the order
// matters. Index 0 is the placeholder, 1 to 23 are the initials b to zh, and the finals start with
// a at 24. cut_pinyin_syllable and pinyin_spec both rely on that border at 24.
std::vector<std::u16string> pinyin_tokens() {
    static const char* spellings[] = {
        "`",   "b",    "c",  "ch",   "d",    "f",  "h",  "g",   "j",   "k",  "m",  "n",   "l",
        "r",   "p",    "q",  "s",    "sh",   "t",  "w",  "x",   "y",   "z",  "zh", "a",   "ai",
        "an",  "ang",  "ao", "e",    "eh",   "ei", "en", "eng", "er",  "i",  "ia", "ian", "iang",
        "iao", "ie",   "in", "ing",  "iong", "iu", "ng", "o",   "ong", "ou", "u",  "ua",  "uai",
        "uan", "uang", "ue", "ueng", "ui",   "un", "uo", "v",   "van", "ve", "vn",
    };
    std::vector<std::u16string> out;
    for (const char* s : spellings) out.push_back(utf16(s));
    return out;
}

// The list is split from one string on the first call and then kept, so the returned reference
// stays valid. It is not strictly sorted, as ng comes last; pinyin_spec sorts its own copy.
const std::vector<std::string>& standard_pinyin_syllables() {
    static const std::vector<std::string> list = [] {
        std::istringstream in(
            "a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu ca "
            "cai can cang cao ce cen ceng cha chai chan chang chao che chen cheng chi chong chou "
            "chu chua chuai chuan chuang chui chun chuo ci cong cou cu cuan cui cun cuo da dai dan "
            "dang dao de dei den deng di dia dian diao die ding diu dong dou du duan dui dun duo e "
            "ei en eng er fa fan fang fei fen feng fo fou fu ga gai gan gang gao ge gei gen geng "
            "gong gou gu gua guai guan guang gui gun guo ha hai han hang hao he hei hen heng hong "
            "hou hu hua huai huan huang hui hun huo ji jia jian jiang jiao jie jin jing jiong jiu "
            "ju juan jue jun ka kai kan kang kao ke kei ken keng kong kou ku kua kuai kuan kuang "
            "kui kun kuo la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu "
            "lo long lou lu luan lue lun luo lv lve ma mai man mang mao me mei men meng mi mian "
            "miao mie min ming miu mo mou mu na nai nan nang nao ne nei nen neng ni nian niang "
            "niao nie nin ning niu nong nou nu nuan nue nun nuo nv nve o ou pa pai pan pang pao "
            "pei pen peng pi pian piao pie pin ping po pou pu qi qia qian qiang qiao qie qin qing "
            "qiong qiu qu quan que qun ran rang rao re ren reng ri rong rou ru rua ruan rui run "
            "ruo sa sai san sang sao se sen seng sha shai shan shang shao she shei shen sheng shi "
            "shou shu shua shuai shuan shuang shui shun shuo si song sou su suan sui sun suo ta "
            "tai tan tang tao te teng ti tian tiao tie ting tong tou tu tuan tui tun tuo wa wai "
            "wan wang wei wen weng wo wu xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue "
            "xun ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun za zai zan zang zao ze "
            "zei zen zeng zha zhai zhan zhang zhao zhe zhei zhen zheng zhi zhong zhou zhu zhua "
            "zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo ng");
        std::vector<std::string> v;
        std::string s;
        while (in >> s) v.push_back(s);
        return v;
    }();
    return list;
}

// Returns the lowest index with this spelling, or -1 if there is none. Callers compare the result
// with the borders of the token table, which a -1 fails as well.
int token_number(const std::vector<std::u16string>& tokens, const std::string& spelling) {
    std::u16string s = utf16(spelling);
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == s) return static_cast<int>(i);
    }
    return -1;
}

// Splits a syllable into an initial and a final, or into a final alone with 0 as the second token.
// Returns false and leaves the result untouched when no split fits, as for a bare initial such as
// b.
bool cut_pinyin_syllable(const std::vector<std::u16string>& tokens, const std::string& syllable,
                         Reading* out) {
    int whole = token_number(tokens, syllable);
    if (whole >= 24) {
        *out = {static_cast<uint8_t>(whole), 0};
        return true;
    }
    // The two-letter initial is tried first, and at least one letter is left for the final. zhang
    // splits into zh and ang, giving 23 and 27; ban fails at ba and then splits into b and an,
    // giving 1 and 26.
    for (int cut = std::min<int>(2, static_cast<int>(syllable.size()) - 1); cut >= 1; --cut) {
        int initial = token_number(tokens, syllable.substr(0, cut));
        int final = token_number(tokens, syllable.substr(cut));
        if (initial >= 1 && initial < 24 && final >= 24) {
            *out = {static_cast<uint8_t>(initial), static_cast<uint8_t>(final)};
            return true;
        }
    }
    return false;
}

// Joins the tokens of syllables separated by whitespace into one label path, so "zhang an" becomes
// 23, 27, 26. One syllable that can't be cut empties the whole path, and an empty path is the same
// as that of the root.
std::vector<uint8_t> pinyin_path(const std::vector<std::u16string>& tokens,
                                 const std::string& syllables) {
    std::istringstream in(syllables);
    std::vector<uint8_t> path;
    std::string s;
    while (in >> s) {
        Reading r;
        if (!cut_pinyin_syllable(tokens, s, &r)) return {};
        path.push_back(r.first);
        if (r.second != 0) path.push_back(r.second);
    }
    return path;
}

ChineseImageSpec pinyin_spec(const std::vector<std::string>& syllables) {
    ChineseImageSpec plan;
    plan.tokens = pinyin_tokens();
    // Record 0 is taken by the placeholder, so real syllables are numbered from 1.
    plan.syllables.push_back({u"`", 1, 0});
    std::vector<AutomatonPiece> pieces;
    std::vector<std::string> sorted = syllables;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const std::string& s : sorted) {
        Reading r;
        // Syllables that can't be cut are skipped before an index is assigned, so the numbering
        // has no gaps.
        if (!cut_pinyin_syllable(plan.tokens, s, &r)) continue;
        uint16_t index = static_cast<uint16_t>(plan.syllables.size());
        plan.syllables.push_back({utf16(s), static_cast<uint8_t>(s.size()), 0});
        pieces.push_back({s, index, r.first, r.second});
    }
    // Bare initials: pieces beyond the syllable records.
    const uint16_t count = static_cast<uint16_t>(plan.syllables.size());
    // With 3 syllable records, initial number 1 gets index 4, which is past the last record, 2.
    // Such an index therefore can't be confused with that of a full syllable.
    for (int t = 1; t < 24; ++t) {
        pieces.push_back(
            {utf8(plan.tokens[t]), static_cast<uint16_t>(count + t), static_cast<uint8_t>(t), 0});
    }
    // Both automata come from the same pieces, so they report the same syllable indexes; only the
    // keys differ, letters here and keypad digits below.
    plan.dfa26 = build_automaton(pieces, "abcdefghijklmnopqrstuvwxyz", [](char c) { return c; });
    plan.dfa9 = build_automaton(pieces, "23456789", keypad_digit);
    return plan;
}

// Fills 246 numbered slots from compact tables. The blocks meet without gaps: each row ends where
// the next begins, and the medial combinations fill the space between the medial rows. A change to
// a tone list therefore moves the start numbers of everything after it.
std::vector<std::u16string> zhuyin_tokens() {
    const char16_t tones[] = {0x02C9, 0x02CA, 0x02C7, 0x02CB, 0x02D9};
    std::vector<std::u16string> t(246);
    t[0] = u"`";
    for (int i = 0; i < 14; ++i) t[1 + i] = std::u16string(1, static_cast<char16_t>(0x3105 + i));
    // {letter, first token, toned forms (tone indexes)}; syllabic forms of U+3113..U+3119 and
    // the medials repeat the letter right after the first token.
    struct Row {
        char16_t letter;
        int first;
        bool syllabic;
        std::vector<int> toned;
    };
    const std::vector<Row> rows = {
        {0x3113, 15, true, {0, 1, 2, 3}},      {0x3114, 21, true, {0, 1, 2, 3}},
        {0x3115, 27, true, {0, 1, 2, 3, 4}},   {0x3116, 34, true, {3}},
        {0x3117, 37, true, {0, 1, 2, 3}},      {0x3118, 43, true, {0, 1, 2, 3}},
        {0x3119, 49, true, {0, 2, 3}},         {0x311A, 54, false, {0, 1, 2, 3, 4}},
        {0x311B, 60, false, {0, 1, 2, 3, 4}},  {0x311C, 66, false, {0, 1, 2, 3, 4}},
        {0x311E, 72, false, {0, 1, 2, 3}},     {0x311F, 77, false, {0, 1, 2, 3}},
        {0x3120, 82, false, {0, 1, 2, 3}},     {0x3121, 87, false, {0, 1, 2, 3, 4}},
        {0x3122, 93, false, {0, 1, 2, 3}},     {0x3123, 98, false, {0, 1, 2, 3, 4}},
        {0x3124, 104, false, {0, 1, 2, 3, 4}}, {0x3125, 110, false, {0, 1, 2, 3}},
        {0x3126, 115, false, {1, 2, 3, 4}},    {0x3127, 120, true, {0, 1, 2, 3, 4}},
        {0x3128, 171, true, {0, 1, 2, 3}},     {0x3129, 219, true, {0, 1, 2, 3}},
    };
    for (const Row& row : rows) {
        int at = row.first;
        std::u16string letter(1, row.letter);
        t[at++] = letter;
        // The same spelling fills two neighbouring slots, first the letter used as an initial or
        // medial and then the letter as a syllable of its own. Lookups by text find only the
        // first, and cut_zhuyin_syllable adds 1 to reach the second.
        if (row.syllabic) t[at++] = letter;
        for (int tone : row.toned) t[at++] = letter + tones[tone];
    }
    t[245] = u"\u311D";
    // Medial combinations: {medial, first token, finals with their tone sets}; the untoned
    // combination comes first.
    struct Medial {
        char16_t medial;
        int first;
        std::vector<std::pair<char16_t, std::vector<int>>> finals;
    };
    const std::vector<int> four = {0, 1, 2, 3}, five = {0, 1, 2, 3, 4};
    const std::vector<Medial> medials = {
        {0x3127,
         127,
         {{0x311A, four},
          {0x311B, {0}},
          {0x311D, four},
          {0x311E, {1}},
          {0x3120, four},
          {0x3121, four},
          {0x3122, four},
          {0x3123, four},
          {0x3124, four},
          {0x3125, four}}},
        {0x3128,
         177,
         {{0x311A, five},
          {0x311B, five},
          {0x311E, four},
          {0x311F, four},
          {0x3122, four},
          {0x3123, four},
          {0x3124, four},
          {0x3125, four}}},
        {0x3129, 225, {{0x311D, four}, {0x3122, four}, {0x3123, four}, {0x3125, four}}},
    };
    for (const Medial& m : medials) {
        int at = m.first;
        for (const auto& f : m.finals) {
            std::u16string pair = {m.medial, f.first};
            // Each pair takes one slot plus one for each tone. The combinations of U+3127 start at
            // 127 and fill 44 slots, ending just before 171, where the row of U+3128 begins.
            t[at++] = pair;
            for (int tone : f.second) t[at++] = pair + tones[tone];
        }
    }
    return t;
}

ChineseImageSpec zhuyin_spec() {
    ChineseImageSpec plan;
    // Kind 2 makes build_chinese_image write two-byte node headers and leave out the automata.
    plan.kind = 2;
    plan.short_name = "zy.rom";
    plan.tokens = zhuyin_tokens();
    plan.syllables.push_back({u"`", 1, 0});
    return plan;
}

std::map<std::u16string, int> zhuyin_token_numbers(const std::vector<std::u16string>& tokens) {
    std::map<std::u16string, int> numbers;
    // Runs from the back so that the lowest index is written last and wins for repeated spellings.
    // That gives the initial or medial form, on which cut_zhuyin_syllable depends.
    for (size_t i = tokens.size(); i-- > 0;) numbers[tokens[i]] = static_cast<int>(i);
    return numbers;
}

namespace {

bool is_zhuyin_initial(char16_t c) {
    return c >= 0x3105 && c <= 0x3119;
}

}  // namespace

// Finds the one or two tokens of a zhuyin syllable, with 0 as the second when one is enough. The
// numbers must come from zhuyin_token_numbers, because the steps of one to the syllabic forms
// assume the first of each repeated spelling.
bool cut_zhuyin_syllable(const std::map<std::u16string, int>& numbers,
                         const std::u16string& spelling, Reading* out) {
    auto number = [&](const std::u16string& s) {
        auto it = numbers.find(s);
        return it == numbers.end() ? -1 : it->second;
    };
    if (spelling.empty()) return false;
    const char16_t first = spelling[0];
    if (spelling.size() == 1) {
        // A letter alone: the syllabic forms follow the initial or medial form.
        int t = number(spelling);
        bool syllabic = (first >= 0x3113 && first <= 0x3119) || first >= 0x3127;
        // An initial from U+3105 to U+3112 has no syllabic form, so on its own it isn't a
        // syllable. U+3127 alone is accepted and becomes 120 + 1 = 121.
        if (t < 0 || (is_zhuyin_initial(first) && !syllabic)) return false;
        *out = {static_cast<uint8_t>(syllabic ? t + 1 : t), 0};
        return true;
    }
    // Tone marks lie below U+3105, so this test picks an initial followed only by a tone. U+3113
    // with U+02CA is one token, 18, and not an initial plus a final.
    if (is_zhuyin_initial(first) && spelling.size() == 2 && spelling[1] < 0x3105) {
        int whole = number(spelling);  // a toned syllabic initial
        if (whole >= 0) {
            *out = {static_cast<uint8_t>(whole), 0};
            return true;
        }
    }
    if (is_zhuyin_initial(first)) {
        int initial = number(spelling.substr(0, 1));
        std::u16string rest = spelling.substr(1);
        // A bare medial after an initial uses its syllabic slot, so U+3105 U+3127 gives 1 and 121.
        // A missing medial yields -1 + 1 = 0 and any other missing final yields -1, which is why
        // the check below rejects everything up to 0.
        int final_token = rest.size() == 1 && rest[0] >= 0x3127 ? number(rest) + 1 : number(rest);
        if (initial < 0 || final_token <= 0) return false;
        *out = {static_cast<uint8_t>(initial), static_cast<uint8_t>(final_token)};
        return true;
    }
    // Without an initial, the rest is a toned final or a medial combination, and those are stored
    // whole. U+311A with U+02CA is token 56.
    int whole = number(spelling);
    if (whole < 0) return false;
    *out = {static_cast<uint8_t>(whole), 0};
    return true;
}

// Works like pinyin_path but splits at single spaces. A leading or doubled space yields an empty
// syllable, which fails and empties the whole path; one trailing space does no harm.
std::vector<uint8_t> zhuyin_path(const std::vector<std::u16string>& tokens,
                                 const std::string& syllables) {
    const std::map<std::u16string, int> numbers = zhuyin_token_numbers(tokens);
    std::vector<uint8_t> path;
    size_t start = 0;
    while (start < syllables.size()) {
        size_t end = syllables.find(' ', start);
        if (end == std::string::npos) end = syllables.size();
        Reading r{0, 0};
        if (!cut_zhuyin_syllable(numbers, utf16(syllables.substr(start, end - start)), &r)) {
            return {};
        }
        path.push_back(r.first);
        if (r.second != 0) path.push_back(r.second);
        start = end + 1;
    }
    return path;
}

ChineseImageSpec zhuyin_spec(const std::vector<std::string>& syllables) {
    ChineseImageSpec plan = zhuyin_spec();
    for (const std::string& s : syllables) {
        const std::u16string spelling = utf16(s);
        // The letter count is in UTF-16 units, so a tone mark counts as a letter. Spellings are
        // taken as given, without trying to cut them or dropping duplicates.
        plan.syllables.push_back({spelling, static_cast<uint8_t>(spelling.size()), 0});
    }
    // Sorting starts behind the placeholder, which has to remain record 0.
    std::sort(plan.syllables.begin() + 1, plan.syllables.end(),
              [](const SyllableRecordSpec& a, const SyllableRecordSpec& b) {
                  return a.spelling < b.spelling;
              });
    return plan;
}

// Takes the sequence length from the lead byte alone and doesn't validate, so the input has to be
// well-formed UTF-8.
std::u16string utf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c >> 5) == 6) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c >> 4) == 14) {
            cp = c & 0x0F;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        // Each following byte adds six bits: E3 84 85 goes from 3 to 0xC4 to 0x3105. The bound on
        // the string size stops the loop when the last sequence is cut short.
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
        i += n;
        if (cp >= 0x10000) {
            // Characters above U+FFFF become a surrogate pair. For U+20000 the remainder is
            // 0x10000, which gives D840 and DC00.
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// Encodes each unit by itself without joining surrogate pairs, so it reverses utf16 only for
// characters below U+10000.
std::string utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<uint8_t> build_bigram_image(const BigramSpec& plan) {
    std::vector<uint8_t> data, ids;
    std::vector<std::pair<uint32_t, uint32_t>> entries;
    for (const auto& node : plan.word_classes) {
        // The offset counts bytes in the shared id table, not ids: lists of 3 and 2 ids start at 0
        // and 6. It has to be taken before the node's ids are added.
        entries.push_back({node.first, static_cast<uint32_t>(ids.size())});
        for (uint16_t id : node.second) put16(ids, id);
    }
    for (const auto& e : entries) {
        put32(data, e.first);
        put32(data, e.second);
    }
    append(data, ids);
    // The entry count comes after the ids, in the same way as lengths follow their sections.
    put32(data, static_cast<uint32_t>(entries.size()));
    std::vector<uint8_t> s5, s4, s3, s2, s1, s0;
    for (const auto& c : plan.class_table) {
        put32(s5, c.first);
        put32(s5, c.second);
    }
    for (uint32_t v : plan.bigrams) put32(s4, v);
    for (uint32_t v : plan.backoffs) put32(s3, v);
    for (uint32_t v : plan.unigrams) put32(s2, v);
    for (uint32_t v : plan.word_in_class) put32(s1, v);
    s0 = plan.matrix;
    // Forces the matrix to class_count squared bytes, adding zeros or cutting the rest. The class
    // count goes inside the section, so its length includes those four bytes: 3 classes give 9 + 4
    // = 13.
    s0.resize(static_cast<size_t>(plan.class_count) * plan.class_count, 0);
    put32(s0, plan.class_count);
    append_section(data, s5);
    append_section(data, s4);
    append_section(data, s3);
    append_section(data, s2);
    append_section(data, s1);
    append_section(data, s0);
    return image_bytes(image_header("py", "5.008", plan.data_version), data);
}

OpenedChineseImage::OpenedChineseImage(std::vector<uint8_t> bytes, uint32_t kind,
                                       const char* struct_version, int stroke_image)
    : bytes_(std::move(bytes)) {
    // Reads the member and not the parameter, which has been moved from by now. The buffer stays
    // in the object for as long as the store is open.
    file_ = memory_record(bytes_.data(), static_cast<uint32_t>(bytes_.size()), VQ_MEMORY_HOST);
    store_ = store_open(&file_, VQ_IMAGE_HEADER_SIZE, 0);
    context_ = new ncd_image_context();
    // The result is kept, not acted on, so a test can also examine an image that fails to load.
    load_result_ = ncd_load_image_sections(context_, store_, kind, struct_version, stroke_image);
}

OpenedChineseImage::~OpenedChineseImage() {
    // Releases in the reverse order of the constructor: the sections while their context still
    // exists, then the context, and the store last. This runs whatever the load result was, and
    // the store is closed only if there is one.
    ncd_free_image_sections(context_);
    delete context_;
    if (store_ != nullptr) store_close(store_);
}

}  // namespace kvtest
