// The per-lemma matcher of the user dictionary search: one lemma's codes followed along the
// token lattice from position 0, syllables allowed to end after their initial, fuzzy initials
// standing for the initial one higher. Every end a branch reaches is recorded.
#include <cstring>

#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_search_handle.h"
#include "dictionary/chinese/ncd_token_lattice.h"
#include "dictionary/chinese/ncud_search.h"

namespace {

const int kPathRoom = 128;
const int kLongMatch = 8;  // code bytes of four syllables: a prefix long enough to offer
const uint32_t kFuzzyOptions = 1u << 20;

struct matcher {
    ncd_search_handle* handle;
    ncud_dictionary* store;
    const token_lattice* lattice;
    uint32_t position_in_a;
    const uint8_t* codes;
    int code_length;
    uint8_t path[kPathRoom];
};

struct branch {
    int path_length;
    int end;
    int separators;
    int initials_alone;
    uint32_t corrections;
    uint8_t flags;
    int position;
    int ci;
    bool initials_allowed;
    bool partial_ok;
    bool fuzzy;  // the last initial was a fuzzy one
};

bool is_separator_mark(uint8_t b) {
    return b == NCUD_PATH_LONE_SEPARATOR || b == NCUD_PATH_SEPARATOR ||
           b == NCUD_PATH_FILTER_SEPARATOR;
}

int entry_count(const matcher* m, int position) {
    return position < NCD_LATTICE_POSITIONS ? m->lattice->entry_count[position] : 0;
}

bool before_filter(const matcher* m, int position) {
    return m->handle->filter_length > 0 && position < m->handle->filter_length;
}

void report(matcher* m, const branch& b) {
    ncud_match match = {m->position_in_a, m->path,       b.path_length, b.end, b.separators, b.ci,
                        b.initials_alone, b.corrections, b.flags};
    ncud_add_result(m->handle, m->store, &match);
}

// The lemma is complete (or offered at its last initial): trailing empty separators counted.
void complete(matcher* m, branch b) {
    const int filter = m->handle->filter_length;
    int at = filter > 0 && b.position == filter - 1 ? filter : b.position;
    const int count = entry_count(m, at);
    for (int e = 1; e <= count && b.path_length < kPathRoom; ++e) {
        const token_entry* entry = &m->lattice->cells[at][e];
        if (entry->token != NCD_SEPARATOR_TOKEN || entry->typed_token != 0) continue;
        if (!before_filter(m, at) && count == 1) {
            m->path[b.path_length++] = NCUD_PATH_LONE_SEPARATOR;
            ++b.separators;
            ++b.end;
        } else {
            m->path[b.path_length++] = NCUD_PATH_FILTER_SEPARATOR;
        }
    }
    report(m, b);
}

}  // namespace

// A lattice token standing for the initial one higher (c/ch, s/sh, z/zh), under the options.
int ncud_fuzzy_initial(const ncd_search_handle* handle, uint32_t token, uint32_t code) {
    if (handle->shuangpin || handle->context == nullptr ||
        handle->context->kind != NCD_IMAGE_PINYIN || !(handle->py_options & kFuzzyOptions)) {
        return 0;
    }
    if (code != token + 1) return 0;
    switch (token) {
        case 2:
            return (handle->py_options & 1u) == 0;
        case 16:
            return (handle->py_options & 2u) == 0;
        case 22:
            return (handle->py_options & 4u) == 0;
        default:
            return 0;
    }
}

