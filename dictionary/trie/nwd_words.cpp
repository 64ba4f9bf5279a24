// Adding, removing and testing single words of the western dictionary, and changing their
// priorities in the image's value field and in the user dictionary.
#include <cstring>

#include "dictionary/trie/nwd_handle.h"
#include "dictionary/trie/nwud_store.h"
#include "dictionary/wchar_utils.h"

namespace {

constexpr int32_t kShortWord = 3;         // words of this many units or fewer start at priority 1
constexpr int32_t kMaxAddedPriority = 7;  // above this an added word starts at 4
constexpr int32_t kDefaultAddedPriority = 4;
constexpr int kMaxEvidence = 63;
constexpr int kMaxEvidenceForm = 125;
constexpr uint32_t kPossessiveTag = 13;

nwd_handle* with_user(dictionary_handle* handle) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || h->user_dict == nullptr) return nullptr;  // NIL USR
    nwud_reload(h->user_dict);
    return h;
}

int item_length(const candidate_item* item) {
    int n = 0;
    while (n < VQ_WORD_SIZE && item->word[n] != 0) ++n;
    return n;
}

// The forms to store: the typed evidence and the word, or the word's stored forms.
int forms_of(nwd_handle* h, const candidate_item* item, const vqunicode_t* evidence,
             vqunicode_t (*out)[NWD_FORM_SIZE]) {
    const int n = item_length(item);
    if (evidence != nullptr && evidence[0] != 0 &&
        !(wchar_len(evidence) == n && wchar_ncmp(evidence, item->word, n) == 0)) {
        const int e = wchar_len(evidence);
        if (e > kMaxEvidence || e + n > kMaxEvidenceForm) return -1;
        for (int i = 0; i < e; ++i) out[0][i] = evidence[i] == '#' ? ' ' : evidence[i];
        out[0][e] = '#';
        memcpy(out[0] + e + 1, item->word, sizeof(vqunicode_t) * n);
        out[0][e + 1 + n] = 0;
        return 1;
    }
    return nwd_get_stored_forms(h, item, out);
}

int32_t added_priority(const vqunicode_t* form, int32_t item_priority) {
    if (wchar_len(form) <= kShortWord) return 1;
    return item_priority <= kMaxAddedPriority ? item_priority : kDefaultAddedPriority;
}

}  // namespace

int nwd_add_word(dictionary_handle* handle, candidate_item* item, const vqunicode_t* evidence) {
    nwd_handle* h = with_user(handle);
    if (h == nullptr || item == nullptr) return -1;
    vqunicode_t forms[2][NWD_FORM_SIZE];
    const int count = forms_of(h, item, evidence, forms);
    if (count <= 0) return -1;  // fail to add word
    bool any_added = false;
    bool any_present = false;
    for (int i = count - 1; i >= 0; --i) {
        const int r = nwud_add_word(forms[i], h->language_code, h->user_dict,
                                    added_priority(forms[i], item->priority), item->tag);
        if (r == 0) {
            nwd_curve_add_user_word(
                h, forms[i], nwud_find_dn(forms[i], h->language_code, h->user_dict));
        }
        any_added |= r == 0;
        any_present |= r == 1;
    }
    return any_added ? 0 : any_present ? 1 : -1;
}

int nwd_batch_add_word(dictionary_handle* handle, candidate_item* items,
                       const vqunicode_t (*evidences)[VQ_EVIDENCE_SIZE], int32_t count) {
    if (items == nullptr) return 0;
    int added = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (nwd_add_word(handle, &items[i], evidences != nullptr ? evidences[i] : nullptr) == 0) {
            ++added;
        }
    }
    return added;
}

int nwd_remove_word(dictionary_handle* handle, candidate_item* item) {
    nwd_handle* h = with_user(handle);
    if (h == nullptr || item == nullptr) return -1;
    vqunicode_t forms[2][NWD_FORM_SIZE];
    const int count = nwd_get_stored_forms(h, item, forms);
    if (count <= 0) return -1;  // fail to remove word
    int result = 0;
    for (int i = 0; i < count; ++i) {
        const int r = nwud_remove_word(forms[i], h->language_code, h->user_dict);
        if (r != 0 && result == 0) result = r;
    }
    return result;
}

int nwd_is_user_word(dictionary_handle* handle, candidate_item* item) {
    nwd_handle* h = with_user(handle);
    if (h == nullptr || item == nullptr) return -1;
    vqunicode_t forms[2][NWD_FORM_SIZE];
    const int count = nwd_get_stored_forms(h, item, forms);
    for (int i = 0; i < count; ++i) {
        if (nwud_is_user_word(forms[i], h->language_code, h->user_dict) == 1) return 1;
    }
    return 0;
}

int nwd_is_word_exists(dictionary_handle* handle, candidate_item* item) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || item == nullptr) return 0;
    if ((item->tag & 0xFF) == kPossessiveTag) return 1;
    if (h->user_dict != nullptr) nwud_reload(h->user_dict);
    return nwd_get_dn(h, item, 0, 0) >= 0 ? 1 : 0;
}

int32_t nwd_get_new_priority(int32_t old) {
    switch (old) {
    case 0: return 0;
    case 1: return 3;
    case 2:
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    default: return old;
    }
}

int32_t nwd_adjust_rule(int8_t flag, int32_t value, int32_t old) {
    switch (flag) {
    case 0: return nwd_get_new_priority(old);
    case 1: return value >= 0 && value <= 7 ? value : -1;
    case 2: {
        const int64_t sum = static_cast<int64_t>(old) + value;
        return static_cast<int32_t>(sum < 0 ? 0 : sum > 7 ? 7 : sum);
    }
    case 3: return value;
    default: return -1;
    }
}

int nwd_adjust_priority(dictionary_handle* handle, candidate_item* item, int8_t flag,
                        int32_t value) {
    auto* h = reinterpret_cast<nwd_handle*>(handle);
    if (h == nullptr || item == nullptr) return -1;
    if (h->user_dict != nullptr) nwud_reload(h->user_dict);
    if (nwd_set_input_from_word(h, &h->input, item) < 0) return -1;
    bool written = false;
    wd_lookup_item found;
    if (nwd_lookup_word(h, 1, &found) == 1) {
        uint32_t old = 0;
        wd_read_dn_value(h->image, found.dn, 1, &old);
        const uint32_t dn = found.dn;
        wd_free_lookup_item(&found);
        const int32_t now = nwd_adjust_rule(flag, value, static_cast<int32_t>(old));
        if (now < 0) return -1;
        const uint32_t pair[2] = {1, static_cast<uint32_t>(now)};
        written = wd_write_dn_value(h->image, dn, 1, pair) == 0;
    }
    if (h->user_dict != nullptr && nwd_get_dn(h, item, 0, 0) >= NWD_USER_DN_BASE) {
        vqunicode_t forms[2][NWD_FORM_SIZE];
        const int count = nwd_get_stored_forms(h, item, forms);
        for (int i = 0; i < count; ++i) {
            const int32_t old = nwud_get_priority(forms[i], h->language_code, h->user_dict);
            if (old < 0) continue;
            const int32_t now = nwd_adjust_rule(flag, value, old);
            if (now < 0) return -1;
            written |= nwud_set_priority(forms[i], h->language_code, now & 0xFF, h->user_dict) == 0;
        }
    }
    return written ? 0 : -1;
}
