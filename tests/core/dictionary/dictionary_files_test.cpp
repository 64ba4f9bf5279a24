// Opening a dictionary: file selection, cell dictionaries, the marker file, the shared records.
#include <gtest/gtest.h>

#include "core/dictionary/dictionary_file_registry.h"
#include "support/core_fakes/dictionary_adapter.h"

using kvtest::u;

namespace {

// The roles of the files the dictionary was given, in order.
std::vector<std::string> roles(const kvtest::ScriptedDictionary& module) {
    std::vector<std::string> out;
    for (const dictionary_file& file : module.files) out.push_back(std::to_string(file.role));
    return out;
}

}  // namespace

TEST(DictionaryFilesTest, MainFilesNeedTagBit3Or4) {
    DictionaryAdapter f;
    f.add_file(file_spec("skip.rom", 1, 0x3FFE7), {'s'});
    f.add_file(file_spec("big.gram", 5, 0x10), {'b'});
    ASSERT_NE(f.open(), nullptr);
    EXPECT_EQ(roles(f.module()), (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_TRUE(f.engine().has_bigram());
}

TEST(DictionaryFilesTest, GestureFilesFollowSetting31AndTheLayoutOfSetting4) {
    struct Row {
        bool curve_on;
        int layout;
        std::vector<std::string> roles;
        bool ready;
    };
    const Row rows[] = {
        {false, 1, {"1", "3"}, false},
        {true, 1, {"1", "3", "6", "7"}, true},
        {true, 2, {"1", "3", "6"}, false},
        {true, 9, {"1", "3", "6", "7"}, true},  // any other layout counts as the first
    };
    for (const Row& row : rows) {
        DictionaryAdapter f;
        f.language.plan.curve.files = {file_spec("c1.idx", 6, 0x1 | 0x80),
                                       file_spec("c2.idx", 6, 0x2), file_spec("c.cfg", 7, 0x1),
                                       file_spec("default.idx", 6, 0x3FFFF)};
        for (const FileSpec& plan : f.language.plan.curve.files) {
            f.storage.files[plan.file_name] = {'c'};
            f.environment.file_cache->acquire(plan.file_name, 1, false);
        }
        f.settings.language_bools[{31, "en"}] = row.curve_on;
        f.settings.ints[4] = row.layout;
        ASSERT_NE(f.open(), nullptr);
        EXPECT_EQ(roles(f.module()), row.roles) << row.layout;
        EXPECT_EQ(f.engine().is_curve_ready(), row.ready) << row.layout;
    }
}

TEST(DictionaryFilesTest, TheSchemeFileOfSetting51) {
    struct Row {
        int scheme;
        size_t files;
    };
    const Row rows[] = {{1, 2}, {3, 4}, {4, 3}};
    for (const Row& row : rows) {
        DictionaryAdapter f;
        f.language.plan.dictionary.config = {file_spec("s3.txt", 8, 0x800, 1, 1),
                                             file_spec("any.txt", 8, 0, 1, 1),
                                             file_spec("other.txt", 1, 0, 1, 1)};
        for (const char* name : {"s3.txt", "any.txt", "other.txt"}) f.storage.files[name] = {'s'};
        f.settings.ints[51] = row.scheme;
        ASSERT_NE(f.open(), nullptr);
        EXPECT_EQ(f.module().files.size(), row.files) << row.scheme;
    }
}

TEST(DictionaryFilesTest, CellNamesFromSetting16WithTheirNumbers) {
    DictionaryAdapter f;
    f.storage.files["first"] = {'c', 'e', 'l', 'l', '9', '2', 'x'};
    f.storage.files["second"] = {'c', 'e', 'l', 'l', 'x', '1', '2'};
    f.storage.files["short"] = {'c', 'e', 'l', 'l', '5'};
    f.settings.language_strings[{16, "en"}] =
        "  first   second missing short " + std::string(128, 'n');
    f.storage.files[std::string(128, 'n')] = {'c', 'e', 'l', 'l', '1', '1', '1'};
    ASSERT_NE(f.open(), nullptr);
    EXPECT_EQ(f.engine().get_cell_names(), (std::vector<std::string>{"first", "second", "short"}));
    EXPECT_EQ(f.engine().get_cell_numbers(), (std::vector<int>{92, 0, 0}));
    const auto& files = f.module().files;
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](const dictionary_file& file) { return file.role == VQ_CellFile; }),
              3);
}

