#include "dictionary/wchar_utils.h"

int wchar_len(const vqunicode_t* s) {
    int n = 0;
    while (s[n] != 0) ++n;
    return n;
}

int CHARLEN(const char* s) {
    int n = 0;
    while (s[n] != 0) ++n;
    return n;
}

int wchar_cmp(const vqunicode_t* a, const vqunicode_t* b) {
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

int wchar_ncmp(const vqunicode_t* a, const vqunicode_t* b, int n) {
    if (n <= 0) return 0;
    if (a == nullptr || b == nullptr) {
        if (a == b) return 0;
        return a == nullptr ? -1 : 1;
    }
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
        if (a[i] == 0) break;
    }
    return 0;
}

vqunicode_t* wchar_cpy(vqunicode_t* dst, const vqunicode_t* src) {
    int i = 0;
    do {
        dst[i] = src[i];
    } while (src[i++] != 0);
    return dst;
}

vqunicode_t* wchar_ncpy(vqunicode_t* dst, const vqunicode_t* src, int n) {
    for (int i = 0; i < n; ++i) dst[i] = src[i];
    return dst;
}

vqunicode_t* wchar_cat(vqunicode_t* dst, const vqunicode_t* src) {
    wchar_cpy(dst + wchar_len(dst), src);
    return dst;
}

const vqunicode_t* wchar_strstr(const vqunicode_t* s, const vqunicode_t* t) {
    if (s[0] == 0) return nullptr;
    if (t[0] == 0) return s;
    for (; *s != 0; ++s) {
        int i = 0;
        while (t[i] != 0 && s[i] == t[i]) ++i;
        if (t[i] == 0) return s;
    }
    return nullptr;
}

const vqunicode_t* wchar_index(const vqunicode_t* s, vqunicode_t c) {
    for (;; ++s) {
        if (*s == c) return s;
        if (*s == 0) return nullptr;
    }
}

void wchar_nreverse(vqunicode_t* s, int n) {
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        vqunicode_t t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
}

void wchar_reverse(vqunicode_t* s) {
    wchar_nreverse(s, wchar_len(s));
}

int wchar_union(vqunicode_t* s) {
    if (s[0] == 0) return 0;
    int kept = 1;
    for (int i = 1; s[i] != 0; ++i) {
        if (s[i] != s[kept - 1]) s[kept++] = s[i];
    }
    s[kept] = 0;
    return kept;
}

int wchar_to_vqint32(int32_t* out, const vqunicode_t* s) {
    if (s[0] == 0) return -1;
    int32_t value = 0;
    for (; *s != 0; ++s) {
        if (*s < '0' || *s > '9') return -1;
        if (value > 214748364 || (value == 214748364 && *s > '7')) return -1;
        value = value * 10 + (*s - '0');
    }
    *out = value;
    return 0;
}

int to_upper_word(vqunicode_t* s) {
    for (; *s != 0; ++s) *s = vq_upper_case(*s);
    return 0;
}

int to_lower_word(vqunicode_t* s) {
    for (; *s != 0; ++s) *s = vq_lower_case(*s);
    return 0;
}

int str_to_wstr(vqunicode_t* dst, const char* src) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(src);
    int n = 0;
    while (*p != 0) {
        unsigned b0 = *p;
        if (b0 < 0x80) {
            dst[n++] = static_cast<vqunicode_t>(b0);
            p += 1;
        } else if ((b0 & 0x20) == 0) {
            if (p[1] == 0) break;
            dst[n++] = static_cast<vqunicode_t>((b0 & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if ((b0 & 0x10) == 0) {
            if (p[1] == 0 || p[2] == 0) break;
            dst[n++] = static_cast<vqunicode_t>(b0 << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
            p += 3;
        } else {
            p += 1;
        }
    }
    dst[n] = 0;
    return n;
}

int wstr_to_str(char* dst, const vqunicode_t* src, uint32_t capacity) {
    uint32_t n = 0;
    for (; *src != 0; ++src) {
        unsigned u = *src;
        uint32_t need = u < 0x80 ? 1 : (u < 0x800 ? 2 : 3);
        if (n + need + 1 > capacity) return -1;
        if (need == 1) {
            dst[n++] = static_cast<char>(u);
        } else if (need == 2) {
            dst[n++] = static_cast<char>(0xC0 | u >> 6);
            dst[n++] = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            dst[n++] = static_cast<char>(0xE0 | u >> 12);
            dst[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            dst[n++] = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    if (n + 1 > capacity) return -1;
    dst[n] = 0;
    return 0;
}

vqunicode_t vq_lower_case(vqunicode_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<vqunicode_t>(c + ('a' - 'A')) : c;
}

vqunicode_t vq_upper_case(vqunicode_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<vqunicode_t>(c - ('a' - 'A')) : c;
}

int is_white_space(vqunicode_t c) {
    return c == '\r' || c == ' ' || c == '\t' || c == '\n';
}

int is_lower(vqunicode_t c) {
    return c >= 'a' && c <= 'z';
}

int is_upper(vqunicode_t c) {
    return c >= 'A' && c <= 'Z';
}

int is_alpha(vqunicode_t c) {
    return is_lower(c) || is_upper(c);
}

int isAlphaNum(vqunicode_t c) {
    return is_alpha(c) || (c >= '0' && c <= '9');
}

int is_upper_word(const vqunicode_t* w) {
    for (; *w != 0; ++w) {
        if (is_lower(*w)) return 0;
    }
    return 1;
}

int is_lower_word(const vqunicode_t* w) {
    for (; *w != 0; ++w) {
        if (is_upper(*w)) return 0;
    }
    return 1;
}

// Sorted, for the search by halving.
static const vqunicode_t kPunctuation[32] = {
    '!', '"', '#', '$', '%', '&', '\'', '(',  ')', '*', '+', ',', '-', '.', '/', ':',
    ';', '<', '=', '>', '?', '@', '[',  '\\', ']', '^', '_', '`', '{', '|', '}', '~',
};

int isPunctuation(vqunicode_t c) {
    int low = 0;
    int high = 32;
    while (low < high) {
        int mid = (low + high) / 2;
        if (kPunctuation[mid] == c) return 1;
        if (c < kPunctuation[mid]) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return 0;
}
