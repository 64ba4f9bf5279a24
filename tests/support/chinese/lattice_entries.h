// The entries of a token lattice as a set, for comparing whole lattices in tests.
#pragma once

#include <set>
#include <tuple>

#include "dictionary/chinese/ncd_token_lattice.h"

namespace kvtest {

// (position, token, typed token, span, corrections)
typedef std::tuple<int, int, int, int, int> LatticeEntry;

inline std::set<LatticeEntry> lattice_entries(const token_lattice& lattice) {
    std::set<LatticeEntry> out;
    for (int p = 0; p < lattice.count; ++p) {
        for (int i = 1; i <= lattice.entry_count[p]; ++i) {
            const token_entry& e = lattice.cells[p][i];
            out.insert(LatticeEntry(p, e.token, e.typed_token, e.span, e.corrections));
        }
    }
    return out;
}

}  // namespace kvtest
