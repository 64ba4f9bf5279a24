#include "tests/support/trie/search_model.h"

#include <algorithm>

namespace kvtest {

std::vector<std::string> model_search(const std::vector<std::string>& words, const ModelQuery& q) {
    const int P = static_cast<int>(q.choices.size());
    const int m = q.min_length;
    auto match = [&](char c, int p) {
        return p >= P || (p >= 0 && q.choices[p].find(c) != std::string::npos);
    };
    auto in_range = [&](int pos) { return pos >= m && pos <= q.horizon; };
    // Letters [from, to) of w, letter i at position i + shift.
    auto run = [&](const std::string& w, int from, int to, int shift) {
        for (int i = from; i < to; ++i)
            if (!match(w[i], i + shift)) return false;
        return true;
    };
    std::vector<std::string> out;
    for (const std::string& w : words) {
        const int n = static_cast<int>(w.size());
        if (run(w, 0, n, 0) && in_range(n)) out.push_back(w);
        if (q.level == 0) continue;
        bool corrected = false;
        for (int d = 0; d < n && !corrected; ++d) {
            if (!run(w, 0, d, 0)) break;
            // Omitted: w[d] was not typed; the letters after it take the positions from d on.
            // Its parent is met at position d too, so d must lie before the horizon.
            if (d > 0 && d < q.horizon && !match(w[d], d) && run(w, d + 1, n, -1) &&
                in_range(n - 1))
                corrected = true;
            // Swapped: w[d] typed at d + 1 and w[d + 1] at d.
            if (d < m - 1 && d + 1 < n && match(w[d], d + 1) && match(w[d + 1], d) &&
                run(w, d + 2, n, 0) && in_range(n))
                corrected = true;
            // Extra key at position d: w[d] and the letters after it one position later.
            if (d >= 1 && d < m - 1 && match(w[d], d + 1) && run(w, d + 1, n, 1) && in_range(n + 1))
                corrected = true;
            // Wrong key at position d.
            if (q.level == 2 && d >= 1 && d < m - 1 && !match(w[d], d) && run(w, d + 1, n, 0) &&
                in_range(n))
                corrected = true;
        }
        if (corrected) out.push_back(w + "*");
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace kvtest
