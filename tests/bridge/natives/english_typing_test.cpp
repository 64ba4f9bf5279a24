// English typed through the real natives over the real core in a real JVM: the demo's English
// scripts and the image tool's files, served by the host's storage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dictionary/dictionary_api.h"
#include "dictionary/trie/nwd_handle.h"
#include "support/dictionary/image_fixture.h"
#include "support/gesture/curve_config_builder.h"
#include "support/gesture/curve_index_builder.h"
#include "support/gesture/curve_trace_builder.h"
#include "support/jvm/java_objects.h"
#include "support/jvm/jvm_harness.h"

using kvtest::call_int;
using kvtest::call_object;
using kvtest::call_void;
using kvtest::java_string;
using kvtest::jni_env;

namespace {

// The JNI descriptor for initialImeCore: four object arguments and a void return. The order
// Settings, Storage, Config, OS must match the arguments that EnglishHost passes with it.
const char kInitSignature[] =
    "(Lcom/quenlo/inkwarden5/engine/Settings;Lcom/quenlo/inkwarden5/engine/Storage;"
    "Lcom/quenlo/inkwarden5/engine/Config;Lcom/quenlo/inkwarden5/engine/OS;)V";

// Runs the Java loader once per process; later hosts return at the static flag. It returns void
// because ASSERT_FALSE needs that, and a failed load leaves the flag unset, so the next host tries
// again.
void load_library() {
    static bool loaded = false;
    if (loaded) return;
    jclass loader = kvtest::find_class("kvtest/NativeLoader");
    jmethodID load = jni_env()->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V");
    jni_env()->CallStaticVoidMethod(loader, load, java_string(KV_MAROVIA_PATH));
    ASSERT_FALSE(jni_env()->ExceptionCheck());
    loaded = true;
}

// Calls a Java getter that takes no arguments and returns a String. A Java null becomes "(null)",
// so a comparison fails with readable text instead of converting a null reference.
std::string text_of(jobject marovia, const char* method) {
    auto* text = static_cast<jstring>(call_object(marovia, method, "()Ljava/lang/String;"));
    return text != nullptr ? kvtest::native_string(text) : "(null)";
}

// Reads the whole file in binary mode, so no line ending is translated. A file that cannot be
// opened gives an empty vector, not an error.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string file_text(const std::string& path) {
    const std::vector<uint8_t> bytes = file_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The words of the image tool's dictionary in dn order, read back through the module.
std::vector<std::string> english_words_by_dn(const std::string& images) {
    // The first record points into this vector, so it has to outlive the handle. It does: the
    // handle is closed before the function returns.
    std::vector<uint8_t> rom = file_bytes(images + "/w_en.rom");
    const std::vector<uint8_t> ram = file_bytes(images + "/w_en.ram");
    // The ram is writable: a heap record, handed over.
    dictionary_file records[2] = {
        kvtest::memory_record(rom.data(), static_cast<uint32_t>(rom.size()), VQ_MEMORY_HOST,
                              VQ_RomFile),
        kvtest::memory_record(kvtest::heap_copy(ram), static_cast<uint32_t>(ram.size()),
                              VQ_MEMORY_HEAP, VQ_RamFile)};
    // The count passed with this array is 3, so the null third slot is counted along with the rom
    // and ram records.
    dictionary_file* files[3] = {&records[0], &records[1], nullptr};
    dictionary_handle* handle =
        VQ_NonChineseInitializeDictionary(VQ_DICTIONARY_TYPE_WESTERN, files, 3);
    std::vector<std::string> words;
    // A dictionary that does not open gives an empty word list, which the caller cannot tell from
    // an image without words.
    if (handle == nullptr) return words;
    char word[256];
    // wd_get_word works on the image inside the handle, not on the handle itself. The cast relies
    // on the handle having been opened as the western type.
    wd_image* image = reinterpret_cast<nwd_handle*>(handle)->image;
    // Numbers run from 0 until the first call that does not return 0, and none is skipped, so
    // words[k] is the word with dn k. The index builder receives the list in that order.
    for (uint32_t dn = 0; wd_get_word(image, dn, word, sizeof(word)) == 0; ++dn) {
        words.push_back(word);
    }
    VQ_DeinitializeDictionary(handle);
    return words;
}

// The language with a "curve" set of the builders' qwerty configuration and a word index of
// the English image, and a surface that takes traces.
struct GestureLanguage {
    // Prepares everything in memory: the demo scripts are read and edited as strings and their
    // files stay untouched. EnglishHost later writes the results into its own folder.
    GestureLanguage(const std::string& demo, const std::string& images)
        : config(kvtest::qwerty_config_image()), loaded(config) {
        // The index is built from the same layout that the test later uses to draw its trace, so
        // keys and drawn points share one geometry.
        const std::vector<uint8_t> index = kvtest::western_index_bytes(
            kvtest::western_index_spec(loaded.layout(), english_words_by_dn(images)));
        index_bytes.assign(index.begin(), index.end());
        language = file_text(demo + "/en.lua");
        // This text must occur in en.lua exactly, with its two leading spaces and its comma.
        // Otherwise find returns npos and replace throws std::out_of_range, which ends the test
        // before a host exists.
        const std::string traits = "  traits = \"en_traits\",";
        // The replacement starts with the matched text itself, so the traits entry stays and the
        // curve set follows it. The two file names must equal the names under which EnglishHost
        // serves the curve files.
        language.replace(language.find(traits), traits.size(),
                         traits +
                             "\n  curve = { files = {\n"
                             "    { file_type = 7, file_name = \"en_curve.cfg\", file_tag = 0x80 },\n"
                             "    { file_type = 6, file_name = \"en_curve.idx\", file_tag = 0x80 },\n"
                             "  } },");
        surface = file_text(demo + "/en_qwerty.lua");
        // The same splice for the surface script, with the same need for an exact match. The
        // handler has an empty body, so the script itself does nothing with a trace.
        const std::string keys = "  softkeys = softkeys,";
        surface.replace(surface.find(keys), keys.size(),
                        keys + "\n  on_curve = function() end,");
    }
    // Members are initialised in declaration order, and loaded is built from config. Declaring
    // loaded first would build it from a vector that does not exist yet.
    std::vector<uint8_t> config;
    kvtest::LoadedCurveConfig loaded;
    std::string index_bytes;
    std::string language;
    std::string surface;
};

// One running engine with its Java collaborators and a private folder of files. The constructor
// fills storage and settings, starts the core and opens an input view, so a test can type at once.
// The gesture pointer is read only during construction and not kept.
struct EnglishHost {
    explicit EnglishHost(GestureLanguage* gesture = nullptr) {
        load_library();
        marovia = kvtest::new_object("com/quenlo/inkwarden5/engine/Marovia");
        settings = kvtest::new_object("com/quenlo/inkwarden5/engine/Settings");
        storage = kvtest::new_object("com/quenlo/inkwarden5/engine/Storage");
        config = kvtest::new_object("com/quenlo/inkwarden5/engine/Config");
        os = kvtest::new_object("com/quenlo/inkwarden5/engine/OS");
        // The writable files are copies: the engine writes learned data into them.
        folder = std::filesystem::temp_directory_path() /
                 ("kv_english_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string samples = KV_SCRIPT_SAMPLES_DIR;
        const std::string demo = KV_DEMO_ENGLISH_DIR;
        const std::string images = KV_ENGLISH_DIR;
        const std::vector<std::pair<std::string, std::string>> files = {
            {"config.lua", samples + "/config.lua"}, {"inkwarden.lua", samples + "/inkwarden.lua"},
            {"en", demo + "/en.lua"},                {"en_qwerty", demo + "/en_qwerty.lua"},
            {"en_traits", demo + "/en_traits.lua"},  {"w_en.rom", images + "/w_en.rom"},
            {"w_en.ram", images + "/w_en.ram"},      {"western_en.usr", images + "/western_en.usr"},
        };
        std::vector<std::pair<std::string, std::string>> served = files;
        if (gesture != nullptr) {
            // The sources get names that differ from the served ones, such as en_curve.cfg.src for
            // en_curve.cfg. The loop below copies each source to folder / name, and copying a file
            // onto itself would fail.
            write_file(folder / "en.gesture.lua", gesture->language);
            write_file(folder / "en_qwerty.gesture.lua", gesture->surface);
            write_file(folder / "en_curve.cfg.src",
                       std::string(gesture->config.begin(), gesture->config.end()));
            write_file(folder / "en_curve.idx.src", gesture->index_bytes);
            // Entries are replaced by position: 2 is "en" and 3 is "en_qwerty" in the list above.
            // Inserting or reordering entries there means changing these indexes too.
            served[2].second = (folder / "en.gesture.lua").string();
            served[3].second = (folder / "en_qwerty.gesture.lua").string();
            served.push_back({"en_curve.cfg", (folder / "en_curve.cfg.src").string()});
            served.push_back({"en_curve.idx", (folder / "en_curve.idx.src").string()});
            // Gesture typing on (setting 31): the language names no gesture category, so the
            // plain setting answers.
            call_void(settings, "setBoolSetting", "(IZZ)V", 31, JNI_TRUE, JNI_FALSE);
        }
        for (const auto& [name, source] : served) {
            const std::filesystem::path copy = folder / name;
            // Overwriting lets a run succeed when a folder with the same process id was left
            // behind; without the option an existing copy would make copy_file throw.
            std::filesystem::copy_file(source, copy,
                                       std::filesystem::copy_options::overwrite_existing);
            // The path and size handed to storage are those of the copy, so the size is read only
            // after the copy is made.
            call_void(storage, "serve", "(Ljava/lang/String;Ljava/lang/String;JJ)V",
                      java_string(name), java_string(copy.string()), jlong{0},
                      static_cast<jlong>(std::filesystem::file_size(copy)));
        }
        call_void(storage, "setInstalledLanguageIds", "([Ljava/lang/String;)V",
                  kvtest::java_strings({"en"}));
        call_void(settings, "enableLanguage", "(Ljava/lang/String;)V", java_string("en"));
        // Corrections at level 2 and the space after a selected word.
        call_void(settings, "setIntSetting", "(IIZ)V", 33, 2, JNI_FALSE);
        call_void(settings, "setBoolSetting", "(IZZ)V", 37, JNI_TRUE, JNI_FALSE);
        // Files, languages and settings are all in place before this call, so the core starts with
        // them.
        call_void(marovia, "initialImeCore", kInitSignature, settings, storage, config, os);
        // An editor of plain text (input type 0).
        call_void(marovia, "fireStartInputOperation", "(II)V", 0, 0);
        // In this file each fire call is followed by processEvent before any result is read. Keep
        // that pairing when adding steps.
        call_void(marovia, "processEvent", "()V");
        call_void(marovia, "fireStartInputViewOperation", "(II)V", 0, 0);
        call_void(marovia, "processEvent", "()V");
    }
    // Tears down in reverse: the core stops first, then storage closes its files, and only then is
    // the folder deleted. The error_code overload keeps a failed delete from throwing out of the
    // destructor, which would end the process.
    ~EnglishHost() {
        call_void(marovia, "unInitialImeCore", "()V");
        call_void(storage, "closeAll", "()V");
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // Presses one key per character, looking each up by its one-letter name and processing it
    // before the next. Typing "helo" therefore makes four separate key operations.
    void type(const std::string& letters) {
        for (char c : letters) {
            const int id = call_int(marovia, "getKeyId", "(Ljava/lang/String;)I",
                                    java_string(std::string(1, c)));
            call_void(marovia, "fireKeyOperation", "(III)V", id, 0, 0);
            call_void(marovia, "processEvent", "()V");
        }
    }
    // Collects candidate texts from the engine's first index on, stopping at 30 or at the first
    // missing item or text. Position k in the result is engine index first + k, so a caller
    // selecting a word must add the first index back.
    std::vector<std::string> candidates() {
        std::vector<std::string> out;
        if (!kvtest::call_bool(marovia, "hasCandidate", "()Z")) return out;
        const int first = call_int(marovia, "getCandidateFirstIndex", "()I");
        for (int i = first; i < first + 30; ++i) {
            jobject item = kvtest::new_object("com/quenlo/inkwarden5/engine/CandidateItem");
            jobject answer = call_object(marovia, "getCandidateItem",
                                         "(ILcom/quenlo/inkwarden5/engine/CandidateItem;)"
                                         "Lcom/quenlo/inkwarden5/engine/CandidateItem;",
                                         i, item);
            if (answer == nullptr) break;
            jclass type = jni_env()->GetObjectClass(answer);
            auto* text = static_cast<jstring>(jni_env()->GetObjectField(
                answer, jni_env()->GetFieldID(type, "text", "Ljava/lang/String;")));
            if (text == nullptr) break;
            out.push_back(kvtest::native_string(text));
        }
        return out;
    }

    // The texts of the last commit list.
    std::string committed() {
        std::string out;
        // The texts are joined without a separator and null ones are skipped. An expected "hello "
        // thus passes whether the space belongs to the word's text or is an entry of its own.
        for (int i = 0; i < call_int(marovia, "getCommitCount", "()I"); ++i) {
            auto* text = static_cast<jstring>(
                call_object(marovia, "getCommitText", "(I)Ljava/lang/String;", i));
            if (text != nullptr) out += kvtest::native_string(text);
        }
        return out;
    }

    jobject marovia, settings, storage, config, os;
    // Named after the process id, so parallel test processes do not share it. Two hosts alive in
    // one process would, and the first one destroyed would delete the other's files.
    std::filesystem::path folder;
};

// "helo" is corrected on the first page; the selected word is committed with its space.
TEST(EnglishTypingTest, TypedLettersComposeAndTheSelectedWordIsCommitted) {
    EnglishHost host;
    // Checks the setup first, so that a host that failed to start in English is reported here and
    // not as a wrong candidate.
    ASSERT_EQ(text_of(host.marovia, "getCurrentLanguageId"), "en");
    ASSERT_EQ(call_int(host.marovia, "getSurfaceType", "()I"), 1);
    host.type("helo");
    const std::vector<std::string> words = host.candidates();
    ASSERT_FALSE(words.empty());
    // Only the presence of "hello" matters here, not its rank. If it is absent, chosen ends equal
    // to words.size() and the assertion prints the whole list.
    size_t chosen = 0;
    while (chosen < words.size() && words[chosen] != "hello") ++chosen;
    ASSERT_LT(chosen, words.size()) << ::testing::PrintToString(words);
    call_void(host.marovia, "fireSelectCandidateOperation", "(I)V",
              call_int(host.marovia, "getCandidateFirstIndex", "()I") + static_cast<int>(chosen));
    call_void(host.marovia, "processEvent", "()V");
    EXPECT_EQ(host.committed(), "hello ");
    // The next word starts a new composition.
    host.type("the");
    // at(0) throws on an empty list, so a missing composition fails the test instead of reading
    // past the end.
    EXPECT_EQ(host.candidates().at(0), "the");
    call_void(host.marovia, "fireSelectCandidateOperation", "(I)V",
              call_int(host.marovia, "getCandidateFirstIndex", "()I"));
    call_void(host.marovia, "processEvent", "()V");
    // The exact match also shows that the commit list holds just the latest commit: leftovers
    // would give "hello the ".
    EXPECT_EQ(host.committed(), "the ");
}

// A "hello" drawn over the qwerty is ranked first and committed, with its space, when selected.
TEST(EnglishTypingTest, DrawnWordComesFirstAndIsCommitted) {
    // Must be built before the host, whose constructor writes these scripts and curve files to
    // disk and serves them.
    GestureLanguage gesture(KV_DEMO_ENGLISH_DIR, KV_ENGLISH_DIR);
    ASSERT_FALSE(gesture.index_bytes.empty());
    EnglishHost host(&gesture);
    ASSERT_EQ(text_of(host.marovia, "getCurrentLanguageId"), "en");
    const std::vector<curve_trace_point> trace =
        kvtest::curve_word_trace(gesture.loaded.layout(), "hello");
    const jsize n = static_cast<jsize>(trace.size());
    // Three parallel arrays, one entry per trace point. Each action starts at 0 and only the last
    // is changed, which needs a trace of at least one point.
    std::vector<jint> xs(n), ys(n), actions(n, 0);
    for (jsize i = 0; i < n; ++i) {
        xs[i] = trace[i].x;
        ys[i] = trace[i].y;
    }
    actions[n - 1] = 10;  // the end of the input
    JNIEnv* env = jni_env();
    // Copies a vector into a new Java int array. The length is the captured n, so a vector passed
    // here must hold at least n values.
    auto array = [env, n](const std::vector<jint>& values) {
        jintArray a = env->NewIntArray(n);
        env->SetIntArrayRegion(a, 0, n, values.data());
        return a;
    };
    // The constructor descriptor is two ints and three int arrays, so the order of xs, ys and
    // actions is not checked by type; swapping them would compile and run.
    jclass type = kvtest::find_class("com/quenlo/inkwarden5/engine/MoveContrail");
    jobject contrail = env->NewObject(type, env->GetMethodID(type, "<init>", "(II[I[I[I)V"), 480,
                                      324, array(xs), array(ys), array(actions));
    ASSERT_NE(contrail, nullptr);
    call_void(host.marovia, "fireHandwriteOperation",
              "(Lcom/quenlo/inkwarden5/engine/MoveContrail;)V", contrail);
    call_void(host.marovia, "processEvent", "()V");
    const std::vector<std::string> words = host.candidates();
    ASSERT_FALSE(words.empty());
    // Unlike the typed test, this one demands the first place. The selection below can therefore
    // use the first index without an offset.
    EXPECT_EQ(words[0], "hello") << ::testing::PrintToString(words);
    call_void(host.marovia, "fireSelectCandidateOperation", "(I)V",
              call_int(host.marovia, "getCandidateFirstIndex", "()I"));
    call_void(host.marovia, "processEvent", "()V");
    EXPECT_EQ(host.committed(), "hello ");
}

}  // namespace
