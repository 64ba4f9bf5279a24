/*
 * Guesses a sentence for the input by finding the cheapest chain of phrases in a matrix whose cell
 * [row][column] stands for the keys from row to column. The edge walks, then the user's search if
 * there is one, put single phrases into the cells through ncd_guess_fresh_state. After that
 * combine joins neighbouring cells by growing span, and assemble follows the recorded splits back
 * to the text. The unit returned holds its own copies of path and text, because the cells' paths
 * are freed before the guess ends. The pinyin guess works in the caller's matrix, while the zhuyin
 * guess allocates one.
 */
#include "dictionary/chinese/ncd_guess.h"

#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_node.h"
#include "dictionary/chinese/ncd_token_lattice.h"
#include "dictionary/nerith_memory.h"

namespace {

// Priority scaling of user and cell lemmas (12-bit priorities) to the image's levels.
const int kUserLevelStep = 30;
const int kUserLevelBase = 6;
const int kUserLevelCeiling = 36;
const int kUserHighOffset = 249 - 8;
const int kWeakCeiling = 20;        // flag W
const int kPartialShiftLimit = 30;  // partial count from which nothing is left
const int kImportantLevel = 40;     // a cell at this level is final
const int kMaxGuessText = 64;       // characters of an assembled guess
const uint8_t kFilterSeparator = 0xFF;

// Looks the level up in a table of 4-byte little-endian costs, or uses the level itself when there
// is no table. The index is not checked here; ncd_guess_fresh_state limits it to 0..255.
int32_t level_cost(const ncd_search_handle* handle, int level) {
    const uint8_t* costs = handle != nullptr && handle->context != nullptr
                               ? handle->context->buffers[NCD_S4_COSTS]
                               : nullptr;
    if (costs == nullptr) return level;
    return static_cast<int32_t>(ncd_le32(costs + 4 * level));
}

// Replaces the cell's path with its own copy. The old path is freed first, so the source must not
// point into this cell. A length of 0 succeeds and leaves the cell without a path.
int set_path(ncd_guess_cell* cell, const uint8_t* path, int length) {
    nerith_free(cell->path);
    cell->path = nullptr;
    cell->path_length = 0;
    if (length <= 0) return 0;
    cell->path = static_cast<uint8_t*>(nerith_malloc(static_cast<size_t>(length)));
    if (cell->path == nullptr) return -1;
    std::memcpy(cell->path, path, static_cast<size_t>(length));
    cell->path_length = static_cast<uint32_t>(length);
    return 0;
}

}  // namespace

// Turns a candidate phrase into a cost and stores it if it beats what the cell holds. The priority
// is scaled, reduced for weak or partial matches and looked up as a level; the lower cost wins,
// except for levels from kImportantLevel up.
void ncd_guess_fresh_state(const ncd_search_handle* handle, ncd_guess_cell* cell,
                           int32_t* largest_cost, const ncd_guess_candidate* c) {
    int x = c->priority;
    if ((c->source & NCD_GUESS_SOURCE_MARKS) == NCD_GUESS_SOURCE_MARKS ||
        (c->source & NCD_GUESS_SOURCE_MARKS) == NCD_GUESS_USER_SOURCE) {
        // The two ranges join without a jump: 126 gives (126 - 6) / 30 + 6 = 10, 255 gives 14, and
        // 256 gives 256 - 241 = 15. From 277 on the ceiling of 36 holds.
        x = x < 256 ? (x - kUserLevelBase) / kUserLevelStep + kUserLevelBase : x - kUserHighOffset;
        if (x > kUserLevelCeiling) x = kUserLevelCeiling;
    }
    if (c->flag_w) {
        x >>= 2;
        if (x > kWeakCeiling) x = kWeakCeiling;
    }
    int p = c->partial_count;
    // Each partial syllable halves the level, so 40 with two of them becomes 10. The limit keeps
    // the shift count below the width of an int, beyond which the result is undefined.
    if (p >= kPartialShiftLimit) {
        x = 0;
    } else if (p > 0) {
        x >>= p;
    }
    int level = c->flag_s ? x >> 4 : x;
    if (level < 0) level = 0;
    // One character for one letter is cut to a quarter of its level, unless the walk began on the
    // last key.
    if (!c->last_row && c->letter_count == 1 && c->length == 1) level >>= 2;
    const bool partial = p > 0;
    if (partial && cell->final_flag) return;
    int i = level < 255 ? level : 255;
    int32_t cost = level_cost(handle, i);
    bool worse = cost >= cell->cost || (partial && cell->final_flag);
    // A full match of level 40 or more replaces a cell that is not yet final even at a higher
    // cost. Once the cell is final, only a cheaper full match can take its place.
    bool weak = i < kImportantLevel || partial || cell->final_flag;
    if (worse && weak) return;
    if (set_path(cell, c->path, c->path_length) != 0) return;
    cell->source = c->source;
    cell->cost = cost;
    cell->length = static_cast<uint16_t>(c->length);
    // Zero marks the source as a phrase; in a combined cell the same field is a split position.
    cell->reserved = 0;
    // A running maximum of accepted costs: it does not fall when a cheaper phrase later replaces
    // the one that set it.
    if (largest_cost != nullptr && cost > *largest_cost) *largest_cost = cost;
    cell->final_flag = i >= kImportantLevel && !partial;
    cell->partial_count = p;
    cell->cell_flag = c->cell_flag;
    cell->cell_index = c->cell_index;
}

