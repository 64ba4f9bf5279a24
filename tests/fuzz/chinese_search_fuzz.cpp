// Runs the graph searches, the guesses and the candidate merge over arbitrary bytes opened as a
// pinyin or zhuyin image, with a lattice of arbitrary entries; the same lattice also runs over
// a well-formed reference image with a class model. Nothing may read outside the image, the
// lattice, the matrices or the record array, nor loop.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "dictionary/chinese/ncd_bigram.h"
#include "dictionary/chinese/ncd_guess.h"
#include "dictionary/chinese/ncd_image.h"
#include "dictionary/chinese/ncd_merge.h"
#include "dictionary/chinese/ncd_ngram.h"
#include "dictionary/chinese/ncd_phrase_iter.h"
#include "dictionary/chinese/ncd_result_search.h"
#include "dictionary/chinese/ncd_result_set.h"
#include "dictionary/chinese/ncd_token_lattice.h"
#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"
#include "support/chinese/chinese_image_builder.h"
#include "support/chinese/class_model_fixture.h"
#include "support/dictionary/image_fixture.h"

namespace {

// Lattice entries from the input's tail: 5 bytes an entry {position, token, span, corrections,
// flags}.
int lattice_of(const uint8_t* data, size_t size, uint32_t token_limit, token_lattice* lattice) {
    ncd_lattice_clear(lattice);
    // The last byte sets the number of positions, 1 to 20, and is also the flags byte of the first
    // entry.
    int n = size > 0 ? 1 + data[size - 1] % 20 : 1;
    for (size_t i = 0; i + 5 <= size && i < 5 * 120; i += 5) {
        // Entries are taken from the end backwards. With 12 bytes the first covers bytes 7 to 11
        // and the second 2 to 6; the two left over are not used.
        const uint8_t* e = data + size - 1 - i - 5 + 1;
        int position = e[0] % n;
        // The remainder can reach token_limit + 1, so tokens just beyond the image's table occur
        // as well.
        uint8_t token = static_cast<uint8_t>(e[1] % (token_limit + 2));
        uint8_t span = static_cast<uint8_t>(1 + e[2] % 4);
        // A quarter of the byte values give 30 corrections, the others 0 to 2.
        uint8_t corrections = e[3] % 4 == 0 ? 30 : e[3] % 3;
        ncd_lattice_append(lattice, position, token, token == 0 ? e[4] % 50 : token, span,
                           corrections, e[4] & 1);
    }
    // Set after the appends, so the count is n even when the last positions received no entry.
    // Each position is below n, and 20 fits the signed byte.
    lattice->count = static_cast<int8_t>(n);
    return n;
}

// Runs search, guess and merge in that order, since the merge consumes the results of both others.
// The bits of mode switch the variants: 22, for example, sets a filter length of 1, turns
// shuangpin on for a pinyin handle and passes 1 as the guess's flag.
void search(ncd_search_handle* handle, const token_lattice* lattice, int n, uint8_t mode,
            ncd_ngram_state* ngram) {
    std::vector<result_set> records(NCD_RESULT_CAPACITY);
    // Zeroing matters because the release at the end goes over the full array, including records
    // the search never filled.
    std::memset(records.data(), 0, sizeof(result_set) * records.size());
    handle->results = records.data();
    handle->total_length = n;
    handle->filter_length = mode & 2 ? 1 : 0;
    handle->shuangpin = !handle->zhuyin && (mode & 4) != 0;
    handle->py_options = mode & 8 ? NCD_PY_OPTION_SKIP_ROOT_FINALS : 0;
    handle->cloud_flag = 1;
    ncd_guess_summary summary;
    int count = handle->zhuyin ? ncps_dict_find_result_dfs_entry(handle, lattice, &summary)
                               : ncd_dict_find_result_dfs_entry(handle, lattice, &summary);
    // The zhuyin guess doesn't take the matrix, but the score context points to it in either case,
    // so it is freed only after the merge iterator is closed.
    auto* matrix = static_cast<ncd_guess_matrix*>(nerith_malloc(sizeof(ncd_guess_matrix)));
    ncd_guess_unit* guess = handle->zhuyin
                                ? ncps_guess(handle, lattice, n, mode & 16 ? 1 : 0, nullptr)
                                : ncd_guess(handle, matrix, lattice, n, mode & 16 ? 1 : 0,
                                            mode & 32 ? 1 : 0, 0, nullptr);
    merge_iter* iter = ncd_merge_iter_init(mode & 64 ? NCD_MERGE_ASSOCIATION : NCD_MERGE_NORMAL,
                                           mode & 3, count + 3, count, 0, 0, 0, 0, 0);
    if (iter != nullptr) {
        // The largest cost is copied here, before the guess may be handed to the iterator, and is
        // 0 when there is no guess.
        ncd_score_context context = {ngram != nullptr ? &ngram->work : nullptr, matrix, n - 1,
                                     guess != nullptr ? guess->largest_cost : 0};
        // A guess that gets a slot belongs to the iterator from the push on. Clearing the pointer
        // keeps the close after the merge from closing it a second time; a guess without a slot is
        // still closed there.
        if (guess != nullptr &&
            ncd_merge_iter_slot(iter, reinterpret_cast<unit_iter*>(guess)) == 0) {
            ncd_merge_iter_push(iter, reinterpret_cast<unit_iter*>(guess), NCD_SCORE_TOP);
            guess = nullptr;
        }
        if (handle->zhuyin) {
            ncps_merge_iter_add(iter, handle->store, records.data(), count, iter->mode, 0);
            // The cap of 200 steps ends the merge even if the iterator keeps finding candidates.
            for (int i = 0; i < 200 && ncps_merge_iter_next(iter); ++i) {
            }
        } else {
            ncd_merge_iter_add(handle, &context, iter, handle->store, records.data(), count,
                               iter->mode, 0);
            for (int i = 0; i < 200 && ncd_merge_iter_next(handle, iter, &context); ++i) {
            }
        }
        ncd_merge_iter_close(iter);
    }
    ncd_guess_iter_close(guess);
    nerith_free(matrix);
    // Only the reference pass supplies an ngram state, so the class model guess does not run over
    // the fuzzed image. Bit 7 of mode adds two preceding units as context.
    if (ngram != nullptr && !handle->zhuyin) {
        const vqunicode_t previous[] = {'1', '2'};
        ncd_guess_unit* unit = ncd_ngram_guess(handle, ngram, lattice, n, mode & 16 ? 1 : 0,
                                               mode & 128 ? previous : nullptr, 2, 0, 1, nullptr);
        ncd_guess_iter_close(unit);
    }
    for (result_set& r : records) ncd_free_result_path(&r);
}

// The well-formed image, its class model and the ngram state, built on the first input and kept
// for the whole process. The ngram state is therefore shared by all later runs.
struct Reference {
    Reference() {
        kvtest::ChineseImageSpec plan = kvtest::pinyin_spec(kvtest::standard_pinyin_syllables());
        const char* words[][2] = {{"中", "zhong"},
                                  {"中国", "zhong guo"},
                                  {"国", "guo"},
                                  {"你", "ni"},
                                  {"你好", "ni hao"},
                                  {"好", "hao"},
                                  {"中华人民", "zhong hua ren min"}};
        for (auto& w : words) {
            plan.phrases.push_back(
                {kvtest::utf16(w[0]), kvtest::pinyin_path(plan.tokens, w[1]), 150});
        }
        built = kvtest::build_chinese_image(plan);
        image.reset(new kvtest::OpenedChineseImage(built.bytes, NCD_IMAGE_PINYIN, "5.008"));
        kvtest::ClassModelSpec model_spec;
        // The model is keyed by node positions, which are known only once the image is built.
        // Every node gets the same class.
        for (const auto& node : built.nodes) model_spec.ids[node.second] = {kvtest::class_id(3, 1)};
        model.reset(new kvtest::OpenedClassModel(model_spec));
        ngram = ncd_ngram_state_new();
    }
    kvtest::BuiltChineseImage built;
    std::unique_ptr<kvtest::OpenedChineseImage> image;
    std::unique_ptr<kvtest::OpenedClassModel> model;
    ncd_ngram_state* ngram;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static Reference* reference = new Reference();
    const uint8_t mode = data[0];
    token_lattice lattice;
    {
        // The block keeps the copied bytes and the file record alive until the store over them is
        // closed.
        std::vector<uint8_t> bytes(data + 1, data + size);
        dictionary_file file = kvtest::memory_record(
            bytes.data(), static_cast<uint32_t>(bytes.size()), VQ_MEMORY_HOST);
        image_store* store = store_open(&file, VQ_IMAGE_HEADER_SIZE, 0);
        if (store == nullptr) return 0;
        ncd_image_context context;
        uint32_t kind = mode & 1 ? NCD_IMAGE_ZHUYIN : NCD_IMAGE_PINYIN;
        if (ncd_load_image_sections(&context, store, kind, "5.008", 0) == 0) {
            ncd_search_handle handle;
            std::memset(&handle, 0, sizeof(handle));
            handle.context = &context;
            handle.store = store;
            handle.zhuyin = kind == NCD_IMAGE_ZHUYIN;
            // The token limit comes from the loaded image, so the lattice can be made only after
            // the load succeeds.
            int n = lattice_of(data, size, context.token_count, &lattice);
            search(&handle, &lattice, n, mode, nullptr);
        }
        ncd_free_image_sections(&context);
        store_close(store);
    }
    ncd_search_handle handle;
    std::memset(&handle, 0, sizeof(handle));
    handle.context = reference->image->context();
    handle.store = reference->image->store();
    handle.bigram = reference->model->tables();
    // The lattice is rebuilt because the reference image has its own token limit; the same bytes
    // can give other tokens here.
    int n = lattice_of(data, size, NCD_PINYIN_TOKEN_COUNT, &lattice);
    // Bit 0 chose the fuzzed image's kind. The zeroed handle is already pinyin, so the bit is
    // cleared and the merge receives 0 or 2 from the low bits.
    search(&handle, &lattice, n, static_cast<uint8_t>(mode & ~1), reference->ngram);
    return 0;
}
