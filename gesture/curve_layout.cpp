/*
 * Answers geometric questions about a keyboard by turning characters into key indexes and key
 * indexes into centres. Characters are looked up in the hash chains by curve_index_by_key; points
 * go through the row tables and then along the right edges of one row. A word's key string, points
 * and ideal length all come from union_walk, so they rest on the same merged key sequence. The
 * layout is only read here and must already be filled.
 */
#include "gesture/curve_layout.h"

#include <cmath>
#include <cstdlib>

#include "gesture/curve_trace.h"

namespace {

// Cosine at a key from which the path turns back by 135 degrees or more.
constexpr float kCornerCosine = 0.70710677f;
// Added to an ideal path's length before truncation.
constexpr float kLengthRounding = 0.4f;

// The 16-bit corners are added as int, so the sum cannot wrap; halving drops the fraction. Corners
// at x 10 and 21 give 31 >> 1 = 15.
curve_point centre_of(const curve_layout* layout, int32_t i, vqunicode_t key) {
    const curve_point& a = layout->first_corners[i];
    const curve_point& b = layout->second_corners[i];
    return {static_cast<uint16_t>((a.x + b.x) >> 1), static_cast<uint16_t>((a.y + b.y) >> 1), key};
}

// Walks a string's union keys: the key character of each character that belongs to a key,
// adjacent repeats merged.
struct union_walk {
    const curve_layout* layout;
    const vqunicode_t* next_unit;
    // The key returned last, 0 before the first. Characters without a key leave it alone, so two
    // letters of one key merge even with such a character between them.
    vqunicode_t last;

    // The next union key, or 0 at the end.
    vqunicode_t next() {
        for (; *next_unit != 0; ++next_unit) {
            const vqunicode_t key = curve_alpha_to_key(layout, *next_unit);
            if (key == 0 || key == last) continue;
            ++next_unit;
            last = key;
            return key;
        }
        return 0;
    }
};

// Centre of a key character (a zero point with that character when it is no key).
curve_point centre_of_key(const curve_layout* layout, vqunicode_t key) {
    curve_point p = {0, 0, key};
    curve_key_center(&p, layout, key);
    return p;
}

}  // namespace

int32_t curve_get_key_number(const curve_layout* layout) {
    return layout->key_count;
}

int32_t curve_index_by_key(const curve_layout* layout, vqunicode_t c) {
    // The low 8 bits choose the chain, so 0x0161 shares one with 0x61 and the full character must
    // still be compared. The first match ends the search, which puts a key's own character ahead
    // of an equal alias.
    for (const curve_layout_index_node* n = layout->index[c & (CURVE_INDEX_CHAINS - 1)];
         n != nullptr; n = n->next) {
        if (n->character == c) return n->key_index;
    }
    return -1;
}

vqunicode_t curve_alpha_to_key(const curve_layout* layout, vqunicode_t c) {
    const int32_t i = curve_index_by_key(layout, c);
    return i < 0 ? 0 : layout->first_corners[i].key;
}

// The point carries c itself, even when c is an alias; curve_key_by_index gives the owner's
// character instead.
int curve_key_center(curve_point* out, const curve_layout* layout, vqunicode_t c) {
    const int32_t i = curve_index_by_key(layout, c);
    if (i < 0) return -1;
    *out = centre_of(layout, i, c);
    return 0;
}

void curve_key_by_index(curve_point* out, const curve_layout* layout, int32_t i) {
    if (i < 0 || i >= layout->key_count) {
        curve_trace("curve_center_by_index error: index exceed the key number\n");
        *out = {0, 0, 0};
        return;
    }
    *out = centre_of(layout, i, layout->first_corners[i].key);
}

int32_t curve_get_row(const curve_layout* layout, const curve_point* point) {
    // A range holds the top in x and the bottom in y, bottom excluded: y 50 belongs to row
    // 50..100, not to 0..50. A point above, below or between the rows gets the last row.
    for (int32_t r = 0; r < layout->row_count; ++r) {
        if (layout->row_ranges[r].x <= point->y && point->y < layout->row_ranges[r].y) return r;
    }
    return layout->row_count - 1;
}

vqunicode_t curve_point2key(const curve_layout* layout, const curve_point* point) {
    const int32_t r = curve_get_row(layout, point);
    if (r < 0 || r >= CURVE_MAX_ROWS || layout->key_count < 1) return 0;
    const int32_t s = layout->row_starts[r];
    const int32_t e = layout->row_starts[r + 1];
    const curve_point* first = layout->first_corners;
    const curve_point* second = layout->second_corners;
    if (s >= e) {
        const int32_t k = s == e ? e - 1 : s;
        return k >= 0 && k < layout->key_count ? first[k].key : 0;
    }
    // Testing both corners finds the right edge whichever corner holds it. With right edges 30 and
    // 60, x 29 gives the first key, x 30 the second, and x 75 runs to i == e and gives the last.
    if (point->x < first[s].x || point->x < second[s].x) return first[s].key;
    for (int32_t i = s + 1;; ++i) {
        if (i == e) return first[e - 1].key;
        if (point->x < first[i].x || point->x < second[i].x) return first[i].key;
    }
}

int curve_is_same_key(const curve_layout* layout, const curve_point* a, const curve_point* b) {
    if (layout->key_count < 1) return 0;
    const int width = layout->second_corners[0].x - layout->first_corners[0].x;
    const int height = layout->second_corners[0].y - layout->first_corners[0].y;
    // Distance is tested as well as the key because curve_point2key stretches a row's last key
    // without limit: two points far apart past the row's end map to one key.
    if (std::abs(a->x - b->x) > width || std::abs(a->y - b->y) > height) return 0;
    return curve_point2key(layout, a) == curve_point2key(layout, b) ? 1 : 0;
}

