// The registration table of the dictionary modules: one row per type. A module fills in its
// row when it is built; a row without build_ops has no module and never yields a handle.
#include "dictionary/dictionary_modules.h"

#include "dictionary/chinese/nbd_module.h"
#include "dictionary/chinese/ncd_module.h"
#include "dictionary/trie/ncad_handle.h"
#include "dictionary/trie/nhindi_handle.h"
#include "dictionary/trie/nkod_handle.h"
#include "dictionary/trie/nwd_handle.h"
#include "dictionary/v4_user_import.h"

static const dictionary_module kModules[] = {
    {VQ_DICTIONARY_TYPE_WESTERN, nwd_build_ops, nwd_import_v4_user_dictionary, nullptr},  // nwd_
    {VQ_DICTIONARY_TYPE_PINYIN, ncd_build_ops, ncd_import_v4_user_dictionary,
     ncd_set_subdictionary_priority},                                 // ncd_
    {VQ_DICTIONARY_TYPE_STROKE, nbd_build_ops, nullptr, nullptr},    // nbd_
    {VQ_DICTIONARY_TYPE_KOREAN, nkod_build_ops, nullptr, nullptr},   // nkod_
    {VQ_DICTIONARY_TYPE_ZHUYIN, ncps_build_ops, nullptr, ncd_set_subdictionary_priority},  // ncps_
    {VQ_DICTIONARY_TYPE_CODE_TABLE, ncad_build_ops, nullptr, nullptr},  // ncad_
    {VQ_DICTIONARY_TYPE_HINDI, nhindi_build_ops, nullptr, nullptr},  // nhindi_
    {VQ_DICTIONARY_TYPE_HINDI_TRANSLIT, nht_build_ops, nullptr, nullptr},  // nht_
};

const dictionary_module* vq_find_module(uint32_t type) {
    for (const dictionary_module& module : kModules) {
        if (module.type == type && module.build_ops != nullptr) return &module;
    }
    return nullptr;
}

dictionary_handle* vq_open_dictionary(const dictionary_module* module, dictionary_file** files,
                                      uint32_t count) {
    if (module == nullptr || module->build_ops == nullptr) return nullptr;
    dictionary_ops ops = {};
    module->build_ops(&ops);
    if (ops.initialize == nullptr) return nullptr;
    dictionary_handle* handle = ops.initialize(files, count);
    if (handle != nullptr) handle->ops = ops;
    return handle;
}
