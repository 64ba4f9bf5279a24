// Learned sentences of the western dictionary: whole sentences the user sent, with use counts,
// kept in part 3 of the RAM image (so every engine on the file shares them), and their
// continuations after the words just typed.
#include <cstring>

#include "dictionary/nerith_memory.h"
#include "dictionary/sort_search.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/vq_ram.h"
#include "dictionary/wchar_utils.h"

namespace {

constexpr uint32_t kPart = 3;
constexpr uint32_t kHeader = 16;
constexpr uint32_t kPriorityBits = 0xFFFFF;
constexpr uint32_t kBeginShift = 20;
constexpr uint32_t kPageTag = 9;
constexpr uint32_t kOptionNextWord = 1;

// Top count T at least `from`: rescale by `divisor` onto 0..`top`.
struct rescale_row {
    uint32_t from;
    uint32_t divisor;
    int32_t top;
};
const rescale_row kRescale[] = {
    {15, 8, 7}, {10, 7, 6}, {7, 6, 5}, {5, 5, 4}, {3, 4, 3}, {2, 3, 2}, {0, 2, 1},
};

struct sentence_index {
    uint32_t M;
    uint32_t N;
    uint32_t E;
    uint32_t L;
    uint32_t* text_order;   // M offsets
    uint32_t* count_order;  // M offsets
    uint32_t records_at;
    uint32_t record_size;
};

uint32_t u32_at(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
           static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
}

void put_u32(uint8_t* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

void free_index(sentence_index* x) {
    nerith_free(x->text_order);
    nerith_free(x->count_order);
    memset(x, 0, sizeof(*x));
}

bool record_fits(const sentence_index& x, uint32_t offset) {
    if (offset < x.records_at) return false;
    const uint64_t rel = offset - x.records_at;
    return rel % x.record_size == 0 && rel + x.record_size <= x.E;
}

int read_order(vq_ram* ram, uint32_t at, uint32_t count, uint32_t** out) {
    *out = static_cast<uint32_t*>(nerith_malloc(sizeof(uint32_t) * (count == 0 ? 1 : count)));
    if (*out == nullptr) return -1;
    if (count == 0) return 0;
    auto* raw = static_cast<uint8_t*>(nerith_malloc(4u * count));
    if (raw == nullptr) return -1;
    const int n = vq_ram_read(ram, kPart, raw, 4u * count, at);
    for (uint32_t i = 0; n == static_cast<int>(4u * count) && i < count; ++i) {
        (*out)[i] = u32_at(raw + 4 * i);
    }
    nerith_free(raw);
    return n == static_cast<int>(4u * count) ? 0 : -1;
}

// The header and both orders, every value checked against the part: 0, or -1 (no store,
// damage or no memory) with nothing held.
int read_index(nwd_handle* h, sentence_index* x) {
    memset(x, 0, sizeof(*x));
    if (h->ram == nullptr || h->ram->part_count <= kPart) return -1;
    uint8_t b[kHeader];
    if (vq_ram_read(h->ram, kPart, b, kHeader, 0) != static_cast<int>(kHeader)) return -1;
    x->M = u32_at(b);
    x->N = u32_at(b + 4);
    x->E = u32_at(b + 8);
    x->L = u32_at(b + 12);
    const uint64_t used = h->ram->parts[kPart].used;
    const uint64_t records_at = kHeader + 8ull * x->M;
    const uint64_t record_size = 4 + 2ull * x->L;
    if (x->N > x->M || x->L == 0 || x->L > 0xFFFF || records_at + x->E > used ||
        x->E % record_size != 0 || x->E / record_size < x->N) {
        return -1;
    }
    x->records_at = static_cast<uint32_t>(records_at);
    x->record_size = static_cast<uint32_t>(record_size);
    if (read_order(h->ram, kHeader, x->M, &x->text_order) != 0 ||
        read_order(h->ram, kHeader + 4 * x->M, x->M, &x->count_order) != 0) {
        free_index(x);
        return -1;
    }
    for (uint32_t i = 0; i < x->N; ++i) {
        if (!record_fits(*x, x->text_order[i]) || !record_fits(*x, x->count_order[i])) {
            free_index(x);
            return -1;
        }
    }
    return 0;
}

// A record's text, terminated, into out (L + 1 units): 0 or -1.
int read_text(nwd_handle* h, const sentence_index& x, uint32_t offset, vqunicode_t* out) {
    const int n = vq_ram_read(h->ram, kPart, out, 2 * x.L, offset + 4);
    out[x.L] = 0;
    return n == static_cast<int>(2 * x.L) ? 0 : -1;
}

uint32_t read_count(nwd_handle* h, uint32_t offset) {
    uint8_t b[4];
    return vq_ram_read(h->ram, kPart, b, 4, offset) == 4 ? u32_at(b) : 0;
}

// First position of the text order whose text is not below `text` over `n` units (all units
// when n < 0).
int32_t lower_bound(nwd_handle* h, const sentence_index& x, uint32_t count, const vqunicode_t* text,
                    int32_t n, vqunicode_t* scratch) {
    uint32_t lo = 0;
    uint32_t hi = count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (read_text(h, x, x.text_order[mid], scratch) != 0) return -1;
        const int c = n < 0 ? wchar_cmp(scratch, text) : wchar_ncmp(scratch, text, n);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return static_cast<int32_t>(lo);
}

// Moves count-order entry j ahead of the earlier entries whose count is at most `limit`.
void move_ahead(nwd_handle* h, sentence_index* x, uint32_t j, uint32_t limit) {
    const uint32_t offset = x->count_order[j];
    while (j > 0 && read_count(h, x->count_order[j - 1]) <= limit) {
        x->count_order[j] = x->count_order[j - 1];
        --j;
    }
    x->count_order[j] = offset;
}

int write_order(nwd_handle* h, uint32_t at, const uint32_t* order, uint32_t count) {
    if (count == 0) return 0;
    auto* raw = static_cast<uint8_t*>(nerith_malloc(4u * count));
    if (raw == nullptr) return -1;
    for (uint32_t i = 0; i < count; ++i) put_u32(raw + 4 * i, order[i]);
    const int n = vq_ram_write(h->ram, kPart, raw, 4u * count, at);
    nerith_free(raw);
    return n == static_cast<int>(4u * count) ? 0 : -1;
}

int write_index(nwd_handle* h, const sentence_index& x) {
    uint8_t b[8];
    put_u32(b, x.N);
    put_u32(b + 4, x.E);
    if (vq_ram_write(h->ram, kPart, b, 8, 4) != 8) return -1;
    if (write_order(h, kHeader, x.text_order, x.M) != 0) return -1;
    return write_order(h, kHeader + 4 * x.M, x.count_order, x.M);
}

int write_record(nwd_handle* h, const sentence_index& x, uint32_t offset, uint32_t count,
                 const vqunicode_t* text, int32_t length) {
    auto* raw = static_cast<uint8_t*>(nerith_malloc(x.record_size));
    if (raw == nullptr) return -1;
    memset(raw, 0, x.record_size);
    put_u32(raw, count);
    for (int32_t i = 0; i < length; ++i) {
        raw[4 + 2 * i] = static_cast<uint8_t>(text[i]);
        raw[5 + 2 * i] = static_cast<uint8_t>(text[i] >> 8);
    }
    const int n = vq_ram_write(h->ram, kPart, raw, x.record_size, offset);
    nerith_free(raw);
    return n == static_cast<int>(x.record_size) ? 0 : -1;
}

int find(const uint32_t* order, uint32_t count, uint32_t offset) {
    for (uint32_t i = 0; i < count; ++i) {
        if (order[i] == offset) return static_cast<int>(i);
    }
    return -1;
}

int learn(nwd_handle* h, sentence_index* x, const vqunicode_t* text, int32_t length) {
    auto* padded = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (x->L + 1)));
    auto* scratch = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (x->L + 1)));
    int result = -1;
    if (padded != nullptr && scratch != nullptr) {
        memset(padded, 0, sizeof(vqunicode_t) * (x->L + 1));
        memcpy(padded, text, sizeof(vqunicode_t) * length);
        const int32_t at = lower_bound(h, *x, x->N, padded, -1, scratch);
        if (at >= 0 && static_cast<uint32_t>(at) < x->N &&
            read_text(h, *x, x->text_order[at], scratch) == 0 && wchar_cmp(scratch, padded) == 0) {
            const uint32_t offset = x->text_order[at];
            const uint32_t count = read_count(h, offset) + 1;
            const int j = find(x->count_order, x->N, offset);
            uint8_t b[4];
            put_u32(b, count);
            if (j >= 0 && vq_ram_write(h->ram, kPart, b, 4, offset) == 4) {
                move_ahead(h, x, static_cast<uint32_t>(j), count);
                result = write_index(h, *x);
            }
        } else if (at >= 0 && (x->N < x->M || x->N > 0)) {
            const bool fresh = x->N < x->M;
            uint32_t offset;
            uint32_t entries = x->N;
            if (fresh) {
                offset = x->records_at + x->E;
            } else {
                // The least used sentence gives up its record.
                offset = x->count_order[x->N - 1];
                const int t = find(x->text_order, x->N, offset);
                if (t >= 0) {
                    memmove(x->text_order + t, x->text_order + t + 1,
                            sizeof(uint32_t) * (x->N - 1 - t));
                }
                --entries;
            }
            const int32_t pos = lower_bound(h, *x, entries, padded, -1, scratch);
            if (pos >= 0 && write_record(h, *x, offset, 1, text, length) == 0) {
                memmove(x->text_order + pos + 1, x->text_order + pos,
                        sizeof(uint32_t) * (entries - pos));
                x->text_order[pos] = offset;
                if (fresh) {
                    x->count_order[x->N] = offset;
                    ++x->N;
                    x->E += x->record_size;
                }
                move_ahead(h, x, x->N - 1, 1);
                result = write_index(h, *x);
            }
        }
    }
    nerith_free(padded);
    nerith_free(scratch);
    return result;
}