int curve_union_key(const curve_layout* layout, const vqunicode_t* string, vqunicode_t* out,
                    int capacity) {
    if (capacity < 1) return 0;
    union_walk walk = {layout, string, 0};
    int n = 0;
    for (vqunicode_t key; n + 1 < capacity && (key = walk.next()) != 0;) out[n++] = key;
    out[n] = 0;
    return n;
}

int curve_generate_points(const curve_layout* layout, const vqunicode_t* string, curve_point* out,
                          int max) {
    union_walk walk = {layout, string, 0};
    int n = 0;
    for (vqunicode_t key; n < max && (key = walk.next()) != 0;) {
        out[n++] = centre_of_key(layout, key);
    }
    return n;
}

uint32_t curve_get_tl(const curve_layout* layout, const vqunicode_t* string) {
    // The ideal path's length, summed in path order without a point buffer.
    union_walk walk = {layout, string, 0};
    // A string with fewer than two union keys has no leg and gives 0. Adding 0.4 lifts fractions
    // of about 0.6 and more: 99.7 becomes 100, 99.5 stays 99.
    float length = 0.0f;
    vqunicode_t key = walk.next();
    if (key != 0) {
        curve_point previous = centre_of_key(layout, key);
        while ((key = walk.next()) != 0) {
            const curve_point p = centre_of_key(layout, key);
            length += curve_distance(&previous, &p);
            previous = p;
        }
    }
    return static_cast<uint32_t>(length + kLengthRounding);
}

int curve_get_expect_count(const curve_layout* layout, const vqunicode_t* keys, int32_t* out,
                           int out_capacity) {
    int written = 0;
    // A small or null buffer shortens the stored list without changing the returned count.
    auto put = [&](int32_t v) {
        if (out != nullptr && written < out_capacity) out[written] = v;
        ++written;
    };
    put(0);
    if (keys[0] == 0) {
        put(-1);
        put(0);
        return 0;
    }
    int length = 1;
    int turns = 0;
    curve_point before = {0, 0, 0};                         // centre of key i - 2
    curve_point previous = centre_of_key(layout, keys[0]);  // centre of key i - 1
    for (int i = 1; keys[i] != 0; ++i, ++length) {
        const curve_point c = centre_of_key(layout, keys[i]);
        // The corner is the middle key, at i - 1, so the test needs three keys. A path from one
        // key to another and straight back stores 0, 1, 2, 0 and returns 2 + 1 = 3.
        if (i >= 2 && curve_trace_angle(&before, &previous, &c) >= kCornerCosine) {
            ++turns;
            put(i - 1);
        }
        before = previous;
        previous = c;
    }
    put(length - 1);
    put(0);
    return (length < 2 ? length : 2) + turns;
}

int curve_get_neighbor(const curve_layout* layout, const curve_point* point, int32_t limit,
                       vqunicode_t* out) {
    const vqunicode_t key = point->key != 0 ? point->key : curve_point2key(layout, point);
    const int32_t k = curve_index_by_key(layout, key);
    int n = 0;
    if (k >= 0) {
        for (const vqunicode_t* letter = layout->neighbor_letters[k];
             *letter != 0 && n < CURVE_NEIGHBOR_LETTERS; ++letter) {
            curve_point centre;
            // A letter that belongs to no key has no centre to measure.
            if (curve_key_center(&centre, layout, *letter) != 0) continue;
            if (static_cast<int32_t>(curve_distance(point, &centre)) < limit) out[n++] = *letter;
        }
    }
    // Also reached when the key is not in the index. The point's own key joins a non-empty result
    // only if its neighbour list names it.
    if (n == 0) {
        out[0] = key;
        out[1] = 0;
        return 1;
    }
    out[n] = 0;
    return n;
}

int curve_prefix_by_trace_length(const curve_layout* layout, const vqunicode_t* word, float length,
                                 vqunicode_t* prefix, vqunicode_t* keys, int capacity) {
    if (capacity < 1) return 0;
    int m = 0;
    for (const vqunicode_t* c = word; *c != 0 && m + 1 < capacity; ++c) {
        // Repeats and aliases are kept as written, so positions in keys and prefix match one to
        // one. Each kept character has a key index, which the lookups below rely on.
        if (curve_index_by_key(layout, *c) >= 0) keys[m++] = *c;
    }
    keys[m] = 0;
    if (m == 0) {
        prefix[0] = 0;
        return 0;
    }
    curve_point centre;
    curve_key_by_index(&centre, layout, curve_index_by_key(layout, keys[0]));
    prefix[0] = centre.key;
    if (m < 2) {
        prefix[1] = 0;
        return 1;
    }
    float s = 0.0f;
    // s is the path length up to key i. The walk stops when s fits strictly better than the length
    // up to key i + 1; a tie goes on, so a repeated key with its leg of 0 does not end it. With
    // legs of 30 and a target of 50, key 1 compares 30 with 60 and goes on, key 2 compares 60 with
    // 90 and stops with 3 keys.
    for (int i = 1; i < m; ++i) {
        curve_point here;
        curve_key_by_index(&here, layout, curve_index_by_key(layout, keys[i]));
        s += curve_distance(&centre, &here);
        prefix[i] = here.key;
        if (i + 1 < m) {
            curve_point ahead;
            curve_key_by_index(&ahead, layout, curve_index_by_key(layout, keys[i + 1]));
            const float s_next = s + curve_distance(&here, &ahead);
            if (std::fabs(length - s) < std::fabs(length - s_next)) {
                prefix[i + 1] = 0;
                return i + 1;
            }
        }
        centre = here;
    }
    prefix[m] = 0;
    return m;
}
