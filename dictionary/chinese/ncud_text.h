// Text export and import of a Chinese user dictionary (UTF-16LE lines "chs " or "cht ", the
// spelled evidence, the characters, the priority and the tag), and the dump into result items.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

struct image_store;
struct ncud_context;
struct ncud_dictionary;

enum { NCUD_LINE_UNITS = 1024 };

// Phrase lines written (the lines completed before a write failed).
int ncud_export(const ncud_context* handle, const ncud_dictionary* store, dictionary_file* file,
                int zhuyin);
// Lines whose phrase could not be added (present ones included); 0 for an empty file.
int ncud_import(const ncud_context* handle, ncud_dictionary** store_slot, dictionary_file* file,
                int zhuyin);
// 0 when every live lemma was delivered (at most max), else the number of live lemmas.
int ncud_dump(dictionary_handle* source, const ncud_dictionary* store, int32_t max,
              result_page* page);
// Writes value in decimal at *position (advanced): the digit count, or -1.
int ncud_write_number(image_store* file, uint32_t value, uint32_t* position);
