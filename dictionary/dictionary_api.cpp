#include "dictionary/dictionary_api.h"

#include "dictionary/dictionary_modules.h"

// Word operations see only the module's bits of a tag; the caller's upper bits come back
// whatever the module did to the item.
static const uint32_t kModuleTagBits = 0x3fff;

static inline uint32_t mask_tag(candidate_item* item) {
    uint32_t saved = item->tag;
    item->tag = saved & kModuleTagBits;
    return saved;
}

static bool is_chinese_type(uint32_t type) {
    return type == VQ_DICTIONARY_TYPE_PINYIN || type == VQ_DICTIONARY_TYPE_STROKE ||
           type == VQ_DICTIONARY_TYPE_ZHUYIN || type == VQ_DICTIONARY_TYPE_CODE_TABLE;
}

static bool is_non_chinese_type(uint32_t type) {
    return type == VQ_DICTIONARY_TYPE_WESTERN || type == VQ_DICTIONARY_TYPE_KOREAN ||
           type == VQ_DICTIONARY_TYPE_HINDI || type == VQ_DICTIONARY_TYPE_HINDI_TRANSLIT;
}

dictionary_handle* VQ_ChineseInitializeDictionary(uint32_t type, dictionary_file** files,
                                                  uint32_t count) {
    if (!is_chinese_type(type)) return nullptr;
    return vq_open_dictionary(vq_find_module(type), files, count);
}

dictionary_handle* VQ_NonChineseInitializeDictionary(uint32_t type, dictionary_file** files,
                                                     uint32_t count) {
    if (!is_non_chinese_type(type)) return nullptr;
    return vq_open_dictionary(vq_find_module(type), files, count);
}

int VQ_DeinitializeDictionary(dictionary_handle* handle) {
    if (handle == nullptr || handle->ops.deinitialize == nullptr) return -1;
    return handle->ops.deinitialize(handle);
}

int VQ_SearchDictionary(dictionary_handle* handle, const dictionary_input* input,
                        result_page* page) {
    if (handle == nullptr || handle->ops.search == nullptr || input == nullptr ||
        input->key_callback == nullptr || input->history.history_size > VQ_MAX_HISTORY ||
        input->input_codes_size < 1 || input->input_codes_size > VQ_MAX_INPUT_CODES) {
        return -1;
    }
    return handle->ops.search(handle, input, page);
}

int VQ_RetrieveNextPage(dictionary_handle* handle, uint32_t request_size, result_page* page) {
    if (handle == nullptr || handle->ops.retrieve_next_page == nullptr) return -1;
    return handle->ops.retrieve_next_page(handle, request_size, page);
}

int VQ_RetrieveNextWordCandidates(dictionary_handle* handle, const word_history* history,
                                  uint32_t request_size, result_page* page) {
    if (handle == nullptr || handle->ops.retrieve_next_word_candidates == nullptr) return -1;
    return handle->ops.retrieve_next_word_candidates(handle, history, request_size, page);
}

int VQ_RetrieveNextPhraseCandidates(dictionary_handle* handle, const word_history* history,
                                    uint32_t option, int32_t request_size, result_page* page) {
    if (handle == nullptr || handle->ops.next_phrase == nullptr) return -1;
    return handle->ops.next_phrase(handle, history, option, request_size, page);
}

int VQ_AdjustWordPriority(dictionary_handle* handle, candidate_item* item, int8_t adjust_flag,
                          int32_t value) {
    if (handle == nullptr || handle->ops.adjust_priority == nullptr || item == nullptr) return -1;
    uint32_t saved = mask_tag(item);
    int result = handle->ops.adjust_priority(handle, item, adjust_flag, value);
    item->tag = saved;
    return result;
}

int VQ_IsWordExists(dictionary_handle* handle, candidate_item* item) {
    if (handle == nullptr || handle->ops.is_word_exists == nullptr || item == nullptr) return 1;
    uint32_t saved = mask_tag(item);
    int result = handle->ops.is_word_exists(handle, item);
    item->tag = saved;
    return result;
}

int VQ_AddWordToDictionary(dictionary_handle* handle, candidate_item* item,
                           const vqunicode_t* evidence) {
    if (handle == nullptr || handle->ops.add_word == nullptr || item == nullptr) return -1;
    uint32_t saved = mask_tag(item);
    int result = handle->ops.add_word(handle, item, evidence);
    item->tag = saved;
    return result;
}

int VQ_RemoveWordFromDictionary(dictionary_handle* handle, candidate_item* item) {
    if (handle == nullptr || handle->ops.remove_word == nullptr || item == nullptr) return -1;
    uint32_t saved = mask_tag(item);
    int result = handle->ops.remove_word(handle, item);
    item->tag = saved;
    return result;
}

