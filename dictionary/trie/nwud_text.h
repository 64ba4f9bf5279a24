// Text import and export of the western user dictionary: UTF-16LE lines ended by LF, each
// "language word priority tag" or "language typed shown priority tag", the language as its short
// name ("en", "pt_br"), spaces inside a word written as "#". The Korean and Hindi modules use
// the same text.
#pragma once

#include <cstdint>

#include "dictionary/trie/nwud_store.h"

// Told of each word an import adds, with its new dn index (the gesture search indexes it).
struct nwud_import_listener {
    void (*word_added)(void* context, const vqunicode_t* word, int32_t index);
    void* context;
};

// Converts one unit of a typed form on its way out.
typedef vqunicode_t (*nwud_unit_transform)(vqunicode_t unit);

// Writes every word as one line, from the stream's current position (or 0 for a memory file),
// without a byte-order mark. The number of lines written, 1 when there is no store or RAM
// image, or -1 when a write (or the final flush) failed: the export stops there.
int32_t nwud_export(nwud_store* store, dictionary_file* file, nwud_unit_transform transform);
// Adds the words of the text's lines (an optional byte-order mark first): the number of lines
// that added or changed a word, 0 without a store. Lines that cannot be used are passed over.
int32_t nwud_import(nwud_store* store, const nwud_import_listener* listener, dictionary_file* file);