TEST(DictionaryFilesTest, TheMarkerFileStaysAfterAFailedOpeningOnly) {
    DictionaryAdapter f;
    kvtest::scripted_on_initialize = [](kvtest::ScriptedDictionary&) { return false; };
    EXPECT_EQ(f.open(), nullptr);
    EXPECT_TRUE(f.storage.has(MemoryStorage::kCheckerName));
    kvtest::scripted_on_initialize = nullptr;
    EXPECT_NE(f.open(), nullptr);
    EXPECT_FALSE(f.storage.has(MemoryStorage::kCheckerName));
}

TEST(DictionaryFilesTest, ChineseTypesGoToTheChineseInitialiser) {
    for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 8u}) {
        DictionaryAdapter f(type);
        ASSERT_NE(f.open(), nullptr) << type;
        EXPECT_EQ(f.module().type, type);
    }
    DictionaryAdapter none(5);
    EXPECT_EQ(none.open(), nullptr);
}

TEST(DictionaryFilesTest, TwoEnginesShareARecordAndTheLastReleaseWritesItBack) {
    DictionaryAdapter f;
    DictionaryEngine* first = f.open();
    DictionaryEngine* second = f.open();
    ASSERT_NE(second, nullptr);
    DictionaryFileRegistry& registry = *f.environment.dictionary_file_registry;
    EXPECT_EQ(registry.use_count("en.usr"), 2);
    kvtest::ScriptedDictionary& a = *kvtest::scripted(first->get_handle());
    EXPECT_EQ(a.user_file, kvtest::scripted(second->get_handle())->user_file);

    first->add_word(u("shared"), u("s"), 3, 1, false);
    f.engines.erase(f.engines.begin());
    EXPECT_EQ(registry.use_count("en.usr"), 1);
    const std::vector<uint8_t> before = f.storage.bytes("en.usr");
    EXPECT_EQ(before, (std::vector<uint8_t>{0, 0, 0, 0}));
    f.engines.clear();
    EXPECT_EQ(registry.use_count("en.usr"), 0);
    EXPECT_GT(f.storage.bytes("en.usr").size(), 4u);
    // A read-only image is never written.
    EXPECT_EQ(f.storage.bytes("en.rom"), (std::vector<uint8_t>{'r'}));
}

TEST(DictionaryFilesTest, RecordsByLoadMode) {
    DictionaryAdapter f;
    f.add_file(file_spec("stream.bin", 1, 0x18, 1, 1), {'s', 't'});
    f.add_file(file_spec("host.bin", 1, 0x18, 3, 1), {'h'});
    f.add_file(file_spec("mapped.bin", 1, 0x18, 4, 3), {'m', 'a', 'p'});
    f.add_file(file_spec("odd.bin", 1, 0x18, 9, 1), {'o'});
    f.add_file(file_spec("empty.bin", 1, 0x18, 2, 1), {});
    ASSERT_NE(f.open(), nullptr);
    std::vector<std::pair<uint32_t, uint32_t>> kinds;  // storage kind, memory kind
    for (const dictionary_file& file : f.module().files) {
        kinds.emplace_back(file.storage_kind, file.storage_kind == 2 ? file.memory_kind : 0);
    }
    EXPECT_EQ(kinds,
              (std::vector<std::pair<uint32_t, uint32_t>>{{2, 1}, {2, 1}, {1, 0}, {2, 2}, {2, 3}}));
    f.engines.clear();
    EXPECT_EQ(f.storage.releases, 1);
}