int VQ_HasLinkedWords(dictionary_handle* handle, candidate_item* item) {
    if (handle == nullptr || handle->ops.has_linked_words == nullptr) return 0;
    return handle->ops.has_linked_words(handle, item);
}

int VQ_GetLinkedWords(dictionary_handle* handle, candidate_item* item, uint32_t request_size,
                      result_page* page) {
    if (handle == nullptr || handle->ops.get_linked_words == nullptr) return -1;
    return handle->ops.get_linked_words(handle, item, request_size, page);
}

int VQ_GetLinkedWordsByIndex(dictionary_handle* handle, candidate_item* item, uint32_t index,
                             result_page* page) {
    if (handle == nullptr || handle->ops.get_linked_words_by_index == nullptr) return -1;
    return handle->ops.get_linked_words_by_index(handle, item, index, page);
}

int VQ_AttachSecondaryDictionary(dictionary_handle* handle, dictionary_handle* secondary) {
    if (handle == nullptr || secondary == nullptr ||
        handle->ops.attach_secondary_dictionary == nullptr) {
        return -1;
    }
    return handle->ops.attach_secondary_dictionary(handle, secondary);
}

int VQ_DetachSecondaryDictionary(dictionary_handle* handle, dictionary_handle* secondary) {
    if (handle == nullptr || secondary == nullptr ||
        handle->ops.detach_secondary_dictionary == nullptr) {
        return -1;
    }
    return handle->ops.detach_secondary_dictionary(handle, secondary);
}

int VQ_IsUserDefinedWord(dictionary_handle* handle, candidate_item* item) {
    if (handle == nullptr || handle->ops.is_user_word == nullptr || item == nullptr) return 0;
    uint32_t saved = mask_tag(item);
    int result = handle->ops.is_user_word(handle, item);
    item->tag = saved;
    return result;
}

int VQ_AfterWordSelected(dictionary_handle* handle, const word_history* committed) {
    if (handle == nullptr || handle->ops.after_word_selected == nullptr) return -1;
    return handle->ops.after_word_selected(handle, committed);
}

int VQ_GetDictionaryVersion(dictionary_handle* handle) {
    if (handle == nullptr || handle->ops.get_dictionary_version == nullptr) return -1;
    return handle->ops.get_dictionary_version(handle);
}

int VQ_ImportUserDictionary(dictionary_handle* handle, dictionary_file* text) {
    if (handle == nullptr || text == nullptr || handle->ops.import == nullptr) return -1;
    return handle->ops.import(handle, text);
}

int VQ_ExportUserDictionary(dictionary_handle* handle, dictionary_file* text) {
    if (handle == nullptr || text == nullptr || handle->ops.export_ == nullptr) return -1;
    return handle->ops.export_(handle, text);
}

int VQ_LearnText(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                 uint32_t option) {
    if (text == nullptr || handle == nullptr || length <= 0 || handle->ops.learn_text == nullptr) {
        return -1;
    }
    return handle->ops.learn_text(handle, text, length, option);
}

int VQ_LearnSentence(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                     uint32_t option) {
    if (text == nullptr || handle == nullptr || length <= 0 ||
        handle->ops.learn_sentence == nullptr) {
        return -1;
    }
    return handle->ops.learn_sentence(handle, text, length, option);
}

int VQ_SimpToTrad(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                  int32_t max_results, result_page* page) {
    if (text == nullptr || handle == nullptr || page == nullptr || length < 1 || max_results < 1 ||
        handle->ops.simp_to_trad == nullptr) {
        return -1;
    }
    return handle->ops.simp_to_trad(handle, text, length, max_results, page);
}

int VQ_TradToSimp(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                  int32_t max_results, result_page* page) {
    if (text == nullptr || handle == nullptr || page == nullptr || length < 1 || max_results < 1 ||
        handle->ops.trad_to_simp == nullptr) {
        return -1;
    }
    return handle->ops.trad_to_simp(handle, text, length, max_results, page);
}

int VQ_DumpUserDictionary(dictionary_handle* handle, int32_t max_count, result_page* page) {
    if (page == nullptr || handle == nullptr || handle->ops.dump == nullptr) return -1;
    return handle->ops.dump(handle, max_count, page);
}

int VQ_BatchAddWord(dictionary_handle* handle, candidate_item* items,
                    const vqunicode_t (*evidences)[VQ_EVIDENCE_SIZE], int32_t count) {
    if (items == nullptr || handle == nullptr || count < 1 ||
        handle->ops.batch_add_word == nullptr) {
        return -1;
    }
    return handle->ops.batch_add_word(handle, items, evidences, count);
}