// A matrix cleared before holds zeros outside the cells its last guess used: only those are
// cleared again (the whole matrix is 64 x 64 cells, and clearing it on every key cost more than
// the search). Any other matrix is cleared whole.
static const uint32_t kClearedMark = 0x6d617478;

// Prepares the first n rows and columns for a new guess. The paths of the previous guess must have
// been freed by then, because clearing wipes the pointers without releasing them.
void ncd_guess_clear_matrix(ncd_guess_matrix* matrix, int n) {
    if (n > NCD_GUESS_SIZE) n = NCD_GUESS_SIZE;
    if (n < 0) n = 0;
    if (matrix->mark != kClearedMark || matrix->used < 0 || matrix->used > NCD_GUESS_SIZE) {
        std::memset(matrix, 0, sizeof(*matrix));
        matrix->mark = kClearedMark;
    } else {
        for (int i = 0; i < matrix->used; ++i) {
            std::memset(matrix->cells[i], 0, sizeof(ncd_guess_cell) * static_cast<size_t>(matrix->used));
        }
    }
    for (int i = 0; i < n; ++i) {
        // Zero would pass for a very cheap phrase, so each cell in use needs the empty marker.
        for (int j = 0; j < n; ++j) matrix->cells[i][j].cost = NCD_GUESS_EMPTY;
    }
    // Tells the next call how much to clear; cells outside this square must not be written during
    // the guess.
    matrix->used = n;
}

// Frees the paths and nothing else; costs and sources stay until the next clear. Call it with the
// same n as the clear, or paths beyond it are left allocated.
void ncd_guess_free_matrix(ncd_guess_matrix* matrix, int n) {
    if (n > NCD_GUESS_SIZE) n = NCD_GUESS_SIZE;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            nerith_free(matrix->cells[i][j].path);
            matrix->cells[i][j].path = nullptr;
            matrix->cells[i][j].path_length = 0;
        }
    }
}

// A combined cell: reserved byte 1, source the split position.
static const uint8_t kCombined = 1;

// Fills each cell with the cheapest join of two neighbours. Spans are taken from short to long, so
// both parts are settled before they are used. Returns the largest cost among the cells of two or
// more keys.
static int32_t combine(const ncd_search_handle* handle, ncd_guess_matrix* matrix,
                       const token_lattice* lattice, int n) {
    int32_t largest = 0;
    uint8_t joined[NCD_PATH_CAPACITY];
    for (int span = 1; span < n; ++span) {
        for (int start = 0; start + span < n; ++start) {
            int end = start + span;
            ncd_guess_cell* cell = &matrix->cells[start][end];
            // Splits are tried from the right and a tie does not replace, so of equally cheap
            // joins the one with the longest left part stays.
            for (int k = end - 1; k >= start; --k) {
                bool separator = is_spliter(lattice, k) != 0;
                if (separator && k == start) break;
                // A separator at k belongs to neither part: for keys 0 to 4 with a separator at 2,
                // the parts are [0][1] and [3][4]. A separator at the start would leave no left
                // part, hence the break above.
                const ncd_guess_cell& left = matrix->cells[start][separator ? k - 1 : k];
                const ncd_guess_cell& right = matrix->cells[k + 1][end];
                if (left.cost == NCD_GUESS_EMPTY || right.cost == NCD_GUESS_EMPTY) continue;
                // Added in 64 bits so that two large costs cannot overflow. The sum is stored just
                // when it is below the cell's cost, so it fits 32 bits again.
                int64_t sum = static_cast<int64_t>(left.cost) + right.cost;
                if (sum >= cell->cost) continue;
                int length = static_cast<int>(left.path_length) + (separator ? 1 : 0) +
                             static_cast<int>(right.path_length);
                if (length > NCD_PATH_CAPACITY) continue;
                int at = 0;
                if (left.path_length > 0) std::memcpy(joined, left.path, left.path_length);
                at += static_cast<int>(left.path_length);
                if (separator) {
                    // Writes the same byte the edge walk would for a separator here, so joined and
                    // walked paths read alike.
                    joined[at++] = handle->filter_length != 0 && k < handle->filter_length
                                       ? kFilterSeparator
                                       : 0;
                }
                if (right.path_length > 0) std::memcpy(joined + at, right.path, right.path_length);
                if (set_path(cell, joined, length) != 0) continue;
                cell->cost = static_cast<int32_t>(sum);
                cell->source = static_cast<uint32_t>(k);
                cell->reserved = kCombined;
                cell->length = static_cast<uint16_t>(left.length + right.length);
                cell->partial_count = left.partial_count + right.partial_count;
                // A cheaper join replaces even a final phrase, and the result is no longer final.
                cell->final_flag = 0;
            }
            if (cell->cost != NCD_GUESS_EMPTY && cell->cost > largest) largest = cell->cost;
        }
    }
    return largest;
}