int cmp_freq(const void* a, const void* b) {
    const uint32_t x = static_cast<const nwd_sentence_result*>(a)->packed & kPriorityBits;
    const uint32_t y = static_cast<const nwd_sentence_result*>(b)->packed & kPriorityBits;
    return y > x ? 1 : y < x ? -1 : 0;
}

void rescale(nwd_sentence_results* r) {
    if (r->count == 0) return;
    const uint32_t top = r->list[0].packed & kPriorityBits;
    const uint32_t bottom = r->list[r->count - 1].packed & kPriorityBits;
    const rescale_row* row = &kRescale[0];
    while (top < row->from) ++row;
    uint32_t step = (top - bottom) / row->divisor;
    if (step < 1) step = 1;
    for (int32_t i = 0; i < r->count; ++i) {
        const uint32_t count = r->list[i].packed & kPriorityBits;
        int32_t priority = row->top - static_cast<int32_t>((top - count) / step);
        if (priority < 0) priority = 0;
        r->list[i].packed = (r->list[i].packed & ~kPriorityBits) | static_cast<uint32_t>(priority);
    }
}

// The beginning to match: the history's words, oldest first, each followed by a space.
int32_t beginning(const word_history& history, vqunicode_t* out, uint32_t limit) {
    uint32_t n = 0;
    for (uint32_t k = history.history_size; k-- > 0;) {
        const vqunicode_t* w = history.history_items[k].word;
        for (int i = 0; i < VQ_WORD_SIZE && w[i] != 0; ++i) {
            if (n + 1 >= limit) return -1;
            out[n++] = w[i];
        }
        if (n + 1 >= limit) return -1;
        out[n++] = ' ';
    }
    if (n == 0) out[n++] = ' ';
    if (n >= limit) return -1;
    out[n] = 0;
    return static_cast<int32_t>(n);
}

}  // namespace

