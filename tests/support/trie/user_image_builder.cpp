/*
 * Turns hand-written nodes and word entries into a two-part RAM image and reads them back through
 * the image's part table. user_image writes words as part 0 and nodes as part 1, each behind a
 * 4-byte count, and the two readers rely on those indexes. encode_user_node and decode_user_node
 * share one bit layout and must change together. UserDictionary opens a store on such an image and
 * converts its ASCII arguments to terminated units for each call.
 */
#include "support/trie/user_image_builder.h"

#include "support/dictionary/ram_image_fixture.h"

namespace kvtest {

std::vector<uint8_t> encode_user_node(const UserNode& n) {
    // 80 bits, most significant first: ch 16, back 20, next 20, child 20, marks 2, zero 2.
    std::vector<uint8_t> out(10, 0);
    // Takes only the low `width` bits of the value and ORs them into zeroed bytes, so a field can
    // be written just once. put(16, 20, 0xFFFFF) fills bytes 2 and 3 and the high half of byte 4.
    auto put = [&out](int bit, int width, uint32_t value) {
        for (int i = 0; i < width; ++i) {
            if ((value >> (width - 1 - i)) & 1) {
                const int b = bit + i;
                out[b / 8] |= static_cast<uint8_t>(0x80 >> (b % 8));
            }
        }
    };
    put(0, 16, n.ch);
    put(16, 20, n.back);
    put(36, 20, n.next);
    put(56, 20, n.child);
    // The marks land in byte 9, below the last four bits of child: 0x08 for first_child and 0x04
    // for end.
    put(76, 1, n.first_child);
    put(77, 1, n.end);
    return out;
}

// `raw` must have 10 readable bytes; no length is passed to check against.
UserNode decode_user_node(const uint8_t* raw) {
    auto get = [raw](int bit, int width) {
        uint32_t v = 0;
        for (int i = 0; i < width; ++i) {
            const int b = bit + i;
            v = v << 1 | ((raw[b / 8] >> (7 - b % 8)) & 1);
        }
        return v;
    };
    UserNode n;
    n.ch = get(0, 16);
    n.back = get(16, 20);
    n.next = get(36, 20);
    n.child = get(56, 20);
    n.first_child = get(76, 1) != 0;
    n.end = get(77, 1) != 0;
    return n;
}

std::vector<uint8_t> user_image(const UserImageLayout& layout) {
    std::vector<uint8_t> words(4, 0);
    // Only a negative word_count selects the real size, so an override of 0 writes 0.
    put_u32_at(&words, 0,
               static_cast<uint32_t>(layout.word_count >= 0
                                         ? layout.word_count
                                         : static_cast<int64_t>(layout.word_list.size())));
    for (uint32_t entry : layout.word_list) {
        // Low byte first; the top 8 bits of an entry are dropped.
        for (int i = 0; i < 3; ++i) words.push_back(static_cast<uint8_t>(entry >> (8 * i)));
    }
    std::vector<uint8_t> nodes(4, 0);
    put_u32_at(
        &nodes, 0,
        static_cast<uint32_t>(layout.node_count >= 0 ? layout.node_count
                                                     : static_cast<int64_t>(layout.nodes.size())));
    for (const UserNode& n : layout.nodes) {
        std::vector<uint8_t> raw = encode_user_node(n);
        nodes.insert(nodes.end(), raw.begin(), raw.end());
    }
    // Capacity counts the 4-byte count too: two nodes with a slack of 64 give 4 + 20 + 64 = 88 for
    // the node part.
    const uint32_t word_capacity = static_cast<uint32_t>(words.size()) + layout.slack;
    const uint32_t node_capacity = static_cast<uint32_t>(nodes.size()) + layout.slack;
    return ram_image({{words, word_capacity}, {nodes, node_capacity}}, "w_usr.ram");
}

std::vector<uint8_t> empty_user_image(uint32_t slack) {
    UserImageLayout layout;
    layout.nodes = {UserNode{}};
    layout.slack = slack;
    return user_image(layout);
}

// The count is read first, then used to size the second read. It may claim more than the part
// holds, so the loop also stops at the last whole record: a count of 3 over 24 bytes yields two
// nodes.
std::vector<UserNode> user_nodes(const std::vector<uint8_t>& file) {
    const std::vector<uint8_t> head = ram_part_data(file, 1, 4);
    const uint32_t count = u32_at(head, 0);
    const std::vector<uint8_t> data = ram_part_data(file, 1, 4 + 10 * count);
    std::vector<UserNode> out;
    for (uint32_t i = 0; i < count && 4 + 10 * (i + 1) <= data.size(); ++i) {
        out.push_back(decode_user_node(data.data() + 4 + 10 * i));
    }
    return out;
}

std::vector<uint32_t> user_word_list(const std::vector<uint8_t>& file) {
    const uint32_t count = u32_at(ram_part_data(file, 0, 4), 0);
    const std::vector<uint8_t> data = ram_part_data(file, 0, 4 + 3 * count);
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < count && 4 + 3 * (i + 1) <= data.size(); ++i) {
        const uint8_t* e = data.data() + 4 + 3 * i;
        out.push_back(e[0] | static_cast<uint32_t>(e[1]) << 8 | static_cast<uint32_t>(e[2]) << 16);
    }
    return out;
}

// Widens char by char without decoding UTF-8, hence ASCII only.
std::u16string u16(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::vector<vqunicode_t> units(const std::string& ascii) {
    std::vector<vqunicode_t> out(ascii.begin(), ascii.end());
    out.push_back(0);
    return out;
}

// Null gives an empty string, and a unit of 128 or more shows as '?'.
std::string ascii(const vqunicode_t* units) {
    std::string out;
    for (; units != nullptr && *units != 0; ++units) {
        out += *units < 128 ? static_cast<char>(*units) : '?';
    }
    return out;
}

std::vector<uint8_t> utf16le(const std::u16string& text, bool bom) {
    std::vector<uint8_t> out;
    if (bom) {
        out.push_back(0xFF);
        out.push_back(0xFE);
    }
    for (char16_t u : text) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
    return out;
}

// An odd last byte is dropped, and a byte-order mark stays in the result as unit 0xFEFF.
std::u16string from_utf16le(const std::vector<uint8_t>& bytes) {
    std::u16string out;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        out.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    }
    return out;
}

// file_ is declared before store_, so its record exists when the store opens and outlives
// nwud_uninit in the destructor.
UserDictionary::UserDictionary(const std::vector<uint8_t>& image, RamStorage storage)
    : file_(storage, image) {
    nwud_init(file_.record(), &store_);
}

int UserDictionary::add(const std::string& word, int32_t priority, uint32_t tag,
                        const std::string& code) {
    // The temporary vectors live until the full expression ends, which keeps both pointers valid
    // during the call.
    return nwud_add_word(units(word).data(), units(code).data(), store_, priority, tag);
}

int32_t UserDictionary::dn(const std::string& word) {
    // Looks up under "en", the default code of add, whatever code the word was added with.
    return nwud_find_dn(units(word).data(), units("en").data(), store_);
}

std::string UserDictionary::word_of(int32_t index) {
    vqunicode_t path[NWUD_PATH_SIZE];
    if (nwud_search_dn(index, path, NWUD_PATH_SIZE, store_) != 0) return "<none>";
    // The path starts with the code, so the word begins NWUD_CODE_LENGTH units in.
    return ascii(path + NWUD_CODE_LENGTH);
}

}  // namespace kvtest
