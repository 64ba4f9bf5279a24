/*
 * Serialises a tree of word nodes into one byte vector whose links are offsets from its start.
 * Each node is followed by its word records and then, recursively, its children, and a link is
 * patched once its target's offset is known. Positions are kept as offsets because the vector may
 * reallocate as it grows.
 */
#include "support/dictionary/v4_user_fixture.h"

namespace kvtest {

namespace {

void put_u32(std::vector<uint8_t>* bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Emits the node at the end of `out` and returns its offset.
uint32_t emit(const V4Node& node, std::vector<uint8_t>* out) {
    uint32_t at = static_cast<uint32_t>(out->size());
    // In the 14 bytes, the first record's offset goes at +2, the first child's at +6 and the next
    // sibling's at +10. Links without a target stay zero.
    out->resize(out->size() + 14, 0);
    size_t link = at + 2;  // where the next record's offset goes
    for (const std::u16string& word : node.words) {
        uint32_t record = static_cast<uint32_t>(out->size());
        put_u32(out, link, record);
        out->resize(out->size() + 5, 0);
        // The next word is linked from byte 1 of this record, so the words form a chain in their
        // given order.
        link = record + 1;
        for (char16_t unit : word) {
            out->push_back(static_cast<uint8_t>(unit & 0xFF));
            out->push_back(static_cast<uint8_t>(unit >> 8));
        }
    }
    size_t child_link = at + 6;
    for (const V4Node& child : node.children) {
        uint32_t offset = emit(child, out);
        put_u32(out, child_link, offset);
        child_link = offset + 10;
    }
    return at;
}

}  // namespace

std::vector<uint8_t> v4_chinese_tree(const V4Node& root) {
    std::vector<uint8_t> out(4, 0);
    emit(root, &out);
    // The size counts its own four bytes: a root without words or children gives 18.
    put_u32(&out, 0, static_cast<uint32_t>(out.size()));
    return out;
}

V4Node v4_deep_chain(int levels, char16_t word_unit) {
    V4Node root;
    V4Node* node = &root;
    for (int depth = 1; depth <= levels; ++depth) {
        node->children.push_back(
            V4Node{{std::u16string(static_cast<size_t>(depth), word_unit)}, {}});
        // The pointer stays valid because this children vector gets no second element.
        node = &node->children.back();
    }
    return root;
}

}  // namespace kvtest
