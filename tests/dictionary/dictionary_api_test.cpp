/*
 * Checks the VQ_ entry points that stand between a caller and a dictionary module: what they
 * refuse, which fixed value they then answer, and how a good call reaches the function in the
 * handle's ops table. A FakeHandle plays the module; its slots count calls and answer a known
 * number. Fixture builds a Request that passes the checks, and rows() lists calls that are first
 * run with a bad argument, then with a null handle and with an empty table. The last tests cover
 * opening a handle from a dictionary_module and the queries that go by type number.
 */
#include "dictionary/dictionary_api.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dictionary/dictionary_modules.h"

namespace {

// Differs from the fixed answers -1, 0 and 1, so a 7 shows that a slot was reached.
constexpr int kModuleResult = 7;

// A module handle that counts the calls reaching it and records the tag it was shown.
struct FakeHandle {
    // Must stay the first member: fake() casts a dictionary_handle pointer to the whole struct,
    // which works only while both have the same address.
    dictionary_handle base;
    int calls;
    uint32_t seen_tag;
};

FakeHandle* fake(dictionary_handle* handle) {
    return reinterpret_cast<FakeHandle*>(handle);
}

int seen(dictionary_handle* h) {
    ++fake(h)->calls;
    return kModuleResult;
}

// Notes the tag before overwriting it. Without the overwrite, the masked test could not tell a tag
// that was put back from one that a module's change had merely not touched.
int seen_item(dictionary_handle* h, candidate_item* item) {
    fake(h)->seen_tag = item->tag;
    item->tag = 0x1234;  // a module may change the tag; the caller's must come back
    return seen(h);
}

// The slots are plain function pointers, so the lambdas capture nothing and find their counter
// through the handle. The five slots whose calls mask the tag go through seen_item, the others
// through seen. initialize stays empty because Fixture makes its handles itself.
void fill_all_slots(dictionary_ops* ops) {
    ops->deinitialize = [](dictionary_handle* h) { return seen(h); };
    ops->search = [](dictionary_handle* h, const dictionary_input*, result_page*) {
        return seen(h);
    };
    ops->retrieve_next_word_candidates = [](dictionary_handle* h, const word_history*, uint32_t,
                                            result_page*) { return seen(h); };
    ops->next_phrase = [](dictionary_handle* h, const word_history*, uint32_t, int32_t,
                          result_page*) { return seen(h); };
    ops->adjust_priority = [](dictionary_handle* h, candidate_item* item, int8_t, int32_t) {
        return seen_item(h, item);
    };
    ops->is_word_exists = [](dictionary_handle* h, candidate_item* item) {
        return seen_item(h, item);
    };
    ops->add_word = [](dictionary_handle* h, candidate_item* item, const vqunicode_t*) {
        return seen_item(h, item);
    };
    ops->remove_word = [](dictionary_handle* h, candidate_item* item) {
        return seen_item(h, item);
    };
    ops->has_linked_words = [](dictionary_handle* h, candidate_item*) { return seen(h); };
    ops->get_linked_words = [](dictionary_handle* h, candidate_item*, uint32_t, result_page*) {
        return seen(h);
    };
    ops->get_linked_words_by_index = [](dictionary_handle* h, candidate_item*, uint32_t,
                                        result_page*) { return seen(h); };
    ops->attach_secondary_dictionary = [](dictionary_handle* h, dictionary_handle*) {
        return seen(h);
    };
    ops->detach_secondary_dictionary = [](dictionary_handle* h, dictionary_handle*) {
        return seen(h);
    };
    ops->retrieve_next_page = [](dictionary_handle* h, uint32_t, result_page*) { return seen(h); };
    ops->is_user_word = [](dictionary_handle* h, candidate_item* item) {
        return seen_item(h, item);
    };
    ops->after_word_selected = [](dictionary_handle* h, const word_history*) { return seen(h); };
    // Answers a number of its own instead of 7, which is why the Version call below expects 38310.
    ops->get_dictionary_version = [](dictionary_handle* h) {
        seen(h);
        return static_cast<int>(VQ_DICTIONARY_VERSION);
    };
    ops->import = [](dictionary_handle* h, dictionary_file*) { return seen(h); };
    ops->export_ = [](dictionary_handle* h, dictionary_file*) { return seen(h); };
    ops->query_pronunciation = [](dictionary_handle* h, const vqunicode_t*, int32_t, result_page*) {
        return seen(h);
    };
    ops->learn_text = [](dictionary_handle* h, const vqunicode_t*, int32_t, uint32_t) {
        return seen(h);
    };
    ops->learn_sentence = [](dictionary_handle* h, const vqunicode_t*, int32_t, uint32_t) {
        return seen(h);
    };
    ops->simp_to_trad = [](dictionary_handle* h, const vqunicode_t*, int32_t, int32_t,
                           result_page*) { return seen(h); };
    ops->trad_to_simp = [](dictionary_handle* h, const vqunicode_t*, int32_t, int32_t,
                           result_page*) { return seen(h); };
    ops->dump = [](dictionary_handle* h, int32_t, result_page*) { return seen(h); };
    ops->batch_add_word = [](dictionary_handle* h, candidate_item*,
                             const vqunicode_t(*)[VQ_EVIDENCE_SIZE], int32_t) { return seen(h); };
    ops->get_spell_check_suggestions = [](dictionary_handle* h, const vqunicode_t*, int32_t,
                                          uint32_t, int32_t*, int32_t*, result_page*,
                                          uint32_t) { return seen(h); };
    ops->curve_search = [](dictionary_handle* h, const curve_input*, result_page*) {
        return seen(h);
    };
}

// Makes key_callback non-null, which a search requires; the fake search slot does not look at its
// input.
int answer_key(uint32_t, void*, key_letters*, key_letters*, key_letters*) {
    return 0;
}

// Arguments that pass every check; each row spoils one of them.
struct Request {
    dictionary_handle* handle;
    dictionary_handle* secondary;
    dictionary_input input;
    result_page page;
    result_item items[4];
    candidate_item item;
    word_history history;
    dictionary_file file;
    curve_input curve;
    vqunicode_t text[4];
    vqunicode_t evidences[1][VQ_EVIDENCE_SIZE];
    int32_t start;
    int32_t end;
};

struct Row {
    const char* name;
    // Spoils the request (or the call itself passes a bad argument); empty when the call's
    // only check is the handle.
    std::function<void(Request&)> spoil;
    std::function<int(Request&)> call;
    // The answer of this function to a refused call. It is not -1 everywhere: IsWordExists answers
    // 1, HasLinkedWords and IsUserWord answer 0.
    int failure;
};

// Two tests share the rows. A spoil function may count on an untouched Fixture, but call must also
// cope with a null handle and so must not read through r.handle itself.
std::vector<Row> rows() {
    // A std::function made from nullptr tests false, and the failed-check test skips such a row
    // because its call is valid and would reach the module. no_spoil does nothing but tests true,
    // which keeps the rows whose bad argument is written into the call, such as a null page.
    auto no_spoil = [](Request&) {};
    // The search rows sit just past the limits: 64 codes and a history of 6 are refused, while
    // Search63 below gets through with 63 and 5.
    return {
        {"Deinitialize", nullptr, [](Request& r) { return VQ_DeinitializeDictionary(r.handle); },
         -1},
        {"SearchNoInput", [](Request& r) { r.input.input_codes_size = 0; },
         [](Request& r) { return VQ_SearchDictionary(r.handle, &r.input, &r.page); }, -1},
        {"Search64Codes", [](Request& r) { r.input.input_codes_size = 64; },
         [](Request& r) { return VQ_SearchDictionary(r.handle, &r.input, &r.page); }, -1},
        {"SearchHistory6", [](Request& r) { r.input.history.history_size = 6; },
         [](Request& r) { return VQ_SearchDictionary(r.handle, &r.input, &r.page); }, -1},
        {"SearchNoCallback", [](Request& r) { r.input.key_callback = nullptr; },
         [](Request& r) { return VQ_SearchDictionary(r.handle, &r.input, &r.page); }, -1},
        {"SearchNullInput", no_spoil,
         [](Request& r) { return VQ_SearchDictionary(r.handle, nullptr, &r.page); }, -1},
        {"NextPage", nullptr, [](Request& r) { return VQ_RetrieveNextPage(r.handle, 30, &r.page); },
         -1},
        {"NextWord", nullptr,
         [](Request& r) {
             return VQ_RetrieveNextWordCandidates(r.handle, &r.history, 30, &r.page);
         },
         -1},
        {"NextPhrase", nullptr,
         [](Request& r) {
             return VQ_RetrieveNextPhraseCandidates(r.handle, &r.history, 0, 30, &r.page);
         },
         -1},
        {"AdjustPriority", nullptr,
         [](Request& r) { return VQ_AdjustWordPriority(r.handle, &r.item, 1, 2); }, -1},
        {"IsWordExists", nullptr, [](Request& r) { return VQ_IsWordExists(r.handle, &r.item); }, 1},
        {"AddWord", nullptr,
         [](Request& r) { return VQ_AddWordToDictionary(r.handle, &r.item, nullptr); }, -1},
        {"RemoveWord", nullptr,
         [](Request& r) { return VQ_RemoveWordFromDictionary(r.handle, &r.item); }, -1},
        {"HasLinkedWords", nullptr, [](Request& r) { return VQ_HasLinkedWords(r.handle, &r.item); },
         0},
        {"GetLinkedWords", nullptr,
         [](Request& r) { return VQ_GetLinkedWords(r.handle, &r.item, 30, &r.page); }, -1},
        {"GetLinkedWordsByIndex", nullptr,
         [](Request& r) { return VQ_GetLinkedWordsByIndex(r.handle, &r.item, 1, &r.page); }, -1},
        {"AttachNoSecondary", [](Request& r) { r.secondary = nullptr; },
         [](Request& r) { return VQ_AttachSecondaryDictionary(r.handle, r.secondary); }, -1},
        {"DetachNoSecondary", [](Request& r) { r.secondary = nullptr; },
         [](Request& r) { return VQ_DetachSecondaryDictionary(r.handle, r.secondary); }, -1},
        {"IsUserWord", nullptr, [](Request& r) { return VQ_IsUserDefinedWord(r.handle, &r.item); },
         0},
        {"AfterWordSelected", nullptr,
         [](Request& r) { return VQ_AfterWordSelected(r.handle, &r.history); }, -1},
        {"DictionaryVersion", nullptr, [](Request& r) { return VQ_GetDictionaryVersion(r.handle); },
         -1},
        {"ImportNullFile", no_spoil,
         [](Request& r) { return VQ_ImportUserDictionary(r.handle, nullptr); }, -1},
        {"ExportNullFile", no_spoil,
         [](Request& r) { return VQ_ExportUserDictionary(r.handle, nullptr); }, -1},
        {"LearnTextEmpty", no_spoil,
         [](Request& r) { return VQ_LearnText(r.handle, r.text, 0, 0); }, -1},
        {"LearnTextNull", no_spoil,
         [](Request& r) { return VQ_LearnText(r.handle, nullptr, 3, 0); }, -1},
        {"LearnSentenceEmpty", no_spoil,
         [](Request& r) { return VQ_LearnSentence(r.handle, r.text, 0, 0); }, -1},
        {"SimpToTradNoMaximum", no_spoil,
         [](Request& r) { return VQ_SimpToTrad(r.handle, r.text, 3, 0, &r.page); }, -1},
        {"SimpToTradNullPage", no_spoil,
         [](Request& r) { return VQ_SimpToTrad(r.handle, r.text, 3, 5, nullptr); }, -1},
        {"TradToSimpEmpty", no_spoil,
         [](Request& r) { return VQ_TradToSimp(r.handle, r.text, 0, 5, &r.page); }, -1},
        {"DumpNullPage", no_spoil,
         [](Request& r) { return VQ_DumpUserDictionary(r.handle, 0, nullptr); }, -1},
        {"BatchAddNone", no_spoil,
         [](Request& r) { return VQ_BatchAddWord(r.handle, &r.item, r.evidences, 0); }, -1},
        {"SpellCheckNegativeOffset", no_spoil,
         [](Request& r) {
             // Negative offsets and sizes are refused but zero is not: the SpellCheck call further
             // down passes 0 for both and reaches the module.
             return VQ_GetSpellCheckSuggestions(r.handle, r.text, -1, 5, &r.start, &r.end, &r.page,
                                                0);
         },
         -1},
        {"SpellCheckNegativeSize", no_spoil,
         [](Request& r) {
             return VQ_GetSpellCheckSuggestions(r.handle, r.text, 0, -1, &r.start, &r.end, &r.page,
                                                0);
         },
         -1},
        {"SpellCheckNoWordEnd", no_spoil,
         [](Request& r) {
             return VQ_GetSpellCheckSuggestions(r.handle, r.text, 0, 5, &r.start, nullptr, &r.page,
                                                0);
         },
         -1},
        {"CurveNullInput", no_spoil,
         [](Request& r) { return VQ_CurveSearchDictionary(r.handle, nullptr, &r.page); }, -1},
        {"PronunciationNoItems", [](Request& r) { r.page.items = nullptr; },
         [](Request& r) { return VQ_QueryChinesePronunciation(r.handle, r.text, 5, &r.page); }, -1},
        {"PronunciationZeroSize", no_spoil,
         [](Request& r) { return VQ_QueryChinesePronunciation(r.handle, r.text, 0, &r.page); }, -1},
        {"PronunciationWesternHandle",
         [](Request& r) { r.handle->dictionary_type = VQ_DICTIONARY_TYPE_WESTERN; },
         [](Request& r) { return VQ_QueryChinesePronunciation(r.handle, r.text, 5, &r.page); }, -1},
        {"ImportV4NullFile", no_spoil,
         [](Request& r) { return VQ_ImportV4UserDictionary(r.handle, nullptr); }, -1},
        {"SubdictionaryPriorityStroke",
         [](Request& r) { r.handle->dictionary_type = VQ_DICTIONARY_TYPE_STROKE; },
         [](Request& r) { return VQ_SetSubdictionaryPriority(r.handle, 0, 1); }, -1},
    };
}

// The request points into its own Fixture: handle and secondary at the two fakes, page.items at
// request.items. A copy would still point into the original, so each case makes a new Fixture and
// uses it in place.
struct Fixture {
    // The empty braces matter: calls starts at 0, and slots that fill_all_slots leaves out are
    // null.
    FakeHandle primary = {};
    FakeHandle secondary = {};
    Request request = {};

