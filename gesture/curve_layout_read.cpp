// Reading the layout section of the gesture configuration into curve_layout_set.
#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/wchar_utils.h"
#include "gesture/curve_layout.h"
#include "gesture/curve_text.h"

namespace {

constexpr int kLineBytes = 128;
// Only a label's first character matters; longer labels are cut to this many bytes.
constexpr size_t kLabelBytes = 16;
// No layout fits in fewer bytes (a counts, key, row and neighbour line); bounds the count read
// from the image before anything is allocated for it.
constexpr uint32_t kMinLayoutBytes = 16;

// Hands out the configuration one line at a time. The returned pointer is into text, so the next
// call overwrites it; whatever is needed from a line must be taken before another is read.
struct line_reader {
    const uint8_t* buffer;
    uint32_t size;
    uint32_t position;
    char text[kLineBytes];

    // The next line, or null at the end of the data.
    const char* next() {
        return read_line(buffer, size, &position, text, kLineBytes) > 0 ? text : nullptr;
    }
    // The test keeps the unsigned difference from wrapping if position lies past size.
    uint32_t bytes_left() const { return position < size ? size - position : 0; }
};

bool scan_ints(const char* text, int32_t* out, int n) {
    for (int i = 0; i < n; ++i) {
        if (!curve_scan_int(&text, &out[i])) return false;
    }
    return true;
}

// The first UTF-16 unit of an 8-bit label (0 for an undecodable one).
vqunicode_t first_unit(const char* label) {
    vqunicode_t wide[kLabelBytes + 1];
    str_to_wstr(wide, label);
    return wide[0];
}

// Also used on a layout whose reading stopped halfway: curve_init_layout zeroes it first, so the
// parts not reached are null pointers and empty chains.
void free_layout(curve_layout* layout) {
    nerith_free(layout->first_corners);
    nerith_free(layout->second_corners);
    nerith_free(layout->neighbor_letters);
    for (curve_layout_index_node*& chain : layout->index) {
        while (chain != nullptr) {
            curve_layout_index_node* next = chain->next;
            nerith_free(chain);
            chain = next;
        }
    }
    memset(layout, 0, sizeof(*layout));
}

// One line per key: label, x1, y1, x2, y2. Keys enter the index before the aliases, and a
// character shared by two keys finds the first of them.
bool read_keys(line_reader* in, curve_layout* layout) {
    const int32_t keys = layout->key_count;
    for (int32_t i = 0; i < keys; ++i) {
        const char* text = in->next();
        if (text == nullptr) return false;
        char label[kLabelBytes];
        int32_t corners[4];
        if (!curve_scan_word(&text, label, sizeof(label)) || !scan_ints(text, corners, 4)) {
            return false;
        }
        const vqunicode_t c = first_unit(label);
        layout->first_corners[i] = {static_cast<uint16_t>(corners[0]),
                                    static_cast<uint16_t>(corners[1]), c};
        layout->second_corners[i] = {static_cast<uint16_t>(corners[2]),
                                     static_cast<uint16_t>(corners[3]), 0};
        if (curve_layout_index_add(layout, c, i) != 0) return false;
    }
    return true;
}

// One line per entry beyond the keys: the alias, then its owner. With 30 entries and 26 keys that
// is 4 lines. The owner is looked up in the index, so it may itself be an alias from an earlier
// line.
bool read_aliases(line_reader* in, curve_layout* layout) {
    for (int32_t i = layout->key_count; i < layout->entry_count; ++i) {
        const char* text = in->next();
        if (text == nullptr) return false;
        char alias[kLabelBytes];
        char owner[kLabelBytes];
        if (!curve_scan_word(&text, alias, sizeof(alias)) ||
            !curve_scan_word(&text, owner, sizeof(owner))) {
            return false;
        }
        // An owner without a key drops this alias but not the layout.
        const int32_t key = curve_index_by_key(layout, first_unit(owner));
        if (key >= 0 && curve_layout_index_add(layout, first_unit(alias), key) != 0) return false;
    }
    return true;
}

// Rows from the keys' top edges: a key whose y1 differs from the key before it opens a row.
// False for more rows than the tables hold.
bool find_rows(curve_layout* layout, int32_t* out_rows) {
    // row_starts[row + 1] is kept one past the newest key, so it ends the current row and starts
    // the next. Top edges 0, 0, 50 give starts 0, 2, 3 and two rows. The keys of a row must be
    // adjacent: a top edge that comes back later opens another row.
    layout->row_starts[0] = 0;
    layout->row_starts[1] = 1;
    int32_t row = 0;
    for (int32_t i = 1; i < layout->key_count; ++i) {
        if (layout->first_corners[i].y != layout->first_corners[i - 1].y) {
            // The highest row allowed is 6, whose end goes into entry 7, the last of the table.
            if (++row >= CURVE_MAX_ROWS) return false;
        }
        layout->row_starts[row + 1] = i + 1;
    }
    *out_rows = row + 1;
    return true;
}

bool read_rows(line_reader* in, curve_layout* layout) {
    for (int32_t r = 0; r < layout->row_count; ++r) {
        const char* text = in->next();
        int32_t range[2];
        if (text == nullptr || !scan_ints(text, range, 2)) return false;
        layout->row_ranges[r] = {static_cast<uint16_t>(range[0]), static_cast<uint16_t>(range[1]),
                                 0};
    }
    return true;
}

bool read_neighbors(line_reader* in, curve_layout* layout) {
    for (int32_t i = 0; i < layout->key_count; ++i) {
        const char* text = in->next();
        if (text == nullptr) return false;
        // The line is widened as a whole and its first 10 units are kept, with no separators
        // skipped. Entry 10 is left for the terminator that curve_get_neighbor stops at.
        vqunicode_t wide[kLineBytes];
        const int n = str_to_wstr(wide, text);
        const int kept = n < CURVE_NEIGHBOR_LETTERS ? n : CURVE_NEIGHBOR_LETTERS;
        memcpy(layout->neighbor_letters[i], wide, sizeof(vqunicode_t) * kept);
        layout->neighbor_letters[i][kept] = 0;
    }
    return true;
}

// The order is fixed: counts, keys, aliases, row ranges, neighbour lists. A false return leaves
// the allocations in layout, and curve_init_layout releases them through curve_deinit_layout.
bool read_layout(line_reader* in, curve_layout* layout) {
    const char* text = in->next();
    int32_t counts[3];
    if (text == nullptr || !scan_ints(text, counts, 3)) return false;
    const int32_t entries = counts[0];
    const int32_t keys = counts[1];
    const int32_t rows = counts[2];
    // curve_is_same_key measures by key 0, so a layout needs a key.
    if (keys < 1 || entries < keys || rows < 1 || rows > CURVE_MAX_ROWS) return false;
    // Every announced line takes at least a character and a separator.
    const int64_t lines = 2 * static_cast<int64_t>(keys) + (entries - keys) + rows;
    // Bounds the allocations below by the data present. The + 1 allows for a last line without a
    // separator: one key, no alias and one row make 3 lines, which need 5 bytes. In 64 bits the
    // sums cannot overflow on huge counts.
    if (lines * 2 > static_cast<int64_t>(in->bytes_left()) + 1) return false;

    layout->key_count = keys;
    layout->entry_count = entries;
    layout->first_corners = static_cast<curve_point*>(nerith_malloc(sizeof(curve_point) * keys));
    layout->second_corners = static_cast<curve_point*>(nerith_malloc(sizeof(curve_point) * keys));
    const size_t neighbor_bytes = sizeof(vqunicode_t) * CURVE_NEIGHBOR_SIZE * keys;
    layout->neighbor_letters =
        static_cast<vqunicode_t(*)[CURVE_NEIGHBOR_SIZE]>(nerith_malloc(neighbor_bytes));
    if (layout->first_corners == nullptr || layout->second_corners == nullptr ||
        layout->neighbor_letters == nullptr) {
        return false;
    }
    memset(layout->neighbor_letters, 0, neighbor_bytes);
    // Aliases look up their owners among the keys, so the keys come first. find_rows then needs
    // the keys' top edges, and read_rows needs row_count.
    if (!read_keys(in, layout) || !read_aliases(in, layout)) return false;
    int32_t found_rows = 0;
    if (!find_rows(layout, &found_rows) || found_rows != rows) return false;
    layout->row_count = rows;
    return read_rows(in, layout) && read_neighbors(in, layout);
}

}  // namespace