// The leftmost phrase of an assembled guess, kept so that the unit can name the source of its
// first word. The cell index is -1 when the phrase has no cell flag.
struct FirstWord {
    int found;
    uint32_t length, source, marks;
    int32_t cell_index;
};

// Writes the text of a cell and returns its length, or -1. A combined cell writes its left part,
// then its right part directly after it over any terminator, so the first phrase reached is the
// leftmost one.
static int assemble(ncd_search_handle* handle, int row, int column, vqunicode_t* out, int room,
                    const ncd_guess_matrix* matrix, const token_lattice* lattice,
                    const ncd_guess_lemma_source* lemmas, FirstWord* first, int depth) {
    // Each split shortens the span, so a proper matrix never gets this deep; the limits stop a
    // damaged split position from recursing without end or leaving the matrix.
    if (depth > NCD_GUESS_SIZE || row < 0 || column < row || column >= NCD_GUESS_SIZE) return -1;
    const ncd_guess_cell& cell = matrix->cells[row][column];
    if (cell.cost == NCD_GUESS_EMPTY) return -1;
    if (cell.reserved == kCombined) {
        int k = static_cast<int>(cell.source);
        bool separator = is_spliter(lattice, k) != 0;
        // Must step over a separator just as combine did, or it would land on a different cell
        // from the one that was costed.
        int left = assemble(handle, row, separator ? k - 1 : k, out, room, matrix, lattice, lemmas,
                            first, depth + 1);
        if (left < 0) return -1;
        int right = assemble(handle, k + 1, column, out + left, room - left, matrix, lattice,
                             lemmas, first, depth + 1);
        if (right < 0) return -1;
        return left + right;
    }
    int length = cell.length;
    if (first != nullptr && !first->found) {
        first->found = 1;
        first->length = cell.length;
        first->source = cell.source & ~NCD_GUESS_SOURCE_MARKS;
        first->marks = cell.source & NCD_GUESS_SOURCE_MARKS;
        first->cell_index = cell.cell_flag ? static_cast<int32_t>(cell.cell_index) : -1;
    }
    if ((cell.source & NCD_GUESS_SOURCE_MARKS) == NCD_GUESS_IMAGE_SOURCE) {
        // Needs room for the phrase and a terminating 0; for a right part, room has already been
        // reduced by the text on its left.
        if (length + 1 > room || length > kMaxGuessText) return -1;
        // The node's first row: the phrase whose priority the cell was costed by.
        uint32_t node = cell.source & ~NCD_GUESS_SOURCE_MARKS;
        if (handle->zhuyin) {
            ncps_get_phrase(handle->store, node, 0, length, out);
        } else {
            ncd_get_phrase(handle->store, node, 0, length, out);
        }
        return length;
    }
    // A phrase from any other source can be spelled by the lemma source alone; without one the
    // whole guess fails.
    if (lemmas == nullptr || lemmas->lemma_text == nullptr || room <= 1) return -1;
    int n = lemmas->lemma_text(lemmas->user, cell.source & ~NCD_GUESS_SOURCE_MARKS, cell.cell_flag,
                               cell.cell_index, out, room - 1);
    if (n < 0 || n >= room) return -1;
    out[n] = 0;
    return n;
}

