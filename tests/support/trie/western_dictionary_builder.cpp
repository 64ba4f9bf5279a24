/*
 * Builds a matching western rom, ram and usr set from a word list and opens it through the
 * dictionary API. build_western_files first has a trie image built, which fixes the dn order; the
 * priorities, the index and the part-of-speech tags all follow that order, not the order of the
 * input. WesternDictionary then holds the three files as records, the rom in its own vector and
 * the other two in heap copies, and owns the handle opened on them.
 */
#include "tests/support/trie/western_dictionary_builder.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <tuple>

#include "dictionary/dictionary_api.h"
#include "dictionary/nerith_memory.h"
#include "tests/support/dictionary/image_fixture.h"
#include "tests/support/trie/trie_image_builder.h"
#include "tests/support/trie/user_image_builder.h"

namespace kvtest {

namespace {

// Least significant byte first, as in put_u16.
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_u16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// The first two characters of a word as UTF-16 units (0 for a missing second).
std::pair<uint32_t, uint32_t> first_letters(const std::string& word) {
    uint32_t units[2] = {0, 0};
    size_t i = 0;
    for (int k = 0; k < 2 && i < word.size(); ++k) {
        const auto b = static_cast<uint8_t>(word[i]);
        if (b < 0x80) {
            units[k] = b;
            i += 1;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < word.size()) {
            // Joins the payload bits of a two-byte sequence: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
            units[k] = (b & 0x1Fu) << 6 | (static_cast<uint8_t>(word[i + 1]) & 0x3Fu);
            i += 2;
        } else if (i + 2 < word.size()) {
            units[k] = (b & 0x0Fu) << 12 | (static_cast<uint8_t>(word[i + 1]) & 0x3Fu) << 6 |
                       (static_cast<uint8_t>(word[i + 2]) & 0x3Fu);
            i += 3;
        } else {
            // A sequence cut off by the end of the word stops the scan and leaves the remaining
            // units 0.
            break;
        }
    }
    return {units[0], units[1]};
}

// Blocks (first, 0) and (first, second) over the word-id runs of the words in dn order.
std::vector<uint8_t> dn_index(const std::vector<std::string>& words_by_dn) {
    // The ordered map decides the stored order: blocks sort by first letter, and (first, 0) comes
    // before each (first, second).
    std::map<std::pair<uint32_t, uint32_t>, std::pair<uint32_t, uint32_t>> blocks;
    // Keeps one inclusive dn range per key. This suits the preorder of a trie, where words with a
    // common prefix have neighbouring dns. The words ab, ac, b as dns 0, 1, 2 give (a,0) = 0..1,
    // (a,b) = 0..0, (a,c) = 1..1 and (b,0) = 2..2.
    auto widen = [&](std::pair<uint32_t, uint32_t> key, uint32_t dn) {
        auto it = blocks.find(key);
        if (it == blocks.end()) {
            blocks[key] = {dn, dn};
        } else {
            it->second.first = std::min(it->second.first, dn);
            it->second.second = std::max(it->second.second, dn);
        }
    };
    for (uint32_t dn = 0; dn < words_by_dn.size(); ++dn) {
        const auto letters = first_letters(words_by_dn[dn]);
        widen({letters.first, 0}, dn);
        if (letters.second != 0) widen(letters, dn);
    }
    // Two counts, then 12 bytes per block; the four blocks of that example take 8 + 48 = 56 bytes.
    std::vector<uint8_t> out;
    put_u32(out, static_cast<uint32_t>(blocks.size()));
    put_u32(out, static_cast<uint32_t>(words_by_dn.size()));
    for (const auto& b : blocks) {
        put_u16(out, b.first.first);
        put_u16(out, b.first.second);
        put_u32(out, b.second.first);
        put_u32(out, b.second.second);
    }
    return out;
}

// `tags` must be in dn order, since a tag is found by its position alone. The sizes and defaults
// come after the data, as five trailing words.
std::vector<uint8_t> pos_data(const std::vector<uint32_t>& tags, const WesternBuildOptions& o) {
    const uint32_t n = o.pos_count;
    // An n * n and an n * n * n byte table, both left zero; for n = 2 that is 4 + 8 = 12 bytes.
    // The casts keep the products from wrapping at 32 bits.
    std::vector<uint8_t> out(static_cast<size_t>(n) * n + static_cast<size_t>(n) * n * n, 0);
    for (uint32_t t = 0; t < n; ++t) {
        const std::vector<uint32_t>* row = t < o.pos_next_words.size() ? &o.pos_next_words[t] : nullptr;
        // Each tag has exactly 20 slots: a shorter or missing row is filled up with 0xFFFFFFFF,
        // and entries past the 20th are dropped.
        for (uint32_t i = 0; i < 20; ++i) {
            put_u32(out, row != nullptr && i < row->size() ? (*row)[i] : 0xFFFFFFFFu);
        }
    }
    // Rounded up to whole bytes: three tags of 6 bits make 18 bits, so 3 bytes.
    std::vector<uint8_t> packed((tags.size() * o.pos_bits + 7) / 8, 0);
    for (size_t id = 0; id < tags.size(); ++id) {
        for (uint32_t b = 0; b < o.pos_bits; ++b) {
            const size_t bit = id * o.pos_bits + b;
            // Most significant bit first, unlike pack_values. With 6 bits, tag 5 at id 1 covers
            // bits 6 to 11 and sets bits 9 and 11, so byte 1 gets 0x50.
            if ((tags[id] >> (o.pos_bits - 1 - b)) & 1) packed[bit / 8] |= 0x80 >> (bit % 8);
        }
    }
    out.insert(out.end(), packed.begin(), packed.end());
    put_u32(out, static_cast<uint32_t>(packed.size()));
    put_u32(out, o.pos_bits);
    put_u32(out, o.default_pos);
    put_u32(out, o.start_pos);
    put_u32(out, n);
    return out;
}

// The words in the first trie, their links in the second, a dn list per word.
BuiltImage linked_image(const std::vector<WesternWord>& words) {
    std::map<std::string, const WesternWord*> by_word;
    std::map<std::string, uint32_t> link_dn;
    for (const WesternWord& w : words) {
        // Points into `words`, and a repeated word keeps its last entry.
        by_word[w.word] = &w;
        // The 0 is a placeholder; the real dn is known only once the second trie has been laid
        // out.
        for (const std::string& l : w.links) link_dn[l] = 0;
    }
    // Copying out of the maps gives the sorted, unique lists that trie_nodes requires.
    std::vector<std::string> sorted;
    for (const auto& kv : by_word) sorted.push_back(kv.first);
    std::vector<std::string> link_texts;
    for (const auto& kv : link_dn) link_texts.push_back(kv.first);
    RawImage raw;
    raw.text = "linked";
    // Width character 8 and attribute 1; the width must agree with the 8 bits given to pack_values
    // below.
    raw.tags = {std::string("fw8\x01", 4)};
    BuiltImage built;
    raw.first = assemble_trie(trie_nodes(sorted, {}, false, &built.words_by_dn));
    std::vector<std::string> links_by_dn;
    raw.second = assemble_trie(trie_nodes(link_texts, {}, false, &links_by_dn));
    raw.has_second = true;
    for (uint32_t i = 0; i < links_by_dn.size(); ++i) link_dn[links_by_dn[i]] = i;
    std::vector<std::vector<uint32_t>> lists;
    std::vector<uint32_t> priorities;
    for (const std::string& w : built.words_by_dn) {
        std::vector<uint32_t> list;
        // Keeps the order in which the word names its links, so the caller's order decides whether
        // build_dn_lists can store the lists.
        for (const std::string& l : by_word[w]->links) list.push_back(link_dn[l]);
        lists.push_back(list);
        priorities.push_back(by_word[w]->priority);
    }
    if (!build_dn_lists(lists, &raw.dn_lists)) throw std::invalid_argument("links out of order");
    built.image = write_image(raw);
    built.values = pack_values(priorities, 8);
    return built;
}

}  // namespace

WesternFiles build_western_files(const std::vector<WesternWord>& words,
                                 const WesternBuildOptions& options) {
    std::vector<WordEntry> entries;
    std::map<std::string, uint32_t> tag_of;
    for (const WesternWord& w : words) {
        entries.push_back({w.word, w.priority});
        // The last tag of a repeated word wins, like its priority.
        tag_of[w.word] = w.pos_tag;
    }
    BuildOptions build;
    build.byte_mode = true;
    build.largest_first = true;
    bool linked = false;
    // One word with links sends the whole list through linked_image, which lays siblings out in
    // letter order and not largest first, so the same words can get other dns.
    for (const WesternWord& w : words) linked |= !w.links.empty();
    const BuiltImage image = linked ? linked_image(words) : build_image(entries, build);

    WesternFiles files;
    files.words_by_dn = image.words_by_dn;
    files.rom = image_header("w_" + options.language + ".rom", options.struct_version,
                             options.data_version);
    // Offsets of the trie image and of the index, counted from the start of this pair; the first
    // is the pair's own size. An image of 100 bytes gives 8 and 108, so nothing may be put between
    // these pieces.
    put_u32(files.rom, 8);
    put_u32(files.rom, static_cast<uint32_t>(8 + image.image.size()));
    files.rom.insert(files.rom.end(), image.image.begin(), image.image.end());
    const std::vector<uint8_t> index = dn_index(image.words_by_dn);
    files.rom.insert(files.rom.end(), index.begin(), index.end());
    // Structure version 5.002 gets no part-of-speech section; any other version has it straight
    // after the index.
    if (options.struct_version != "5.002") {
        std::vector<uint32_t> tags;
        for (const std::string& w : image.words_by_dn) tags.push_back(tag_of[w]);
        const std::vector<uint8_t> pos = pos_data(tags, options);
        files.rom.insert(files.rom.end(), pos.begin(), pos.end());
    }
    uint32_t part0 = 0;
    files.ram = values_ram_image(image.values, options.language, &part0);
    // The ram's header carries the structure version of the set.
    const std::vector<uint8_t> header = image_header("w_" + options.language + ".ram",
                                                     options.struct_version, options.data_version);
    // Overwrites the header in place, so the file keeps its size and the parts stay where they
    // are.
    std::copy(header.begin(), header.end(), files.ram.begin());
    return files;
}

std::vector<uint8_t> western_user_file(const std::string& language,
                                       const std::string& struct_version) {
    std::vector<uint8_t> file = empty_user_image();
    const std::vector<uint8_t> header = image_header("western_" + language + ".usr", struct_version, "1");
    std::copy(header.begin(), header.end(), file.begin());
    return file;
}

// The rom record points into rom_, while the ram and usr records get heap copies that the
// destructor frees. The usr record is made even without with_user; open just leaves it out.
WesternDictionary::WesternDictionary(const WesternFiles& files, bool with_user)
    : rom_(files.rom), with_user_(with_user) {
    records_[0] = memory_record(rom_.data(), static_cast<uint32_t>(rom_.size()), VQ_MEMORY_HOST,
                                VQ_RomFile);
    records_[1] = memory_record(heap_copy(files.ram), static_cast<uint32_t>(files.ram.size()),
                                VQ_MEMORY_HEAP, VQ_RamFile);
    const std::vector<uint8_t> usr = western_user_file();
    records_[2] =
        memory_record(heap_copy(usr), static_cast<uint32_t>(usr.size()), VQ_MEMORY_HEAP, VQ_UsrFile);
}

WesternDictionary::~WesternDictionary() {
    // The handle goes first, because it was opened on the records whose buffers are freed next.
    close();
    nerith_free(records_[1].data.bytes);
    nerith_free(records_[2].data.bytes);
}

// Ends any earlier session, so a handle returned before is no longer valid.
dictionary_handle* WesternDictionary::open(const std::vector<dictionary_file*>& extra) {
    close();
    // Without a user file the third slot is null, not absent, so the extra files start at index 3
    // either way.
    std::vector<dictionary_file*> files = {&records_[0], &records_[1],
                                           with_user_ ? &records_[2] : nullptr};
    files.insert(files.end(), extra.begin(), extra.end());
    handle_ = VQ_NonChineseInitializeDictionary(VQ_DICTIONARY_TYPE_WESTERN, files.data(),
                                                static_cast<uint32_t>(files.size()));
    return handle_;
}

void WesternDictionary::close() {
    if (handle_ != nullptr) VQ_DeinitializeDictionary(handle_);
    // Clearing the handle makes a second close do nothing, as when the destructor follows an
    // explicit close.
    handle_ = nullptr;
}

}  // namespace kvtest