void nwd_free_sentence_results(nwd_handle* h) {
    nerith_free(h->sentences.list);
    memset(&h->sentences, 0, sizeof(h->sentences));
}

int nwd_learn_sentence(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                       uint32_t) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || text == nullptr || length < 0) return -1;
    sentence_index x;
    if (read_index(h, &x) != 0) return -1;
    if (static_cast<uint32_t>(length) >= x.L) {
        free_index(&x);
        return -1;
    }
    if (h->page_mode == NWD_PAGE_SENTENCES) h->page_mode = 0;
    const int result = learn(h, &x, text, length);
    free_index(&x);
    return result;
}

int nwd_next_phrase(dictionary_handle* handle, const word_history* history, uint32_t options,
                    int32_t request_size, result_page* page) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || page == nullptr) return -1;
    page->count = 0;
    sentence_index x;
    if (read_index(h, &x) != 0) return -1;
    word_history converted;
    nwd_convert_history(history, &converted);
    h->page_mode = NWD_PAGE_SENTENCES;
    nwd_free_sentence_results(h);
    h->sentences.options = options;
    h->sentences.record_size = x.record_size;
    auto* begin = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (x.L + 1)));
    auto* scratch = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (x.L + 1)));
    h->sentences.list = static_cast<nwd_sentence_result*>(
        nerith_malloc(sizeof(nwd_sentence_result) * (x.N == 0 ? 1 : x.N)));
    int32_t n = -1;
    if (begin != nullptr && scratch != nullptr && h->sentences.list != nullptr) {
        n = beginning(converted, begin, x.L);
    }
    const int32_t from = n > 0 ? lower_bound(h, x, x.N, begin, n, scratch) : -1;
    for (uint32_t i = from < 0 ? x.N : static_cast<uint32_t>(from); i < x.N; ++i) {
        const uint32_t offset = x.text_order[i];
        if (read_text(h, x, offset, scratch) != 0 || wchar_ncmp(scratch, begin, n) != 0) continue;
        const uint32_t count = read_count(h, offset) & kPriorityBits;
        h->sentences.list[h->sentences.count++] = {offset,
                                                   static_cast<uint32_t>(n) << kBeginShift | count};
    }
    nerith_free(begin);
    nerith_free(scratch);
    free_index(&x);
    if (n < 0) {
        nwd_free_sentence_results(h);
        return -1;
    }
    vq_qsort(h->sentences.list, static_cast<uint32_t>(h->sentences.count),
             sizeof(nwd_sentence_result), cmp_freq);
    rescale(&h->sentences);
    return nwd_sentence_page(h, request_size < 0 ? 0 : static_cast<uint32_t>(request_size), page);
}

