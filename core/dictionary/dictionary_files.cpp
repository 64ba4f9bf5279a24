// Opening a dictionary: the files named by the language and the settings become the dictionary
// engine's file records, and the initialiser of the language's dictionary type opens them.
#include <algorithm>
#include <cstring>

#include "interfaces/settings.h"
#include "interfaces/storage.h"
#include "core/dictionary/dictionary_engine.h"
#include "core/dictionary/dictionary_file_registry.h"
#include "core/environment.h"
#include "core/file_cache.h"
#include "core/script_api/i_language_config.h"
#include "dictionary/dictionary_api.h"

// Setting numbers are paired with the category number below them; the language turns that category
// into the name passed as the third argument. The pinyin scheme is read without a category.
static constexpr int kSettingCellDictionaries = 16;
static constexpr int kCellCategory = 3;
static constexpr int kSettingCurveOn = 31;
static constexpr int kCurveCategory = 5;
static constexpr int kSettingCurveLayout = 4;
static constexpr int kCurveLayoutCategory = 9;
static constexpr int kSettingPinyinScheme = 51;
static constexpr int kFullPinyin = 1;
// Main files carry one of these tag bits.
static constexpr int kMainFileTags = 0x18;
// Every gesture file may carry these tag bits besides its layout bit.
static constexpr int kCurveCommonTags = 0x380;
// Tag masks of the gesture layouts 1 to 3 and of the double-pinyin schemes 2 to 9.
static const int kCurveLayoutMasks[] = {1, 2, 4};
// Indexed by scheme minus 2, so scheme 4 takes entry 2, which is 0x1000.
static const int kSchemeMasks[] = {0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000};
static constexpr size_t kMaxCellNameLength = 127;
// The cell number is written as decimal digits at this offset of a cell file.
static constexpr int kCellNumberOffset = 4;
static constexpr unsigned int kCellNumberDigits = 3;
static constexpr int kCellFileTag = 0x3FFFF;
static constexpr int kCellOpenMode = 1;
static constexpr int kCellLoadMode = 2;

// A cell file's number, read without moving the file. Files too short for the digits have 0.
static int read_cell_number(keyvane::IReadFile* file) {
    // The handle comes from the file cache, so its position is put back on every path, including a
    // failed read.
    const long saved = file->tell();
    int number = 0;
    char digits[kCellNumberDigits] = {};
    // The file needs at least 4 + 3 = 7 bytes for the digits to be read.
    if (file->size() >= kCellNumberOffset + kCellNumberDigits &&
        file->seek(kCellNumberOffset, keyvane::IReadFile::kBegin) &&
        file->read(digits, kCellNumberDigits) == static_cast<int>(kCellNumberDigits)) {
        for (char digit : digits) {
            // Stops at the first character that is not a digit: "012" gives 12, "12x" gives 12 and
            // "x12" gives 0.
            if (digit < '0' || digit > '9') break;
            number = number * 10 + (digit - '0');
        }
    }
    file->seek(static_cast<int>(saved), keyvane::IReadFile::kBegin);
    return number;
}

// Rebuilds the names and the numbers as parallel lists, where index i in both means the same cell
// file, and returns their length. Each listed file has been acquired in the cache, and open()
// later settles that entry through add_cached_file.
int DictionaryEngine::read_cell_names() {
    Environment& env = *environment_;
    cell_names_.clear();
    cell_numbers_.clear();
    if (env.settings == nullptr || env.file_cache == nullptr || language_ == nullptr) return 0;
    // The setting is one string of names separated by spaces; runs of spaces are skipped, so "a
    // b" gives two names.
    const std::string names = env.settings->get_string_setting(
        kSettingCellDictionaries, kCellCategory, language_->get_category_name(kCellCategory));
    size_t position = 0;
    while (position < names.size()) {
        if (names[position] == ' ') {
            ++position;
            continue;
        }
        size_t end = names.find(' ', position);
        if (end == std::string::npos) end = names.size();
        const std::string name = names.substr(position, end - position);
        // Moved on before the checks below, so that a skipped name cannot be parsed again.
        position = end;
        // A name that does not fit the 127 characters cannot name a file of ours: dropped.
        if (name.size() > kMaxCellNameLength) continue;
        env.file_cache->acquire(name, kCellOpenMode, false);
        keyvane::IFileBase* file = env.file_cache->open(name);
        if (file == nullptr) continue;
        cell_names_.push_back(name);
        cell_numbers_.push_back(read_cell_number(static_cast<keyvane::IReadFile*>(file)));
    }
    return static_cast<int>(cell_names_.size());
}