int VQ_GetSpellCheckSuggestions(dictionary_handle* handle, const vqunicode_t* text, int32_t offset,
                                int32_t request_size, int32_t* out_word_start,
                                int32_t* out_word_end, result_page* page, uint32_t option) {
    if (text == nullptr || handle == nullptr || page == nullptr || out_word_start == nullptr ||
        out_word_end == nullptr || offset < 0 || request_size < 0 ||
        handle->ops.get_spell_check_suggestions == nullptr) {
        return -1;
    }
    return handle->ops.get_spell_check_suggestions(handle, text, offset,
                                                   static_cast<uint32_t>(request_size),
                                                   out_word_start, out_word_end, page, option);
}

int VQ_CurveSearchDictionary(dictionary_handle* handle, const curve_input* input,
                             result_page* page) {
    if (handle == nullptr || input == nullptr || page == nullptr ||
        handle->ops.curve_search == nullptr) {
        return -1;
    }
    return handle->ops.curve_search(handle, input, page);
}

int VQ_QueryChinesePronunciation(dictionary_handle* handle, const vqunicode_t* chinese_word,
                                 int32_t query_size, result_page* page) {
    if (chinese_word == nullptr || handle == nullptr || page == nullptr || page->items == nullptr ||
        query_size <= 0) {
        return -1;
    }
    uint32_t type = handle->dictionary_type;
    if (type != VQ_DICTIONARY_TYPE_PINYIN && type != VQ_DICTIONARY_TYPE_ZHUYIN &&
        type != VQ_DICTIONARY_TYPE_CODE_TABLE) {
        return -1;
    }
    if (handle->ops.query_pronunciation == nullptr) return -1;
    return handle->ops.query_pronunciation(handle, chinese_word, query_size, page);
}

// The operations of a type's module, for the calls that dispatch on a type without a handle.
// False for type 5, types from 9 on and types whose module is not built.
static bool type_ops(uint32_t type, dictionary_ops* out_ops) {
    if (type >= VQ_DICTIONARY_TYPE_COUNT) return false;
    const dictionary_module* module = vq_find_module(type);
    if (module == nullptr) return false;
    *out_ops = dictionary_ops{};
    module->build_ops(out_ops);
    return true;
}

// Type 5 has no images at all, while the other types' answers come from their modules.
static const uint32_t kNoModuleType = 5;

int VQ_CheckImageMatch(uint32_t type, dictionary_file* file) {
    if (file == nullptr || type >= VQ_DICTIONARY_TYPE_COUNT) return 0;
    dictionary_ops ops;
    if (!type_ops(type, &ops) || ops.check_image_match == nullptr) return 0;
    return ops.check_image_match(type, file);
}

int VQ_GetSupportStructVersion(uint32_t type, char* out) {
    if (out == nullptr) return -1;
    if (type == kNoModuleType || type >= VQ_DICTIONARY_TYPE_COUNT) return 0;
    dictionary_ops ops;
    if (!type_ops(type, &ops) || ops.get_support_struct_version == nullptr) return -1;
    return ops.get_support_struct_version(type, out);
}

int VQ_GetCurrentDataVersion(uint32_t type, dictionary_file* file, char* out) {
    if (out == nullptr || file == nullptr) return -1;
    if (type == kNoModuleType || type >= VQ_DICTIONARY_TYPE_COUNT) return 0;
    dictionary_ops ops;
    if (!type_ops(type, &ops) || ops.get_current_data_version == nullptr) return -1;
    return ops.get_current_data_version(type, file, out);
}

int VQ_ImportV4UserDictionary(dictionary_handle* handle, dictionary_file* file) {
    if (handle == nullptr || file == nullptr) return -1;
    uint32_t type = handle->dictionary_type;
    if (type != VQ_DICTIONARY_TYPE_PINYIN && type != VQ_DICTIONARY_TYPE_WESTERN) return -1;
    const dictionary_module* module = vq_find_module(type);
    if (module == nullptr || module->import_v4_user_dictionary == nullptr) return -1;
    return module->import_v4_user_dictionary(handle, file);
}

int VQ_SetSubdictionaryPriority(dictionary_handle* handle, int32_t index, uint32_t priority) {
    if (handle == nullptr) return -1;
    uint32_t type = handle->dictionary_type;
    if (type != VQ_DICTIONARY_TYPE_PINYIN && type != VQ_DICTIONARY_TYPE_ZHUYIN) return -1;
    const dictionary_module* module = vq_find_module(type);
    if (module == nullptr || module->set_subdictionary_priority == nullptr) return -1;
    return module->set_subdictionary_priority(handle, index, priority);
}