namespace {

// Double pinyin: the zero-initial key typed alone may stand for a syllable without initial,
// its final key still to come. Only the last syllable of a longer lemma may be so split when
// the key was a correction.
bool may_split(const matcher* m, const branch& b, const token_entry* entry, uint8_t code) {
    const ncd_search_handle* h = m->handle;
    if (!h->shuangpin || h->context == nullptr || entry->typed_token == 0 || b.ci % 2 != 0 ||
        before_filter(m, b.position) || !ncd_token_is_final(h->context, code)) {
        return false;
    }
    const bool longer = m->code_length >= 4 && b.partial_ok;
    const bool last = b.ci == m->code_length - 2;
    if (last && !longer) return false;
    if (entry->corrections > 0 && !(longer && b.ci >= m->code_length - 2)) return false;
    return true;
}

void match(matcher* m, branch b) {
    if (b.path_length >= kPathRoom - 2) return;
    while (b.ci < m->code_length && m->codes[b.ci] == 0) ++b.ci;
    if (b.ci >= m->code_length) {
        complete(m, b);
        return;
    }
    const int total = m->handle->total_length;
    if (b.position >= total) {
        if (b.partial_ok && (b.ci == m->code_length - 1 || b.ci >= kLongMatch)) complete(m, b);
        return;
    }
    const bool odd = b.ci % 2 == 1;
    const uint8_t last = b.path_length > 0 ? m->path[b.path_length - 1] : 1;
    const bool after_mark = odd && b.path_length > 0 &&
                            (last == NCUD_PATH_LONE_SEPARATOR || last >= NCUD_PATH_SEPARATOR);
    const int count = entry_count(m, b.position);
    const uint8_t code = m->codes[b.ci];
    for (int e = 1; e <= count && !after_mark; ++e) {
        const token_entry* entry = &m->lattice->cells[b.position][e];
        const int span = entry->span == 0 ? 1 : entry->span;
        branch next = b;
        next.corrections += entry->corrections;
        next.flags |= entry->flags;
        if (entry->corrections > 0) next.initials_allowed = next.partial_ok = false;
        if (entry->token == NCD_SEPARATOR_TOKEN) {
            uint8_t mark;
            if (before_filter(m, b.position)) {
                mark = NCUD_PATH_FILTER_SEPARATOR;
            } else if (entry->typed_token == 0) {
                mark = NCUD_PATH_LONE_SEPARATOR;
                ++next.separators;
            } else {
                mark = NCUD_PATH_SEPARATOR;
            }
            m->path[next.path_length++] = mark;
            next.end += span;
            next.position += span;
            match(m, next);
            if (may_split(m, b, entry, code)) {
                branch split = b;
                split.corrections += entry->corrections;
                split.flags |= entry->flags;
                if (entry->corrections > 0) split.initials_allowed = split.partial_ok = false;
                m->path[split.path_length++] = NCUD_PATH_SPLIT;
                split.end += span;
                split.position += span;
                if (b.ci != m->code_length - 2) ++split.initials_alone;
                ++split.ci;
                match(m, split);
            }
            continue;
        }
        // After a fuzzy initial its final is not taken: the syllable stands by its initial.
        // The next syllable (after one stored without a final) follows its own keys.
        if (entry->token == code && !(odd && b.fuzzy)) {
            m->path[next.path_length++] = entry->typed_token;
            next.end += span;
            next.position += span;
            ++next.ci;
            match(m, next);
            continue;
        }
        if (!odd && ncud_fuzzy_initial(m->handle, entry->token, code)) {
            m->path[next.path_length++] = entry->typed_token;
            next.end += span;
            next.position += span;
            ++next.ci;
            next.fuzzy = true;
            bool keep = entry->corrections == 0 && !before_filter(m, b.position);
            next.initials_allowed = keep && b.initials_allowed;
            next.partial_ok = keep && b.partial_ok;
            match(m, next);
        }
    }
    if (b.initials_allowed && odd && b.ci < m->code_length - 1 && !before_filter(m, b.position)) {
        branch next = b;
        if (!(b.path_length > 0 && is_separator_mark(last))) {
            m->path[next.path_length++] = NCUD_PATH_FILTER_SEPARATOR;
        }
        if (last != NCUD_PATH_SEPARATOR) ++next.initials_alone;
        ++next.ci;
        next.fuzzy = false;
        match(m, next);
    }
    // A fuzzy initial is not offered as a lemma short of its last final before the end.
    if (b.fuzzy) return;
    if (b.ci == m->code_length - 1 && b.partial_ok && !before_filter(m, b.position)) {
        const token_entry* only = count == 1 ? &m->lattice->cells[b.position][1] : nullptr;
        if (only != nullptr && only->token == NCD_SEPARATOR_TOKEN && only->typed_token == 0) {
            complete(m, b);
        } else {
            report(m, b);
        }
    }
}

}  // namespace

void ncud_match_lemma(ncd_search_handle* handle, ncud_dictionary* store,
                      const token_lattice* lattice, uint32_t position_in_a, int initials_allowed) {
    if (position_in_a >= store->count) return;
    const uint8_t* lemma = store->area + store->index_a[position_in_a];
    if (ncud_lemma_removed(lemma)) return;
    matcher m;
    m.handle = handle;
    m.store = store;
    m.lattice = lattice;
    m.position_in_a = position_in_a;
    m.codes = lemma + NCUD_LEMMA_HEAD;
    m.code_length = static_cast<int>(2 * ncud_lemma_chars(lemma));
    branch b;
    std::memset(&b, 0, sizeof(b));
    b.initials_allowed = initials_allowed != 0;
    b.partial_ok = true;
    match(&m, b);
}
