/*
 * Writes trie images byte by byte for the tests, and opens them. build_image() sorts the words,
 * trie_nodes() lays them out as nodes in preorder, assemble_trie() turns each node into one number
 * plus shared tables, and write_image() serializes the result. The preorder position of a word
 * among all words is its dn, and the packed priorities follow that same order, so words, nodes and
 * values must never be sorted apart. build_dn_lists() encodes lists of numbers separately, and
 * OpenImage holds finished files in memory and passes them to wd_image_open(). Input that the
 * format cannot hold throws std::invalid_argument, except in build_dn_lists(), which returns
 * false.
 */
#include "tests/support/trie/trie_image_builder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <tuple>

#include "dictionary/nerith_memory.h"
#include "dictionary/trie/wd_image.h"
#include "tests/support/dictionary/image_fixture.h"
#include "tests/support/dictionary/memory_host_file.h"
#include "tests/support/dictionary/text_units.h"

namespace kvtest {

namespace {

class BitWriter {
public:
    // Fills each byte from its lowest bit up and starts a new one every 8 bits. put(5, 3) then
    // put(1, 2) writes the bits 1 0 1 1 0, which is byte 13. Bits of the value above the width are
    // dropped.
    void put(uint64_t value, uint32_t width) {
        for (uint32_t i = 0; i < width; ++i) {
            if (bit_ % 8 == 0) bytes_.push_back(0);
            if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(1u << (bit_ % 8));
            ++bit_;
        }
    }
    // The exact count; bytes() may end in up to 7 zero bits of padding.
    uint64_t bits() const { return bit_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    uint64_t bit_ = 0;
};

// The smallest width that holds max_value, at least 1: 0 and 1 need 1 bit, 4 needs 3, 256 needs 9.
// The limit of 64 also avoids a shift by 64, which is undefined.
uint32_t bits_for(uint64_t max_value) {
    uint32_t b = 1;
    while (b < 64 && (uint64_t{1} << b) <= max_value) ++b;
    return b;
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes already written; used for offsets that are known only once the rest is in
// place.
void set_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Classes: 0..2 without a branch record, 3..5 with one (node values from w10 on).
int class_of(const PhysNode& n) {
    const bool record = n.distance != 0;
    if (!n.children && !n.terminal) throw std::invalid_argument("a leaf must end a word");
    // 0 is an inner node that ends no word, 1 a word without children, 2 a word that others
    // continue. A nonzero distance adds 3.
    int c = !n.terminal ? 0 : !n.children ? 1 : 2;
    return record ? c + 3 : c;
}

void check_width(uint32_t width) {
    if (width > WD_MAX_FIELD_WIDTH) throw std::invalid_argument("field wider than 25 bits");
}

}  // namespace

// Works in two passes. The first collects the distinct node keys and numbers them, the second
// replaces each node by its number. Equal nodes share one number, and the number alone tells the
// class, the letter and the record, through the thresholds and the letter tables.
RawTrie assemble_trie(const std::vector<PhysNode>& nodes,
                      const std::vector<vqunicode_t>& alphabet) {
    RawTrie t;
    if (alphabet.empty()) {
        t.letter_count = 256;
        // Without an alphabet a letter code is the byte itself.
        for (uint32_t i = 0; i < 256; ++i) t.alphabet[i] = static_cast<vqunicode_t>(i);
    } else {
        if (alphabet.size() >= 256) throw std::invalid_argument("alphabet of 256 letters");
        t.letter_count = static_cast<uint32_t>(alphabet.size());
        std::copy(alphabet.begin(), alphabet.end(), t.alphabet.begin());
    }

    // Distinct keys per class: (letter, distance, words); no-record classes keep one per letter.
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> keys[6];
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> jump_keys;  // (length, target)
    for (const PhysNode& n : nodes) {
        if (n.jump) {
            // The value is only a placeholder; the index is filled in when all the jumps are
            // known.
            jump_keys[{n.length, n.target}] = 0;
            continue;
        }
        if (n.letter > 255) throw std::invalid_argument("letter code above 255");
        const int c = class_of(n);
        if (c >= 3)
            keys[c][{n.letter, n.distance, n.words}] = 0;
        else
            keys[c][{n.letter, 0, 0}] = 0;
    }

    // Values: classes laid out one after another, each sorted by letter then record.
    uint32_t next = 0;
    // First value of each class. An empty class has the same threshold as the one after it.
    uint32_t thresholds[6] = {};
    for (int c = 0; c < 6; ++c) {
        thresholds[c] = next;
        uint32_t* table = &t.block[WD_W_LETTER_TABLES + 256 * c];
        uint32_t in_class = 0;
        std::vector<uint32_t> per_letter(256, 0);
        for (auto& kv : keys[c]) {
            // Map order is letter first, then distance and words, so the values of one letter are
            // consecutive.
            kv.second = next + in_class++;
            ++per_letter[std::get<0>(kv.first)];
        }
        // table[k] = values of the letters up to k: letter L owns [table[L - 1], table[L]).
        uint32_t sum = 0;
        // Counts restart at 0 in each class, so a value is compared after subtracting the
        // threshold. With only letters 97 and 99 in class 0, table[96] is 0, table[97] and
        // table[98] are 1 and table[99] is 2: letter 99 owns value 1.
        for (uint32_t k = 0; k < 256; ++k) {
            sum += per_letter[k];
            table[k] = sum;
        }
        next += in_class;
    }
    const uint32_t first_record = thresholds[3];
    const uint32_t first_jump = next;
    // Same order as the numbering above, so the record of a value is found at value -
    // first_record.
    for (int c = 3; c < 6; ++c) {
        for (const auto& kv : keys[c]) {
            t.records.push_back({std::get<1>(kv.first), std::get<2>(kv.first)});
        }
    }

    // Jump records ordered by length: bound i counts the records of length up to i.
    uint32_t max_length = 0;
    uint32_t r = 0;
    for (auto& kv : jump_keys) {
        kv.second = r++;
        // Only the target is stored; the length follows from the bounds below.
        t.jumps.push_back(kv.first.second);
        max_length = std::max(max_length, kv.first.first);
    }
    // Lengths 2, 2 and 5 give the bounds 0 0 2 2 2 3. The length of jump r is the first i whose
    // bound exceeds r: 2 for r = 0 and 5 for r = 2. Without jumps a single bound of 0 remains.
    t.bounds.assign(max_length + 1, 0);
    for (uint32_t i = 0; i <= max_length; ++i) {
        uint32_t n = 0;
        for (const auto& kv : jump_keys) n += kv.first.first <= i;
        t.bounds[i] = n;
    }

    // The second pass keeps the order of the nodes, because the distances count nodes in it.
    for (const PhysNode& n : nodes) {
        if (n.jump) {
            t.nodes.push_back(first_jump + jump_keys[{n.length, n.target}]);
            continue;
        }
        const int c = class_of(n);
        t.nodes.push_back(c >= 3 ? keys[c][{n.letter, n.distance, n.words}]
                                 : keys[c][{n.letter, 0, 0}]);
    }

    uint32_t max_distance = 1, max_words = 1, max_target = 1;
    for (const auto& rec : t.records) {
        max_distance = std::max(max_distance, rec.first);
        max_words = std::max(max_words, rec.second);
    }
    for (uint32_t target : t.jumps) max_target = std::max(max_target, target);
    uint32_t* w = t.block.data();
    w[WD_W_DISTANCE_WIDTH] = bits_for(max_distance);
    w[WD_W_COUNT_WIDTH] = bits_for(max_words);
    w[WD_W_JUMP_WIDTH] = bits_for(max_target);
    const uint32_t top_value = first_jump + static_cast<uint32_t>(t.jumps.size());
    // top_value is one past the largest value, so one less is what must fit; the test for zero
    // keeps the subtraction from wrapping.
    w[WD_W_NODE_WIDTH] = bits_for(top_value > 0 ? top_value - 1 : 0);
    w[WD_W_FIRST_JUMP] = first_jump;
    w[WD_W_JUMP_COUNT] = static_cast<uint32_t>(t.jumps.size());
    w[WD_W_FIRST_RECORD] = first_record;
    // The threshold of class 0 is always 0 and is not stored.
    for (int c = 1; c < 6; ++c) w[WD_W_THRESHOLD1 + c - 1] = thresholds[c];
    w[WD_W_TERMINAL_LIMIT] = first_jump;
    // One less than the number of bounds, since they run from 0 to max_length; write_trie() checks
    // this relation.
    w[WD_W_BOUND_COUNT] = max_length;
    check_width(w[WD_W_DISTANCE_WIDTH]);
    check_width(w[WD_W_COUNT_WIDTH]);
    check_width(w[WD_W_JUMP_WIDTH]);
    check_width(w[WD_W_NODE_WIDTH]);
    return t;
}

// Whole words and the alphabet come first, then one bit stream of records, jumps and node values
// with no alignment between them. Each section is found from the counts and widths in the block,
// so those must match what is written here.
static void write_trie(const RawTrie& t, std::vector<uint8_t>& out) {
    for (uint32_t v : t.block) put_u32(out, v);
    if (t.bounds.size() != t.block[WD_W_BOUND_COUNT] + 1u)
        throw std::invalid_argument("J + 1 jump bounds");
    for (uint32_t v : t.bounds) put_u32(out, v);
    put_u32(out, t.letter_count);
    for (vqunicode_t a : t.alphabet) {
        out.push_back(static_cast<uint8_t>(a));
        out.push_back(static_cast<uint8_t>(a >> 8));
    }
    const uint32_t* w = t.block.data();
    BitWriter bits;
    for (const auto& rec : t.records) {
        bits.put(rec.first, w[WD_W_DISTANCE_WIDTH]);
        bits.put(rec.second, w[WD_W_COUNT_WIDTH]);
    }
    for (uint32_t target : t.jumps) bits.put(target, w[WD_W_JUMP_WIDTH]);
    for (uint32_t v : t.nodes) bits.put(v, w[WD_W_NODE_WIDTH]);
    out.insert(out.end(), bits.bytes().begin(), bits.bytes().end());
}

std::vector<uint8_t> write_image(const RawImage& image) {
    // Room for the six leading words, filled in at the end because the offsets depend on
    // everything between.
    std::vector<uint8_t> out(24, 0);
    put_u32(out, static_cast<uint32_t>(image.tags.size()));
    for (const std::string& tag : image.tags) {
        if (tag.size() != 4) throw std::invalid_argument("tags have 4 bytes");
        out.insert(out.end(), tag.begin(), tag.end());
    }
    if (image.text.size() > WD_MAX_TEXT) throw std::invalid_argument("text above 80 bytes");
    // One length byte, then the text without a terminator.
    out.push_back(static_cast<uint8_t>(image.text.size()));
    out.insert(out.end(), image.text.begin(), image.text.end());
    // Offsets are in bits. With no tags and no text the trie starts after 24 + 4 + 1 = 29 bytes,
    // so h1 is 232.
    const uint32_t h1 = static_cast<uint32_t>(out.size() * 8);
    write_trie(image.first, out);
    // Both stay 0 when there is no second trie.
    uint32_t h2 = 0, h3 = 0;
    if (image.has_second) {
        h2 = static_cast<uint32_t>(out.size() * 8);
        write_trie(image.second, out);
        h3 = static_cast<uint32_t>(out.size() * 8);
        out.insert(out.end(), image.dn_lists.begin(), image.dn_lists.end());
    }
    set_u32(out, 0, image.h0);
    set_u32(out, 4, h1);
    set_u32(out, 8, h2);
    set_u32(out, 12, h3);
    set_u32(out, 16, image.h4);
    set_u32(out, 20, image.h5);
    return out;
}

// Values are packed without gaps: three of 3 bits take 9 bits, so two bytes. One too large for the
// width loses its high bits.
std::vector<uint8_t> pack_values(const std::vector<uint32_t>& values, uint32_t width) {
    BitWriter bits;
    for (uint32_t v : values) bits.put(v, width);
    return bits.bytes();
}

// The words must be sorted by letter code, because words with a common prefix are found as
// neighbours. words_in_preorder may be null; otherwise it receives the words in dn order.
std::vector<PhysNode> trie_nodes(const std::vector<std::string>& sorted_words,
                                 const std::vector<vqunicode_t>& alphabet, bool largest_first,
                                 std::vector<std::string>* words_in_preorder) {
    // Words as letter codes.
    std::vector<std::vector<uint32_t>> codes;
    for (const std::string& word : sorted_words) {
        std::vector<uint32_t> letters;
        if (alphabet.empty()) {
            // Read as unsigned, so bytes of 0x80 and above give codes 128..255 and not huge ones.
            for (unsigned char b : word) letters.push_back(b);
        } else {
            for (const char16_t ch : utf16(word)) {
                // A binary search, so the alphabet must be sorted; the index found is the letter
                // code.
                auto it = std::lower_bound(alphabet.begin(), alphabet.end(), ch);
                if (it == alphabet.end() || *it != ch)
                    throw std::invalid_argument("letter outside the alphabet");
                letters.push_back(static_cast<uint32_t>(it - alphabet.begin()));
            }
        }
        codes.push_back(letters);
    }

    std::vector<PhysNode> nodes;
    // The root is node 0 and carries no real letter. An empty word list leaves it without
    // children, which class_of() refuses.
    nodes.push_back(PhysNode::letter_node(0, false, !codes.empty()));
    // Builds the subtree of words [lo, hi) that share their first `depth` letters; returns the
    // node count and the word count.
    struct Builder {
        std::vector<PhysNode>& nodes;
        const std::vector<std::vector<uint32_t>>& codes;
        bool largest_first;
        std::vector<size_t>* order;  // word indexes in preorder, the dn order
        std::pair<uint32_t, uint32_t> children(size_t lo, size_t hi, size_t depth) {
            struct Group {
                size_t i, j;
            };
            std::vector<Group> groups;
            size_t i = lo;
            while (i < hi && codes[i].size() <= depth) ++i;  // the parent's own word
            while (i < hi) {
                // [i, j) becomes the run of words with the same next letter.
                size_t j = i;
                while (j < hi && codes[j].size() > depth && codes[j][depth] == codes[i][depth]) ++j;
                groups.push_back({i, j});
                i = j;
            }
            if (largest_first) {
                // Orders siblings by word count, largest first. A stable sort keeps letter order
                // among equals, and since the dn order follows the nodes, it changes as well.
                std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
                    return a.j - a.i > b.j - b.i;
                });
            }
            uint32_t node_total = 0, word_total = 0;
            for (size_t g = 0; g < groups.size(); ++g) {
                const size_t gi = groups[g].i, gj = groups[g].j;
                // A shorter word sorts before its continuations, so only the first of the group
                // can end at this node.
                const bool terminal = codes[gi].size() == depth + 1;
                const bool has_children = gj - gi > (terminal ? 1u : 0u);
                // An index rather than a reference: the recursion appends to nodes and may move
                // them.
                const size_t at = nodes.size();
                nodes.push_back(PhysNode::letter_node(codes[gi][depth], terminal, has_children));
                // Recorded before the descent, so a word gets its dn before the words that
                // continue it.
                if (terminal) order->push_back(gi);
                auto sub = children(gi, gj, depth + 1);
                const uint32_t size = 1 + sub.first;
                const uint32_t words = sub.second + (terminal ? 1 : 0);
                // The distance leads over the subtree to the next sibling, and words says how many
                // dns are skipped. For "ab", "ac", "b" the nodes are root, a, b, c, b: the first a
                // has distance 3 and words 2, and 1 + 3 = 4 is the last b. The last sibling has
                // nothing to lead to and keeps distance 0.
                if (g + 1 < groups.size()) {
                    nodes[at].distance = size;
                    nodes[at].words = words;
                }
                node_total += size;
                word_total += words;
            }
            return {node_total, word_total};
        }
    };
    std::vector<size_t> order;
    Builder b{nodes, codes, largest_first, &order};
    b.children(0, codes.size(), 0);
    if (words_in_preorder != nullptr) {
        words_in_preorder->clear();
        for (size_t i : order) words_in_preorder->push_back(sorted_words[i]);
    }
    return nodes;
}

BuiltImage build_image(const std::vector<WordEntry>& words, const BuildOptions& options) {
    std::map<std::string, uint32_t> unique;
    for (const WordEntry& e : words) {
        // An empty word would have to end at the root, which is never terminal.
        if (e.word.empty()) throw std::invalid_argument("empty word");
        // A repeated word is stored once, with its last priority.
        unique[e.word] = e.priority;
    }
    std::vector<vqunicode_t> alphabet;
    if (!options.byte_mode) {
        std::vector<vqunicode_t> units;
        for (const auto& kv : unique) {
            for (const char16_t ch : utf16(kv.first)) units.push_back(ch);
        }
        // Sorted and without duplicates, as the binary search in trie_nodes() requires. More than
        // 255 different units make assemble_trie() throw.
        std::sort(units.begin(), units.end());
        units.erase(std::unique(units.begin(), units.end()), units.end());
        alphabet = units;
    }

    // Preorder of letter codes: byte order, or code-point order (the alphabet is sorted).
    std::vector<std::string> sorted;
    for (const auto& kv : unique) sorted.push_back(kv.first);
    if (!options.byte_mode) {
        // Decodes UTF-8 of one to three bytes, which covers U+0000..U+FFFF, and stops at a zero
        // byte. é is C3 A9: 3 << 6 | 0x29 = 0xE9.
        auto key = [](const std::string& s) {
            std::vector<uint32_t> k;
            const auto* p = reinterpret_cast<const uint8_t*>(s.c_str());
            while (*p != 0) {
                if (p[0] < 0x80) {
                    k.push_back(*p++);
                } else if ((p[0] & 0xE0) == 0xC0) {
                    k.push_back((p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu));
                    p += 2;
                } else {
                    k.push_back((p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu));
                    p += 3;
                }
            }
            return k;
        };
        std::sort(sorted.begin(), sorted.end(),
                  [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    }

    RawImage raw;
    raw.text = options.text;
    for (const FieldTag& f : options.fields) {
        // Always four bytes, as write_image() demands: "fw", the width character and the
        // attribute.
        raw.tags.push_back(std::string("fw") + f.width + static_cast<char>(f.attribute));
    }
    std::vector<std::string> by_dn;
    const std::vector<PhysNode> nodes = trie_nodes(sorted, alphabet, options.largest_first, &by_dn);
    raw.first = assemble_trie(nodes, alphabet);

    BuiltImage built;
    built.image = write_image(raw);
    built.words_by_dn = by_dn;
    built.node_count = static_cast<uint32_t>(nodes.size());
    std::vector<uint32_t> priorities;
    // Looked up in dn order, so value d belongs to words_by_dn[d].
    for (const std::string& w : by_dn) priorities.push_back(unique[w]);
    // The priorities are packed for the first field only. A digit is the width in bits, '4'
    // meaning 4, and 'n' stands for 3; without fields the values stay empty.
    if (!options.fields.empty()) {
        const char wc = options.fields[0].width;
        const uint32_t width = wc == 'n' ? 3 : static_cast<uint32_t>(wc - '0');
        built.values = pack_values(priorities, width);
    }
    return built;
}

// Stores the first value of each bucket whole and every later one as a difference in a prefix
// code. The values must never rise within a bucket, even from one list to the next; otherwise it
// returns false and leaves *out untouched.
bool build_dn_lists(const std::vector<std::vector<uint32_t>>& lists, std::vector<uint8_t>* out) {
    const uint32_t nb = static_cast<uint32_t>((lists.size() + WD_DN_BUCKET - 1) / WD_DN_BUCKET);
    // Entries of each bucket: (end flag, value); an empty list is one entry of value M.
    uint32_t max_value = 1;
    for (const auto& l : lists)
        for (uint32_t v : l) max_value = std::max(max_value, v);
    // V bounds the first values and the symbols; the symbols are at most M, so V = M works.
    const uint32_t b = bits_for(max_value);
    // The largest number of b bits: a maximum of 5 gives b = 3 and M = 7.
    const int64_t m = (int64_t{1} << b) - 1;
    const uint32_t v_header = static_cast<uint32_t>(m);

    std::vector<std::vector<std::pair<uint32_t, int64_t>>> buckets(nb);
    for (size_t d = 0; d < lists.size(); ++d) {
        auto& entries = buckets[d / WD_DN_BUCKET];
        if (lists[d].empty()) {
            entries.push_back({1, m});
            continue;
        }
        // The flag is 1 on the last value of a list, which is how lists within a bucket are told
        // apart.
        for (size_t i = 0; i < lists[d].size(); ++i)
            entries.push_back({i + 1 == lists[d].size() ? 1u : 0u, lists[d][i]});
    }
    // Symbols: value - previous + M, within 0..M.
    std::map<uint32_t, uint32_t> freq;
    for (const auto& entries : buckets) {
        for (size_t i = 1; i < entries.size(); ++i) {
            // With M = 7 the lists {5, 3} and {2} give 3 - 5 + 7 = 5 and 2 - 3 + 7 = 6. An empty
            // list after the 3 would give 7 - 3 + 7 = 11 and fail.
            const int64_t s = entries[i].second - entries[i - 1].second + m;
            if (s < 0 || s > m) return false;
            ++freq[static_cast<uint32_t>(s)];
        }
    }
    // Code lengths: a flat code over the symbols in value order (a valid prefix code).
    std::vector<uint32_t> symbols;
    for (const auto& kv : freq) symbols.push_back(kv.first);
    const uint32_t ns = static_cast<uint32_t>(symbols.size());
    // Five symbols need codes 0..4, so 3 bits; with one symbol or none the length is still 1.
    const uint32_t l = ns <= 1 ? 1 : bits_for(ns - 1);
    const uint32_t lmin = l;
    // At length l the codes 0..ns-1 are taken; the first-code word of a length is its largest
    // code, and the first-index word the index of that code's symbol.
    std::vector<uint32_t> first_code(l + 1, 0), first_index(l + 1, 0);
    first_code[l] = ns == 0 ? 0 : ns - 1;
    first_index[l] = ns == 0 ? 0 : ns - 1;
    std::map<uint32_t, uint32_t> code_of;
    for (uint32_t i = 0; i < ns; ++i) code_of[symbols[i]] = i;

    BitWriter data;
    std::vector<uint32_t> bucket_offsets;
    for (const auto& entries : buckets) {
        // Counted in bits from the start of the data, not of the output.
        bucket_offsets.push_back(static_cast<uint32_t>(data.bits()));
        for (size_t i = 0; i < entries.size(); ++i) {
            data.put(entries[i].first, 1);
            if (i == 0) {
                // Goes up to 2 * M, hence the extra bit: 5 is written as 5 + 7 = 12 in 4 bits.
                data.put(static_cast<uint64_t>(entries[i].second + m), b + 1);
                continue;
            }
            const uint32_t s = static_cast<uint32_t>(entries[i].second - entries[i - 1].second + m);
            const uint32_t code = code_of[s];
            // Highest bit first, unlike put() with a wider value, so that a code can be read by
            // appending one bit at a time.
            for (int bit = static_cast<int>(l) - 1; bit >= 0; --bit) data.put((code >> bit) & 1, 1);
        }
    }
    BitWriter w;
    const uint32_t header[6] = {nb, 0, v_header, ns, lmin, l};
    for (uint32_t h : header) w.put(h, 32);
    for (uint32_t off : bucket_offsets) w.put(off, 24);
    for (uint32_t i = 0; i <= l; ++i) w.put(first_code[i], l);
    for (uint32_t i = 0; i <= l; ++i) w.put(first_index[i], b + 1);
    for (uint32_t s : symbols) w.put(s, b + 1);
    // Copied bit by bit because the tables before need not end on a byte boundary; the limit
    // data.bits() leaves out the padding.
    for (size_t i = 0; i < data.bytes().size() * 8 && i < data.bits(); ++i)
        w.put((data.bytes()[i / 8] >> (i % 8)) & 1, 1);
    *out = w.bytes();
    return true;
}

OpenImage::OpenImage(std::vector<uint8_t> image, std::vector<std::vector<uint8_t>> fields,
                     uint32_t base, uint32_t value_base, bool stream) {
    // Zero bytes in front place the image at offset base; each field file gets value_base of them
    // in the same way.
    std::vector<uint8_t> first(base, 0);
    first.insert(first.end(), image.begin(), image.end());
    bytes_.push_back(std::move(first));
    for (auto& f : fields) {
        std::vector<uint8_t> v(value_base, 0);
        v.insert(v.end(), f.begin(), f.end());
        bytes_.push_back(std::move(v));
    }
    open(base, std::vector<uint32_t>(fields.size(), value_base), stream);
}

std::unique_ptr<OpenImage> OpenImage::at_offsets(std::vector<uint8_t> image,
                                                 std::vector<std::vector<uint8_t>> fields,
                                                 const std::vector<uint32_t>& field_offsets) {
    // Takes the files as they are, with the image at offset 0 and a separate offset for each
    // field.
    std::unique_ptr<OpenImage> opened(new OpenImage());
    opened->bytes_.push_back(std::move(image));
    for (auto& f : fields) opened->bytes_.push_back(std::move(f));
    opened->open(0, field_offsets, false);
    return opened;
}

void OpenImage::open(uint32_t base, const std::vector<uint32_t>& field_offsets, bool stream) {
    files_.reserve(bytes_.size());
    if (stream) {
        // The host reads from bytes_[0], so both must live as long as the image; the size is set
        // on the record by hand.
        host_ = std::make_unique<MemoryHostFile>(bytes_[0], 1);
        files_.push_back(stream_record(host_.get()));
        files_.back().size = static_cast<uint32_t>(bytes_[0].size());
    } else {
        files_.push_back(memory_record(bytes_[0].data(), static_cast<uint32_t>(bytes_[0].size()),
                                       VQ_MEMORY_HOST));
    }
    for (size_t k = 1; k < bytes_.size(); ++k) {
        // Field files grow when written past their end, as the RAM image's part does.
        files_.push_back(memory_record(heap_copy(bytes_[k]),
                                       static_cast<uint32_t>(bytes_[k].size()), VQ_MEMORY_HEAP,
                                       VQ_RamFile));
    }
    // Addresses are taken only when files_ is complete, since adding a record could move the
    // others.
    std::vector<dictionary_file*> pointers;
    std::vector<uint32_t> offsets;
    for (size_t k = 0; k < files_.size(); ++k) {
        pointers.push_back(&files_[k]);
        // File 0 is the image, so field k uses offset k - 1; at() throws when there are too few
        // offsets.
        offsets.push_back(k == 0 ? base : field_offsets.at(k - 1));
    }
    image_ = wd_image_open(pointers.data(), offsets.data(), static_cast<uint32_t>(pointers.size()));
}

OpenImage::~OpenImage() {
    // The image is closed before the memory it was opened on is freed. Record 0 is skipped: its
    // bytes belong to bytes_ or host_.
    wd_image_close(image_);
    for (size_t k = 1; k < files_.size(); ++k) nerith_free(files_[k].data.bytes);
}

// k counts the files, so the first field is 1. The copy shows the current bytes and size,
// including later writes and the zeros in front.
std::vector<uint8_t> OpenImage::field_bytes(size_t k) const {
    const dictionary_file& f = files_.at(k);
    return std::vector<uint8_t>(f.data.bytes, f.data.bytes + f.size);
}

}  // namespace kvtest