curve_layout_set* curve_init_layout(const uint8_t* buffer, uint32_t size, uint32_t* position) {
    if (size < 4 || *position > size - 4) return nullptr;
    const uint8_t* p = buffer + *position;
    const uint32_t count = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    line_reader in;
    in.buffer = buffer;
    in.size = size;
    in.position = *position + 4;
    // With 100 bytes left at most 6 layouts are accepted; a count of 0 is refused as well.
    if (count == 0 || count > in.bytes_left() / kMinLayoutBytes) return nullptr;

    curve_layout_set* set = static_cast<curve_layout_set*>(nerith_malloc(sizeof(curve_layout_set)));
    if (set == nullptr) return nullptr;
    set->count = 0;
    set->layouts = nullptr;
    // The array grows with the layouts actually read, not with the count the image claims.
    uint32_t room = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (i == room) {
            // Room doubles up to count: 1, 2, 4, 5 for five layouts. Growing may move the array,
            // so no pointer to a layout may be held across this step.
            room = room == 0 ? 1 : 2 * room;
            if (room > count) room = count;
            void* grown = nerith_realloc(set->layouts, sizeof(curve_layout) * room);
            if (grown == nullptr) {
                curve_deinit_layout(set);
                return nullptr;
            }
            set->layouts = static_cast<curve_layout*>(grown);
        }
        memset(&set->layouts[i], 0, sizeof(curve_layout));
        // Counted after it is zeroed and before it is read, so that curve_deinit_layout also frees
        // a layout that fails halfway.
        set->count = i + 1;
        if (!read_layout(&in, &set->layouts[i])) {
            curve_deinit_layout(set);
            return nullptr;
        }
    }
    *position = in.position;
    return set;
}

// Invalidates the pointers handed out by curve_get_layout, since they point into the set's array.
int curve_deinit_layout(curve_layout_set* set) {
    if (set == nullptr) return 0;
    for (uint32_t i = 0; i < set->count; ++i) free_layout(&set->layouts[i]);
    nerith_free(set->layouts);
    nerith_free(set);
    return 0;
}

curve_layout* curve_get_layout(curve_layout_set* set, int32_t i) {
    if (set == nullptr || i < 0 || static_cast<uint32_t>(i) >= set->count) return nullptr;
    return &set->layouts[i];
}

// Appending at the tail is what makes a character's first entry win in curve_index_by_key; adding
// at the head would let a later alias hide a key with the same character.
int curve_layout_index_add(curve_layout* layout, vqunicode_t character, int32_t key_index) {
    curve_layout_index_node* node =
        static_cast<curve_layout_index_node*>(nerith_malloc(sizeof(curve_layout_index_node)));
    if (node == nullptr) return -1;
    node->character = character;
    node->key_index = key_index;
    node->next = nullptr;
    curve_layout_index_node** tail = &layout->index[character & (CURVE_INDEX_CHAINS - 1)];
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = node;
    return 0;
}