int nwd_sentence_page(nwd_handle* h, uint32_t request_size, result_page* page) {
    page->count = 0;
    if (page->spelling_list != nullptr) page->spelling_list->count = 0;
    nwd_sentence_results& r = h->sentences;
    if (r.list == nullptr || r.record_size < 6) return 0;
    const uint32_t L = (r.record_size - 4) / 2;
    auto* text = static_cast<vqunicode_t*>(nerith_malloc(sizeof(vqunicode_t) * (L + 1)));
    if (text == nullptr) return -1;
    while (r.next < r.count && page->count < request_size) {
        const nwd_sentence_result& e = r.list[r.next++];
        const int n = vq_ram_read(h->ram, kPart, text, 2 * L, e.offset + 4);
        text[L] = 0;
        const int32_t begin = static_cast<int32_t>(e.packed >> kBeginShift);
        if (n != static_cast<int>(2 * L) || wchar_len(text) <= begin) continue;
        result_item* out = &page->items[page->count];
        memset(out, 0, sizeof(*out));
        int32_t k = 0;
        for (const vqunicode_t* c = text + begin; *c != 0 && k < VQ_WORD_SIZE - 1; ++c) {
            if ((r.options & kOptionNextWord) && *c == ' ') break;
            out->item.word[k++] = *c;
        }
        out->item.tag = kPageTag;
        out->item.priority = static_cast<int32_t>(e.packed & kPriorityBits);
        out->item.idx = e.offset;
        out->source = &h->common;
        ++page->count;
    }
    nerith_free(text);
    return 0;
}
