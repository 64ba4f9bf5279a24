// The dictionary engine's public interface. Each call checks its arguments and forwards to one
// slot of the handle's operations table, or, for a few calls, to the module of a type. A null
// handle, an empty slot or a failed check answers -1 (null for the initialisers, 1 for
// VQ_IsWordExists, 0 for VQ_IsUserDefinedWord, VQ_HasLinkedWords and VQ_CheckImageMatch).
// Masked word calls hand the module only bits 0-13 of the item's tag and restore it afterwards.
#pragma once

#include <cstdint>

#include "dictionary/dictionary_records.h"

enum { VQ_DICTIONARY_VERSION = 38310 };

// Types 1, 2, 4, 6.
dictionary_handle* VQ_ChineseInitializeDictionary(uint32_t type, dictionary_file** files,
                                                  uint32_t count);
// Types 0, 3, 7, 8.
dictionary_handle* VQ_NonChineseInitializeDictionary(uint32_t type, dictionary_file** files,
                                                     uint32_t count);
int VQ_DeinitializeDictionary(dictionary_handle* handle);

int VQ_SearchDictionary(dictionary_handle* handle, const dictionary_input* input,
                        result_page* page);
int VQ_RetrieveNextPage(dictionary_handle* handle, uint32_t request_size, result_page* page);
int VQ_RetrieveNextWordCandidates(dictionary_handle* handle, const word_history* history,
                                  uint32_t request_size, result_page* page);
int VQ_RetrieveNextPhraseCandidates(dictionary_handle* handle, const word_history* history,
                                    uint32_t option, int32_t request_size, result_page* page);

int VQ_AdjustWordPriority(dictionary_handle* handle, candidate_item* item, int8_t adjust_flag,
                          int32_t value);
int VQ_IsWordExists(dictionary_handle* handle, candidate_item* item);
int VQ_AddWordToDictionary(dictionary_handle* handle, candidate_item* item,
                           const vqunicode_t* evidence);
int VQ_RemoveWordFromDictionary(dictionary_handle* handle, candidate_item* item);
int VQ_HasLinkedWords(dictionary_handle* handle, candidate_item* item);
int VQ_GetLinkedWords(dictionary_handle* handle, candidate_item* item, uint32_t request_size,
                      result_page* page);
int VQ_GetLinkedWordsByIndex(dictionary_handle* handle, candidate_item* item, uint32_t index,
                             result_page* page);
int VQ_AttachSecondaryDictionary(dictionary_handle* handle, dictionary_handle* secondary);
int VQ_DetachSecondaryDictionary(dictionary_handle* handle, dictionary_handle* secondary);
int VQ_IsUserDefinedWord(dictionary_handle* handle, candidate_item* item);
int VQ_AfterWordSelected(dictionary_handle* handle, const word_history* committed);
int VQ_GetDictionaryVersion(dictionary_handle* handle);

int VQ_ImportUserDictionary(dictionary_handle* handle, dictionary_file* text);
int VQ_ExportUserDictionary(dictionary_handle* handle, dictionary_file* text);
int VQ_LearnText(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                 uint32_t option);
int VQ_LearnSentence(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                     uint32_t option);
int VQ_SimpToTrad(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                  int32_t max_results, result_page* page);
int VQ_TradToSimp(dictionary_handle* handle, const vqunicode_t* text, int32_t length,
                  int32_t max_results, result_page* page);
int VQ_DumpUserDictionary(dictionary_handle* handle, int32_t max_count, result_page* page);
int VQ_BatchAddWord(dictionary_handle* handle, candidate_item* items,
                    const vqunicode_t (*evidences)[VQ_EVIDENCE_SIZE], int32_t count);
int VQ_GetSpellCheckSuggestions(dictionary_handle* handle, const vqunicode_t* text, int32_t offset,
                                int32_t request_size, int32_t* out_word_start,
                                int32_t* out_word_end, result_page* page, uint32_t option);
int VQ_CurveSearchDictionary(dictionary_handle* handle, const curve_input* input,
                             result_page* page);

// Dispatched on the handle's type: 1, 4 and 6.
int VQ_QueryChinesePronunciation(dictionary_handle* handle, const vqunicode_t* chinese_word,
                                 int32_t query_size, result_page* page);
// Dispatched on the type argument. VQ_CheckImageMatch answers 1 (match) or 0.
int VQ_CheckImageMatch(uint32_t type, dictionary_file* file);
int VQ_GetSupportStructVersion(uint32_t type, char* out);
int VQ_GetCurrentDataVersion(uint32_t type, dictionary_file* file, char* out);
// Dispatched on the handle's type: 0 and 1. 0 imported, -1 failed.
int VQ_ImportV4UserDictionary(dictionary_handle* handle, dictionary_file* file);
// Types 1 and 4.
int VQ_SetSubdictionaryPriority(dictionary_handle* handle, int32_t index, uint32_t priority);