bool DictionaryEngine::add_file(const FileSpec& plan) {
    DictionaryFileRegistry* registry = environment_->dictionary_file_registry;
    dictionary_file* record = registry != nullptr ? registry->acquire(plan) : nullptr;
    if (record == nullptr) return false;
    // Only records that were really made get into the list. Each one stands for one registry
    // reference, which close_files gives back.
    files_.push_back(record);
    return true;
}

// Cell and scheme files are registered in the file cache by the engine itself; the registry
// gives that entry back with the last holder of the record, so every other holder, and an
// engine whose record was never made, gives its own back here.
void DictionaryEngine::add_cached_file(const FileSpec& plan) {
    FileCache* cache = environment_->file_cache;
    DictionaryFileRegistry* registry = environment_->dictionary_file_registry;
    const bool added = add_file(plan);
    if (cache == nullptr) return;
    // The count is read after add_file has counted this engine. A first holder sees 1 and leaves
    // its cache entry to the record; a second engine sees 2 and gives its own entry back.
    if (!added || (registry != nullptr && registry->use_count(plan.file_name) > 1)) {
        cache->release(plan.file_name);
    }
}

// Collects the records in a fixed order: main files, gesture files, scheme files, cell files. A
// file that cannot be loaded is left out, and success depends on the initialiser returning a
// handle.
bool DictionaryEngine::open() {
    Environment& env = *environment_;
    if (language_ == nullptr) return false;
    keyvane::IStorage* storage = env.storage;
    if (storage != nullptr) {
        keyvane::IFileBase* marker = storage->get_checker_file();
        if (marker != nullptr) storage->close_file(marker);
    }
    // Must come first: the reservation and the cell loop below both use the names it finds.
    read_cell_names();

    const EngineFileSet& dictionary = language_->get_dictionary_files();
    const EngineFileSet& curve = language_->get_curve_files();
    // Drops the pointers without releasing them, so records from an earlier open must have been
    // given back through close_files.
    files_.clear();
    files_.reserve(dictionary.files.size() + curve.files.size() + dictionary.config.size() +
                   cell_names_.size());
    bigram_ = 0;
    curve_ready_ = 0;

    for (const FileSpec& plan : dictionary.files) {
        // One of the two bits, 0x8 or 0x10, is enough. Other files of the set are not opened by
        // this loop.
        if ((plan.file_tag & kMainFileTags) == 0) continue;
        if (add_file(plan) && plan.file_type == VQ_BigramFile) bigram_ = 1;
    }

    keyvane::ISettings* settings = env.settings;
    if (settings != nullptr &&
        settings->get_bool_setting(kSettingCurveOn, kCurveCategory,
                                   language_->get_category_name(kCurveCategory))) {
        const int layout =
            settings->get_int_setting(kSettingCurveLayout, kCurveLayoutCategory,
                                      language_->get_category_name(kCurveLayoutCategory));
        // Layouts outside 1 to 3 fall back to layout 1. Layout 2 gives 2 | 0x380 = 0x382.
        const int mask =
            (layout >= 1 && layout <= 3 ? kCurveLayoutMasks[layout - 1] : kCurveLayoutMasks[0]) |
            kCurveCommonTags;
        bool index_added = false;
        bool config_added = false;
        for (const FileSpec& plan : curve.files) {
            // Every tag bit of the file must be in the mask. With mask 0x382 a tag of 0x102
            // passes, while 0x101 fails because bit 1 belongs to another layout. The file is only
            // loaded once its tag has passed.
            if ((mask & plan.file_tag) != plan.file_tag || !add_file(plan)) continue;
            if (plan.file_type == VQ_GestureIndexFile) index_added = true;
            if (plan.file_type == VQ_GestureConfigFile) config_added = true;
        }
        // Gesture input needs both the index and the configuration; other gesture files may fail
        // without clearing this.
        if (index_added && config_added) curve_ready_ = 1;
    }

    // Without settings the scheme is 0, which still enters the branch below but with an empty
    // mask, so only scheme files with tag 0 can match.
    const int scheme = settings != nullptr ? settings->get_int_setting(kSettingPinyinScheme) : 0;
    if (scheme != kFullPinyin) {
        const int mask = scheme >= 2 && scheme <= 9 ? kSchemeMasks[scheme - 2] : 0;
        for (const FileSpec& plan : dictionary.config) {
            if ((mask & plan.file_tag) != plan.file_tag || plan.file_type != VQ_SchemeTextFile) {
                continue;
            }
            // The entry has to be taken before add_cached_file, which may give it back at once.
            if (env.file_cache != nullptr) {
                env.file_cache->acquire(plan.file_name, plan.open_mode, false);
            }
            add_cached_file(plan);
        }
    }

    for (const std::string& name : cell_names_) {
        FileSpec cell;
        cell.file_name = name;
        cell.file_type = VQ_CellFile;
        cell.file_tag = kCellFileTag;
        cell.open_mode = kCellOpenMode;
        cell.load_mode = kCellLoadMode;
        // No acquire here, because read_cell_names already took the cache entry for each of these
        // names.
        add_cached_file(cell);
    }

    const uint32_t type = static_cast<uint32_t>(dictionary.dict_type);
    const uint32_t count = static_cast<uint32_t>(files_.size());
    dictionary_file** files = files_.empty() ? nullptr : files_.data();
    if (type == VQ_DICTIONARY_TYPE_PINYIN || type == VQ_DICTIONARY_TYPE_STROKE ||
        type == VQ_DICTIONARY_TYPE_ZHUYIN || type == VQ_DICTIONARY_TYPE_CODE_TABLE) {
        handle_ = VQ_ChineseInitializeDictionary(type, files, count);
    } else {
        handle_ = VQ_NonChineseInitializeDictionary(type, files, count);
    }
    // The records stay in files_ after a failure, so the caller still has to run close_files to
    // release them.
    if (handle_ == nullptr) return false;

    // The request points back into this engine: the callback context, chinese_ and extra_block_.
    // The engine must therefore stay at its address while the request is in use.
    request_ = dictionary_input{};
    request_.key_callback = &DictionaryEngine::key_letters_callback;
    request_.key_callback_context = this;
    request_.chinese = &chinese_;
    request_.reserved_block = extra_block_;
    request_.request_size = kPageSize;
    chinese_ = chinese_info{};
    std::memset(extra_block_, 0, sizeof(extra_block_));
    reset_results();
    // Reached only after a successful open; the false returns above leave the checker file in
    // place.
    if (storage != nullptr) storage->remove_checker_file();
    return true;
}

// Releasing the last reference writes a changed image back and may delete the record, so pointers
// taken from files_ are invalid afterwards. The cell lists are emptied as well, and the next open
// reads them again.
void DictionaryEngine::close_files() {
    DictionaryFileRegistry* registry = environment_->dictionary_file_registry;
    for (dictionary_file* record : files_) {
        if (registry != nullptr) registry->release(record);
    }
    files_.clear();
    cell_names_.clear();
    cell_numbers_.clear();
}
