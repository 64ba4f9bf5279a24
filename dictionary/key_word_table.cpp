#include "dictionary/key_word_table.h"

#include <cstring>

#include "dictionary/dictionary_api.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/wchar_utils.h"

namespace {

struct key_word_constant {
    const char16_t* key;
    const char16_t* word;
    uint32_t kind;
};

#include "dictionary/key_word_table.inc"

static_assert(sizeof(kFirstBlockRows) / sizeof(kFirstBlockRows[0]) ==
                  VQ_KEY_WORD_FIRST_BLOCK_ROWS - 1,
              "the first block has one row made at start-up");
static_assert(sizeof(kSecondBlockRows) / sizeof(kSecondBlockRows[0]) ==
                  VQ_KEY_WORD_SECOND_BLOCK_ROWS,
              "second block size");

// The start-up row's key; its word is the engine version.
const char kVersionKey[] = "quenloshurufabanbenhao";

void copy_text(vqunicode_t* out, const char16_t* text) {
    int i = 0;
    for (; text[i] != 0 && i < VQ_WORD_SIZE - 1; ++i) out[i] = static_cast<vqunicode_t>(text[i]);
    out[i] = 0;
}

void fill_row(key_word_row* row, const key_word_constant& constant) {
    std::memset(row, 0, sizeof(*row));
    copy_text(row->key, constant.key);
    copy_text(row->word, constant.word);
    row->kind = constant.kind;
}

void make_version_row(key_word_row* row) {
    std::memset(row, 0, sizeof(*row));
    for (int i = 0; kVersionKey[i] != 0; ++i)
        row->key[i] = static_cast<vqunicode_t>(kVersionKey[i]);
    int version = VQ_DICTIONARY_VERSION;
    const int digits = 5;
    for (int i = digits - 1; i >= 0; --i) {
        row->word[i] = static_cast<vqunicode_t>('0' + version % 10);
        version /= 10;
    }
    row->word[digits] = '#';
    row->kind = 1;
}

}  // namespace

int ncd_enum_key_word_init(key_word_table* table) {
    if (table == nullptr) return -1;
    table->rows = nullptr;
    table->first_block_count = 0;
    table->total_count = 0;
    key_word_row* rows =
        static_cast<key_word_row*>(nerith_malloc(sizeof(key_word_row) * VQ_KEY_WORD_ROWS));
    if (rows == nullptr) return -1;

    key_word_row version_row;
    make_version_row(&version_row);
    uint32_t out = 0;
    bool placed = false;
    for (const key_word_constant& constant : kFirstBlockRows) {
        fill_row(&rows[out], constant);
        if (!placed && wchar_cmp(rows[out].key, version_row.key) >= 0) {
            rows[out + 1] = rows[out];
            rows[out] = version_row;
            ++out;
            placed = true;
        }
        ++out;
    }
    if (!placed) rows[out++] = version_row;
    for (const key_word_constant& constant : kSecondBlockRows) fill_row(&rows[out++], constant);

    table->rows = rows;
    table->first_block_count = VQ_KEY_WORD_FIRST_BLOCK_ROWS;
    table->total_count = VQ_KEY_WORD_ROWS;
    return 0;
}

void ncd_enum_key_word_free(key_word_table* table) {
    if (table == nullptr) return;
    nerith_free(table->rows);
    table->rows = nullptr;
    table->first_block_count = 0;
    table->total_count = 0;
}
