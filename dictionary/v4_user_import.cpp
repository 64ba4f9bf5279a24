/*
 * Brings user words from two file layouts into a dictionary: a text with one entry per line, and a
 * binary tree whose nodes link to word records by file offset. The text import reads the whole
 * file and passes each line to import_line, while the tree import reads fields on demand and
 * recurses through ncd_import_v4_node. Results of the add calls are ignored, and words added
 * before damage is found stay in the dictionary even though the tree import then returns -1.
 */
#include "dictionary/v4_user_import.h"

#include <cstring>

#include "dictionary/dictionary_api.h"
#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/wchar_utils.h"

// Imported words carry the user-word kind at the middle priority.
static const uint32_t kImportedTag = 3;
static const int32_t kImportedPriority = 4;

// Offsets inside a tree node and a word record.
static const uint32_t kNodeWords = 2;
static const uint32_t kNodeChild = 6;
static const uint32_t kNodeSibling = 10;
// Links are four bytes wide, so the sibling link at 10 ends exactly here; one check for this many
// bytes covers all three.
static const uint32_t kNodeBytes = 14;
static const uint32_t kRecordNext = 1;
static const uint32_t kRecordWord = 5;

static const vqunicode_t kFirstHanzi = 0x4E00;
static const vqunicode_t kLastHanzi = 0x9FA5;

static inline bool is_line_end(uint8_t byte) {
    return byte == '\r' || byte == '\n';
}

// Copies the token at `*at` (at most 63 units) and moves past it: false when it is longer.
static bool take_token(const vqunicode_t* line, int* at, vqunicode_t* out) {
    int n = 0;
    while (line[*at] != 0 && !is_white_space(line[*at])) {
        // Tested before storing, so the last unit stays free for the terminator. At the end of the
        // line the token is empty and the result still true, which is how import_line sees that
        // there is no second token.
        if (n == VQ_WORD_SIZE - 1) return false;
        out[n++] = line[(*at)++];
    }
    out[n] = 0;
    return true;
}

static void skip_space(const vqunicode_t* line, int* at) {
    while (line[*at] != 0 && is_white_space(line[*at])) ++*at;
}

static void import_line(dictionary_handle* handle, const char* bytes, candidate_item* item) {
    vqunicode_t line[VQ_V4_MAX_LINE_BYTES + 1];
    str_to_wstr(line, bytes);
    vqunicode_t key[VQ_WORD_SIZE];
    vqunicode_t second[VQ_WORD_SIZE];
    std::memset(key, 0, sizeof(key));
    int at = 0;
    skip_space(line, &at);
    if (!take_token(line, &at, key) || key[0] == 0) return;
    skip_space(line, &at);
    if (!take_token(line, &at, second)) return;

    // With two tokens the first is the key and the second the word; a single token is the word
    // itself and is added with a null key. Anything after the second token is ignored.
    bool keyed = second[0] != 0;
    wchar_cpy(item->word, keyed ? second : key);
    if (VQ_IsWordExists(handle, item) != 0) return;
    // Set after the lookup, which gets the same item by pointer, so both values hold at the add.
    item->tag = kImportedTag;
    item->priority = kImportedPriority;
    VQ_AddWordToDictionary(handle, item, keyed ? key : nullptr);
}

int nwd_import_v4_user_dictionary(dictionary_handle* handle, dictionary_file* file) {
    if (handle == nullptr || file == nullptr) return -1;
    image_store* store = store_open(file, 0, 0);
    if (store == nullptr) return -1;
    uint32_t size = file->size;
    // An empty file still asks for one byte, so a null result can only mean failure.
    uint8_t* text = static_cast<uint8_t*>(nerith_malloc(size == 0 ? 1 : size));
    if (text == nullptr ||
        (size > 0 && store->read(text, size, 0, store) != static_cast<int>(size))) {
        nerith_free(text);
        store_close(store);
        return -1;
    }

    candidate_item item;
    std::memset(&item, 0, sizeof(item));
    char line[VQ_V4_MAX_LINE_BYTES + 1];
    uint32_t start = 0;
    while (start < size) {
        uint32_t end = start;
        while (end < size && !is_line_end(text[end])) ++end;
        // Each line-end byte closes a line, so "ab\r\ncd" gives lengths 2, 0 and 2, and the empty
        // middle one is skipped.
        uint32_t length = end - start;
        // A longer line holds no word of 63 units; it is passed over whole.
        if (length > 0 && length <= VQ_V4_MAX_LINE_BYTES) {
            std::memcpy(line, text + start, length);
            line[length] = 0;
            import_line(handle, line, &item);
        }
        start = end + 1;
    }
    nerith_free(text);
    store_close(store);
    return 0;
}

