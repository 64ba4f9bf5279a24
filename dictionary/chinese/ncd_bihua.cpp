/*
 * Filters candidates by typed strokes. A character's strokes are packed into 64 bits, four per
 * stroke with the first stroke lowest, and ncd_set_bihua_mask packs the typed symbols the same
 * way. ncd_check_bihua then compares the two with bit operations: a single character against its
 * leading strokes, a longer word by the first stroke of each character.
 */
#include "dictionary/chinese/ncd_bihua.h"

#include "dictionary/chinese/nbd_stroke_code.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/image_store.h"

static const int kStrokeBits = 4;
static const uint64_t kStrokeMask = 15;

// Takes the record from the loaded table, or reads it from the store when the table is not in
// memory. A bad index or a short read gives 0, which ncd_check_bihua treats as having no strokes.
uint64_t get_bihua(const ncd_image_context* context, image_store* store, int index) {
    if (index < 0 || index >= NCD_CJK_COUNT) return 0;
    uint8_t bytes[NCD_STROKE_RECORD_SIZE];
    const uint8_t* record;
    if (context->buffers[NCD_S3_STROKES] != nullptr) {
        record = context->buffers[NCD_S3_STROKES] + NCD_STROKE_RECORD_SIZE * index;
    } else {
        uint32_t at = context->offsets[NCD_S3_STROKES] + NCD_STROKE_RECORD_SIZE * index;
        if (store->read(bytes, NCD_STROKE_RECORD_SIZE, at, store) != NCD_STROKE_RECORD_SIZE) {
            return 0;
        }
        record = bytes;
    }
    // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return static_cast<uint64_t>(ncd_le32(record)) | static_cast<uint64_t>(ncd_le32(record + 4))
                                                         << 32;
}

uint32_t ncd_extra_bihua_count(const ncd_image_context* context) {
    if (context->buffers[NCD_S1_EXTRA_STROKES] == nullptr) return 0;
    return context->lengths[NCD_S1_EXTRA_STROKES] / NCD_EXTRA_STROKE_RECORD_SIZE;
}

// `i` must be below ncd_extra_bihua_count, which is 0 without the table; nothing is checked here.
vqunicode_t ncd_extra_bihua_at(const ncd_image_context* context, uint32_t i, uint64_t* out) {
    const uint8_t* r = context->buffers[NCD_S1_EXTRA_STROKES] + NCD_EXTRA_STROKE_RECORD_SIZE * i;
    *out = static_cast<uint64_t>(ncd_le32(r)) | static_cast<uint64_t>(ncd_le32(r + 4)) << 32;
    return static_cast<vqunicode_t>(ncd_le16(r + 8));
}

int ncd_char_bihua(const ncd_image_context* context, image_store* store, vqunicode_t c,
                   uint64_t* out) {
    // Characters in this range return 1 even if their strokes are 0; others are searched one by
    // one in the extra table.
    if (c >= NCD_CJK_FIRST && c <= NCD_CJK_LAST) {
        *out = get_bihua(context, store, c - NCD_CJK_FIRST);
        return 1;
    }
    const uint32_t count = ncd_extra_bihua_count(context);
    for (uint32_t i = 0; i < count; ++i) {
        uint64_t strokes = 0;
        if (ncd_extra_bihua_at(context, i, &strokes) != c) continue;
        *out = strokes;
        return 1;
    }
    return 0;
}

int ncd_check_bihua(const ncd_image_context* context, image_store* store, uint32_t mask_low,
                    uint32_t mask_high, int count, const vqunicode_t* word) {
    // With nothing typed, every word passes.
    if (count <= 0) return 1;
    if (word == nullptr || word[0] == 0) return 0;
    uint64_t first;
    if (!ncd_char_bihua(context, store, word[0], &first) || first == 0) return 0;
    const uint64_t mask = static_cast<uint64_t>(mask_low) | static_cast<uint64_t>(mask_high) << 32;
    if (word[1] == 0) {
        // A character has at most 16 strokes: more typed than that cannot begin one.
        if (count > NCD_MAX_STROKES) return 0;
        // Every typed bit must be in the character's strokes. Typed 3 then 5 gives 0x53, which
        // fits 0x653 but not 0x635.
        if ((mask & ~first) != 0) return 0;
        // Demands at least `count` strokes: for 3 typed, the value must reach 0x100. The limit of
        // 16 above also keeps this shift below 64.
        return first >= (1ull << (kStrokeBits * (count - 1))) ? 1 : 0;
    }
    // Typed stroke i is tested against the first stroke of character i, so a word with fewer
    // characters than strokes fails.
    for (int i = 0; i < count; ++i) {
        if (i >= VQ_WORD_SIZE - 1 || word[i] == 0) return 0;
        // Strokes past the sixteenth are not in the mask and constrain nothing.
        if (i >= NCD_MAX_STROKES) continue;
        uint64_t strokes;
        // A later character without stroke data is passed over; only the first one must have it.
        if (!ncd_char_bihua(context, store, word[i], &strokes)) continue;
        uint64_t f = strokes & kStrokeMask;
        uint64_t t = (mask >> (kStrokeBits * i)) & kStrokeMask;
        // The character's bits must lie within the typed ones: typed 15 accepts any stroke, while
        // typed 3 against stroke 5 leaves bit 4 and fails.
        if ((f & ~t & kStrokeMask) != 0) return 0;
    }
    return 1;
}

void ncd_set_bihua_mask(ncd_bihua_mask* out, const dictionary_input* input) {
    // Cleared first, so missing input leaves a count of 0, which filters nothing.
    out->low = 0;
    out->high = 0;
    out->count = 0;
    if (input == nullptr || input->chinese == nullptr) return;
    const chinese_info* info = input->chinese;
    uint32_t count = info->bihua_input_codes_size;
    if (count > VQ_STROKE_CODES_SIZE) count = VQ_STROKE_CODES_SIZE;
    uint64_t mask = 0;
    for (uint32_t i = 0; i < count && i < NCD_MAX_STROKES; ++i) {
        int code = nbd_convert_u2binary(info->bihua_input_codes[i]);
        // Any other symbol sets every bit from its place up.
        uint64_t bits = code < 0 ? ~0ull : static_cast<uint64_t>(code);
        mask |= bits << (kStrokeBits * i);
    }
    out->low = static_cast<uint32_t>(mask);
    out->high = static_cast<uint32_t>(mask >> 32);
    // Keeps the typed number even above 16, where the mask has no room, because ncd_check_bihua
    // needs it to refuse single characters and short words.
    out->count = static_cast<uint8_t>(count);
}
