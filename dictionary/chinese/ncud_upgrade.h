// Conversion of a "5.007" user image (the lemma store right behind the header) into a "5.008"
// one (the store in part 0 of a four-part RAM image beside an empty learning store).
#pragma once

struct dictionary_file;

// 0 converted; -1 when the old store does not fit the file, memory runs out, or a read, write
// or flush fails. The header keeps "5.007" unless the new layout was fully written and
// flushed. In place: a kill during the rewrite leaves neither layout.
int ncud_upgrade(dictionary_file* file);