// Assembles the value low byte first whatever the host's byte order: 2C 01 00 00 reads as 300.
static bool read_u32(image_store* store, uint32_t offset, uint32_t* out) {
    uint8_t raw[4];
    if (store->read(raw, 4, offset, store) != 4) return false;
    *out = static_cast<uint32_t>(raw[0]) | static_cast<uint32_t>(raw[1]) << 8 |
           static_cast<uint32_t>(raw[2]) << 16 | static_cast<uint32_t>(raw[3]) << 24;
    return true;
}

// One more node or record visited; false once the file could not hold that many.
static bool spend(uint32_t* budget) {
    // The counter is shared by the whole recursion, so links that form a loop end in an error
    // instead of running forever. A file of 100 bytes allows 100 / 5 + 1 = 21 visits.
    if (*budget == 0) return false;
    --*budget;
    return true;
}

// Adds the word of the record at `record` (depth units); false on damage.
static bool import_word(image_store* store, uint32_t record, uint32_t depth,
                        dictionary_handle* handle) {
    // Words at the root would be empty; there is nothing to add.
    if (depth == 0) return true;
    candidate_item item;
    std::memset(&item, 0, sizeof(item));
    // Large enough because ncd_import_v4_node refuses a depth of VQ_V4_MAX_TREE_DEPTH or more
    // before it reads records.
    uint8_t raw[2 * (VQ_V4_MAX_TREE_DEPTH - 1)];
    uint32_t bytes = 2 * depth;
    if (store->read(raw, bytes, record + kRecordWord, store) != static_cast<int>(bytes)) {
        return false;
    }
    for (uint32_t i = 0; i < depth; ++i) {
        vqunicode_t unit = static_cast<vqunicode_t>(raw[2 * i] | raw[2 * i + 1] << 8);
        if (unit < kFirstHanzi || unit > kLastHanzi) return false;
        item.word[i] = unit;
    }
    item.word[depth] = 0;
    VQ_AddWordToDictionary(handle, &item, nullptr);
    return true;
}

void ncd_import_v4_node(image_store* store, uint32_t node, uint32_t depth,
                        dictionary_handle* handle, int* error, uint32_t* budget) {
    if (*error != 0) return;
    const uint32_t size = store->file->size;
    // node is compared with size before the subtraction, which would otherwise wrap around for an
    // offset past the end.
    if (depth >= VQ_V4_MAX_TREE_DEPTH || node >= size || size - node < kNodeBytes ||
        !spend(budget)) {
        *error = -1;
        return;
    }
    uint32_t record = 0;
    if (!read_u32(store, node + kNodeWords, &record)) {
        *error = -1;
        return;
    }
    // Depth is also the length of every word stored at this node. Offset 0 ends the chain.
    while (record != 0) {
        if (record >= size || !spend(budget) || !import_word(store, record, depth, handle) ||
            !read_u32(store, record + kRecordNext, &record)) {
            *error = -1;
            return;
        }
    }
    uint32_t child = 0;
    if (!read_u32(store, node + kNodeChild, &child)) {
        *error = -1;
        return;
    }
    // Siblings are followed in this loop and only children recurse, so the call stack is bounded
    // by the depth limit.
    while (child != 0 && *error == 0) {
        ncd_import_v4_node(store, child, depth + 1, handle, error, budget);
        if (*error != 0) return;
        // The child's own checks held, so its sibling field is inside the file.
        if (!read_u32(store, child + kNodeSibling, &child)) *error = -1;
    }
}

int ncd_import_v4_user_dictionary(dictionary_handle* handle, dictionary_file* file) {
    if (handle == nullptr || file == nullptr) return -1;
    image_store* store = store_open(file, 0, 0);
    if (store == nullptr) return -1;
    uint32_t declared = 0;
    // The first four bytes must state the file's exact size, so a truncated file is refused before
    // anything is added.
    if (!read_u32(store, 0, &declared) || declared != file->size) {
        store_close(store);
        return -1;
    }
    int error = 0;
    // Nodes and records lie at distinct offsets, each at least 5 bytes long.
    uint32_t budget = file->size / kRecordWord + 1;
    // The root node starts right after the size field.
    ncd_import_v4_node(store, 4, 0, handle, &error, &budget);
    store_close(store);
    return error;
}