// Terminates the text on success and leaves an empty string on failure, so no half-written guess
// remains. The lattice comes from the handle, which must still hold the one the matrix was built
// with.
static int assemble_text(ncd_search_handle* handle, int row, int column, vqunicode_t* out, int room,
                         const ncd_guess_matrix* matrix, const ncd_guess_lemma_source* lemmas,
                         FirstWord* first) {
    if (room <= 0) return -1;
    out[0] = 0;
    int n = assemble(handle, row, column, out, room, matrix, handle->lattice, lemmas, first, 0);
    if (n < 0) {
        out[0] = 0;
        return -1;
    }
    out[n] = 0;
    return n;
}

int ncd_guess_assemble(ncd_search_handle* handle, int row, int column, vqunicode_t* out, int room,
                       const ncd_guess_matrix* matrix, const ncd_guess_lemma_source* lemmas) {
    return assemble_text(handle, row, column, out, room, matrix, lemmas, nullptr);
}

int ncps_guess_assemble(ncd_search_handle* handle, int row, int column, vqunicode_t* out, int room,
                        const ncd_guess_matrix* matrix, const ncd_guess_lemma_source* lemmas) {
    return assemble_text(handle, row, column, out, room, matrix, lemmas, nullptr);
}

// Allocates room for 64 characters and the terminator. If assembly fails the buffer is freed and
// the pointer cleared, so closing the unit afterwards does not free it twice.
static int unit_take_text(ncd_search_handle* handle, ncd_guess_unit* unit,
                          const ncd_guess_matrix* matrix, int n,
                          const ncd_guess_lemma_source* lemmas) {
    const int room = kMaxGuessText + 1;
    unit->text = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * room));
    if (unit->text == nullptr) return -1;
    FirstWord first;
    std::memset(&first, 0, sizeof(first));
    first.cell_index = -1;
    if (assemble_text(handle, 0, n - 1, unit->text, room, matrix, lemmas, &first) < 0) {
        nerith_free(unit->text);
        unit->text = nullptr;
        return -1;
    }
    unit->first_length = first.length;
    unit->first_source = first.source;
    unit->first_marks = first.marks;
    unit->first_cell_index = first.cell_index;
    return 0;
}

// A cell without a path is no error; the unit's path fields are then left as they were.
static int unit_take_path(ncd_guess_unit* unit, const ncd_guess_cell& cell) {
    if (cell.path_length == 0) return 0;
    unit->path = static_cast<uint8_t*>(nerith_malloc(cell.path_length));
    if (unit->path == nullptr) return -1;
    std::memcpy(unit->path, cell.path, cell.path_length);
    unit->path_length = cell.path_length;
    return 0;
}

// Returns a new unit that the caller owns, or null when there is nothing to guess. Without force,
// a phrase covering the whole input ends the guess early. With force a unit is made even then, in
// the covered state and without text.
ncd_guess_unit* ncd_guess(ncd_search_handle* handle, ncd_guess_matrix* matrix,
                          const token_lattice* lattice, int key_count, int allow_partial, int force,
                          uint32_t state, const ncd_guess_user* user) {
    int n = key_count < NCD_GUESS_SIZE ? key_count : NCD_GUESS_SIZE;
    if (n <= 0 || matrix == nullptr) return nullptr;
    // Set before any assembly, which reads the lattice from the handle. The pointer stays there
    // after the return, so the lattice must live as long as it is used through the handle.
    handle->lattice = lattice;
    ncd_guess_clear_matrix(matrix, n);
    int32_t largest = 0;
    // A phrase covering the whole input ends the guess, unless it is forced.
    if (ncd_search_edges(handle, matrix, &largest, lattice, n, handle->filter_length,
                         allow_partial)) {
        if (!force) {
            ncd_guess_free_matrix(matrix, n);
            return nullptr;
        }
        state = NCD_GUESS_STATE_COVERED;
    }
    if (user != nullptr && user->search != nullptr &&
        user->search(user->user, handle, matrix, &largest, lattice, n, allow_partial)) {
        if (!force) {
            ncd_guess_free_matrix(matrix, n);
            return nullptr;
        }
        state = NCD_GUESS_STATE_COVERED;
    }
    int32_t combined = combine(handle, matrix, lattice, n);
    if (combined > largest) largest = combined;
    const ncd_guess_cell& full = matrix->cells[0][n - 1];
    // A filter takes one position off the count: four keys with a filter count as three.
    int guessed = n - (handle->filter_length != 0 ? 1 : 0);
    // A guess needs at least two characters. One of exactly two also needs four guessed positions
    // and no partial syllable, so four keys without a filter can show it and four with one cannot.
    bool shown = full.cost != NCD_GUESS_EMPTY && full.length > 1 &&
                 (full.length != 2 || (guessed >= 4 && full.partial_count == 0));
    ncd_guess_unit* unit = nullptr;
    if (shown || force) unit = ncd_guess_unit_new();
    if (unit != nullptr) {
        unit->largest_cost = largest;
        unit->guessed_positions = guessed;
        if (shown) {
            unit->state = state;
            unit->length = static_cast<uint8_t>(full.length);
            // The state is tested before the text is taken, so a covered unit carries a path
            // alone. If either copy fails, the unit is closed along with whatever it already
            // holds.
            if (unit_take_path(unit, full) != 0 ||
                (state != NCD_GUESS_STATE_COVERED &&
                 unit_take_text(handle, unit, matrix, n,
                                user != nullptr ? &user->lemmas : nullptr) != 0)) {
                ncd_guess_iter_close(unit);
                unit = nullptr;
            }
        } else {
            unit->state = NCD_GUESS_STATE_COVERED;
        }
    }
    // Must come after the unit has taken its copies, as full still refers to the matrix.
    ncd_guess_free_matrix(matrix, n);
    return unit;
}