    Fixture() {
        // A Western handle would be refused by VQ_QueryChinesePronunciation, so the valid calls
        // need a Chinese type.
        primary.base.dictionary_type = VQ_DICTIONARY_TYPE_PINYIN;
        fill_all_slots(&primary.base.ops);
        request.handle = &primary.base;
        request.secondary = &secondary.base;
        request.input.input_codes_size = 1;
        request.input.input_codes[0] = 'a';
        request.input.key_callback = answer_key;
        request.page.items = request.items;
        // Bits 14 to 31 are set and the low bits hold 0x0123, so 0xFFFFC123 & 0x3FFF = 0x0123 and
        // a masked tag cannot be mistaken for the caller's.
        request.item.tag = 0xFFFFC123;
        request.text[0] = 'a';
        request.text[1] = 'b';
        request.text[2] = 'c';
        // A curve without points still passes the checks; the Curve call below reaches the module
        // with it.
        request.curve.point_count = 0;
    }
};

TEST(DictionaryApiTest, FailedChecksAnswerTheFixedValueAndCallNoModule) {
    for (const Row& row : rows()) {
        if (!row.spoil) continue;
        Fixture f;
        row.spoil(f.request);
        EXPECT_EQ(row.call(f.request), row.failure) << row.name;
        // The answer alone shows a refusal; the zero count adds that the check came before the
        // slot was called.
        EXPECT_EQ(f.primary.calls, 0) << row.name;
        EXPECT_EQ(f.request.item.tag, 0xFFFFC123u) << row.name;
    }
}

TEST(DictionaryApiTest, NullHandleAndEmptySlotAnswerTheFixedValue) {
    for (const Row& row : rows()) {
        Fixture f;
        // spoil is left out in this test. The missing handle has to decide by itself, and some
        // spoil functions write through r.handle, which is null here.
        f.request.handle = nullptr;
        EXPECT_EQ(row.call(f.request), row.failure) << row.name << " null handle";
        Fixture empty;
        // An empty table stands for a module that does not offer the function. A row with good
        // arguments gets as far as its slot, which must be tested for null before the call.
        empty.primary.base.ops = dictionary_ops{};
        EXPECT_EQ(row.call(empty.request), row.failure) << row.name << " empty slot";
    }
}

TEST(DictionaryApiTest, ValidCallsReachTheHandlesSlotAndReturnItsResult) {
    struct Call {
        const char* name;
        std::function<int(Request&)> call;
        int result;
    };
    const std::vector<Call> calls = {
        {"Search", [](Request& r) { return VQ_SearchDictionary(r.handle, &r.input, &r.page); },
         kModuleResult},
        {"Search63",
         [](Request& r) {
             // The largest sizes that pass, one below the refused 64 and 6.
             r.input.input_codes_size = 63;
             r.input.history.history_size = 5;
             return VQ_SearchDictionary(r.handle, &r.input, &r.page);
         },
         kModuleResult},
        {"IsWordExists", [](Request& r) { return VQ_IsWordExists(r.handle, &r.item); },
         kModuleResult},
        {"Attach", [](Request& r) { return VQ_AttachSecondaryDictionary(r.handle, r.secondary); },
         kModuleResult},
        {"Version", [](Request& r) { return VQ_GetDictionaryVersion(r.handle); }, 38310},
        {"LearnText", [](Request& r) { return VQ_LearnText(r.handle, r.text, 3, 0); },
         kModuleResult},
        {"SimpToTrad", [](Request& r) { return VQ_SimpToTrad(r.handle, r.text, 1, 1, &r.page); },
         kModuleResult},
        {"BatchAdd", [](Request& r) { return VQ_BatchAddWord(r.handle, &r.item, r.evidences, 1); },
         kModuleResult},
        {"SpellCheck",
         [](Request& r) {
             return VQ_GetSpellCheckSuggestions(r.handle, r.text, 0, 0, &r.start, &r.end, &r.page,
                                                0);
         },
         kModuleResult},
        {"Curve", [](Request& r) { return VQ_CurveSearchDictionary(r.handle, &r.curve, &r.page); },
         kModuleResult},
        {"Pronunciation",
         [](Request& r) { return VQ_QueryChinesePronunciation(r.handle, r.text, 5, &r.page); },
         kModuleResult},
        {"Dump", [](Request& r) { return VQ_DumpUserDictionary(r.handle, 0, &r.page); },
         kModuleResult},
    };
    for (const Call& c : calls) {
        Fixture f;
        EXPECT_EQ(c.call(f.request), c.result) << c.name;
        // Counted because the result would look the same if the slot were called twice, while a
        // real module would act twice.
        EXPECT_EQ(f.primary.calls, 1) << c.name;
    }
}

// The module must see bits 0 to 13 of the tag. The item belongs to the caller, so its tag is cut
// down for the call and put back afterwards, although the slot has meanwhile written 0x1234 over
// it.
TEST(DictionaryApiTest, MaskedCallsShowBits0To13AndRestoreTheCallersTag) {
    const std::vector<std::pair<const char*, std::function<int(Request&)>>> masked = {
        {"AdjustPriority",
         [](Request& r) { return VQ_AdjustWordPriority(r.handle, &r.item, 1, 2); }},
        {"IsWordExists", [](Request& r) { return VQ_IsWordExists(r.handle, &r.item); }},
        {"AddWord", [](Request& r) { return VQ_AddWordToDictionary(r.handle, &r.item, nullptr); }},
        {"RemoveWord", [](Request& r) { return VQ_RemoveWordFromDictionary(r.handle, &r.item); }},
        {"IsUserWord", [](Request& r) { return VQ_IsUserDefinedWord(r.handle, &r.item); }},
    };
    for (const auto& [name, call] : masked) {
        Fixture f;
        EXPECT_EQ(call(f.request), kModuleResult) << name;
        EXPECT_EQ(f.primary.seen_tag, 0x0123u) << name;
        // 0x1234 here would mean that the module's change got out, 0x0123 that the mask was left
        // in place.
        EXPECT_EQ(f.request.item.tag, 0xFFFFC123u) << name;
    }
}

TEST(DictionaryApiTest, UnmaskedItemCallsShowTheWholeTag) {
    Fixture f;
    // Replaces the slot set by fill_all_slots, which counts the call but does not note the tag.
    f.primary.base.ops.has_linked_words = [](dictionary_handle* h, candidate_item* item) {
        fake(h)->seen_tag = item->tag;
        return 1;
    };
    EXPECT_EQ(VQ_HasLinkedWords(&f.primary.base, &f.request.item), 1);
    EXPECT_EQ(f.primary.seen_tag, 0xFFFFC123u);
}

// The test's own module: initialize makes a FakeHandle, the table sets slots 0, 1 and 2 only.
dictionary_handle* fake_initialize(dictionary_file** files, uint32_t count) {
    // Gives AFailedModuleInitializeYieldsNoHandle its failure. The return must come before files
    // is read, as that test passes null for it.
    if (count == 0) return nullptr;
    // calloc clears the call count and leaves the ops table null. The table is not filled here, so
    // whatever the test finds in it came from vq_open_dictionary.
    FakeHandle* handle = static_cast<FakeHandle*>(std::calloc(1, sizeof(FakeHandle)));
    handle->base.dictionary_type = files[0]->role;  // lets the test see the files arrive
    return &handle->base;
}

void fake_build_ops(dictionary_ops* ops) {
    ops->initialize = fake_initialize;
    // base is the first member, so h is the very address that calloc returned and can go to
    // std::free.
    ops->deinitialize = [](dictionary_handle* h) {
        std::free(h);
        return 0;
    };
    ops->search = [](dictionary_handle* h, const dictionary_input*, result_page*) {
        return seen(h);
    };
    ops->check_image_match = [](uint32_t, dictionary_file*) { return 1; };
}

TEST(DictionaryApiTest, OpeningCopiesTheModulesTableIntoTheHandle) {
    const dictionary_module module = {VQ_DICTIONARY_TYPE_PINYIN, fake_build_ops, nullptr, nullptr};
    dictionary_file file = {};
    file.role = 42;
    dictionary_file* files[] = {&file};

    dictionary_handle* handle = vq_open_dictionary(&module, files, 1);
    ASSERT_NE(handle, nullptr);
    // The 42 went from the file's role through fake_initialize. The module's own type is
    // VQ_DICTIONARY_TYPE_PINYIN, so opening must leave the type that initialize has set.
    EXPECT_EQ(handle->dictionary_type, 42u);
    // A slot set by fake_build_ops has arrived in the handle, and one that it leaves out is null.
    // The entry points rely on that null: VQ_RetrieveNextPage answers -1 below instead of calling
    // through it.
    EXPECT_EQ(handle->ops.initialize, &fake_initialize);
    EXPECT_EQ(handle->ops.retrieve_next_page, nullptr);

    Fixture f;
    EXPECT_EQ(VQ_SearchDictionary(handle, &f.request.input, &f.request.page), kModuleResult);
    EXPECT_EQ(fake(handle)->calls, 1);
    EXPECT_EQ(VQ_RetrieveNextPage(handle, 30, &f.request.page), -1);
    // Frees the handle through its own slot; it must not be used after this.
    EXPECT_EQ(VQ_DeinitializeDictionary(handle), 0);
}

TEST(DictionaryApiTest, AFailedModuleInitializeYieldsNoHandle) {
    const dictionary_module module = {VQ_DICTIONARY_TYPE_PINYIN, fake_build_ops, nullptr, nullptr};
    // initialize answers null, so there is no handle to receive the table and the null must be
    // passed on.
    EXPECT_EQ(vq_open_dictionary(&module, nullptr, 0), nullptr);
}

TEST(DictionaryApiTest, ATypeWithoutAModuleYieldsNoHandle) {
    // A null build function marks a type without a module, and opening has to notice it before
    // calling it.
    const dictionary_module unbuilt = {VQ_DICTIONARY_TYPE_KOREAN, nullptr, nullptr, nullptr};
    dictionary_file file = {};
    dictionary_file* files[] = {&file};
    EXPECT_EQ(vq_open_dictionary(&unbuilt, files, 1), nullptr);
    // A null module is accepted and yields no handle, so the null that vq_find_module answers for
    // 5 or 9 can be passed straight on.
    EXPECT_EQ(vq_open_dictionary(nullptr, files, 1), nullptr);
    EXPECT_EQ(vq_find_module(5), nullptr);
    EXPECT_EQ(vq_find_module(9), nullptr);
}

TEST(DictionaryApiTest, InitialisersRefuseTheOtherGroupsTypes) {
    dictionary_file file = {};
    dictionary_file* files[] = {&file};
    // 5, 9 and 100 are in both lists, as neither initialiser takes them. The others are split: 0,
    // 3, 7 and 8 are refused here, 1, 2, 4 and 6 by the second initialiser.
    for (uint32_t type : {0u, 3u, 5u, 7u, 8u, 9u, 100u}) {
        EXPECT_EQ(VQ_ChineseInitializeDictionary(type, files, 1), nullptr) << type;
    }
    for (uint32_t type : {1u, 2u, 4u, 5u, 6u, 9u, 100u}) {
        EXPECT_EQ(VQ_NonChineseInitializeDictionary(type, files, 1), nullptr) << type;
    }
}

TEST(DictionaryApiTest, TypeQueriesWithoutAModuleAnswerTheirFixedValues) {
    dictionary_file file = {};
    char out[16] = "untouched";
    // VQ_CheckImageMatch answers 0 for an unknown type and for a null file alike. The version
    // queries keep the two apart: 0 for a type without a module, -1 for a null argument.
    EXPECT_EQ(VQ_CheckImageMatch(9, &file), 0);
    EXPECT_EQ(VQ_CheckImageMatch(1, nullptr), 0);
    EXPECT_EQ(VQ_CheckImageMatch(5, &file), 0);
    EXPECT_EQ(VQ_GetSupportStructVersion(5, out), 0);
    EXPECT_EQ(VQ_GetSupportStructVersion(9, out), 0);
    EXPECT_EQ(VQ_GetCurrentDataVersion(5, &file, out), 0);
    EXPECT_EQ(VQ_GetCurrentDataVersion(12, &file, out), 0);
    // One comparison after the four calls that were given out is enough, since text written by one
    // of them would still be there.
    EXPECT_STREQ(out, "untouched");
    EXPECT_EQ(VQ_GetSupportStructVersion(1, nullptr), -1);
    EXPECT_EQ(VQ_GetCurrentDataVersion(1, nullptr, out), -1);
    EXPECT_EQ(VQ_GetCurrentDataVersion(1, &file, nullptr), -1);
}

}  // namespace