// The zhuyin guess has no force: a covering phrase, from the image or from the user's search,
// leaves the unit null.
ncd_guess_unit* ncps_guess(ncd_search_handle* handle, const token_lattice* lattice, int key_count,
                           int allow_partial, const ncd_guess_user* user) {
    int n = key_count < NCD_GUESS_SIZE ? key_count : NCD_GUESS_SIZE;
    if (n <= 0) return nullptr;
    // The zhuyin module has no work buffer: the matrix is its own.
    auto* matrix = static_cast<ncd_guess_matrix*>(nerith_malloc(sizeof(ncd_guess_matrix)));
    if (matrix == nullptr) return nullptr;
    handle->lattice = lattice;
    ncd_guess_clear_matrix(matrix, n);
    int32_t largest = 0;
    ncd_guess_unit* unit = nullptr;
    bool covered = ncps_search_edges(handle, matrix, &largest, lattice, n, allow_partial) != 0;
    if (!covered && user != nullptr && user->search != nullptr) {
        covered =
            user->search(user->user, handle, matrix, &largest, lattice, n, allow_partial) != 0;
    }
    if (!covered) {
        combine(handle, matrix, lattice, n);
        const ncd_guess_cell& full = matrix->cells[0][n - 1];
        // Looser than the pinyin rule: two characters are enough for any number of keys, provided
        // no syllable is partial.
        if (full.cost != NCD_GUESS_EMPTY && full.length > 1 &&
            !(full.length == 2 && full.partial_count != 0)) {
            unit = ncd_guess_unit_new();
        }
        if (unit != nullptr) {
            unit->length = static_cast<uint8_t>(full.length);
            unit->guessed_positions = n;
            if (unit_take_path(unit, full) != 0 ||
                unit_take_text(handle, unit, matrix, n,
                               user != nullptr ? &user->lemmas : nullptr) != 0) {
                ncd_guess_iter_close(unit);
                unit = nullptr;
            }
        }
    }
    ncd_guess_free_matrix(matrix, n);
    // The cells' paths are separate allocations and have to be freed before the matrix that points
    // to them.
    nerith_free(matrix);
    return unit;
}

// Returns 0 or 1 from tests in a fixed order, the first that applies deciding: current 0 gives 0
// even when corrections are present, and a clear bit 0 of flags gives 1 even for a count of 0.
int check_do_skyrel(uint32_t flags, int count, int kind, const uint8_t* path, int corrections,
                    int filter_present, int no_nonfilter_keys, int strokes_present, int current) {
    if (current == 0) return 0;
    if (corrections || strokes_present) return 1;
    if (filter_present && !no_nonfilter_keys) return 1;
    if ((flags & 1) == 0) return 1;
    if (count == 0) return 0;
    int v = (flags & 8) == 0 ? 1 : 0;
    // For kind 2 the path needs at least two bytes if it is not null. Kind 1, and kind 2 without a
    // second token, go on to the count: with flags 1, a count of 1 gives 0 and a count of 2 gives
    // 1; with flags 9 both give 0.
    if ((kind == 2 && path != nullptr && path[1] != 0) || (kind != 1 && kind != 2)) return v;
    return count == 1 ? 0 : v;
}
