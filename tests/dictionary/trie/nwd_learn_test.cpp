/*
 * Checks what the western dictionary learns from committed words and texts, and that this lasts.
 * Words reach it through VQ_AfterWordSelected, whose history holds the latest word first, or
 * through VQ_LearnText, and the tests then ask for the next words after a given context. Further
 * tests follow the penalty of an attached secondary dictionary as words are committed. The last
 * part puts the learned data in a real file, kills the process that wrote it and reads the file
 * from another one.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "dictionary/dictionary_api.h"
#include "dictionary/trie/nwd_handle.h"
#include "interfaces/file.h"
#include "tests/dictionary/trie/nwd_test_support.h"
#include "tests/support/dictionary/image_fixture.h"
#include "tests/support/temp_file.h"
#include "tests/support/trie/user_image_builder.h"
#include "tests/support/trie/western_dictionary_builder.h"

namespace kvtest {
namespace {

const std::vector<WesternWord> kWords = {
    {"cat", 5, 3}, {"dog", 5, 12}, {"sat", 5, 6}, {"the", 7, 1}, {"ran", 5, 6},
};

// Copies the items in the order given, so the caller puts the latest first. There is no check
// against the array's size, and the helpers here pass three at most.
word_history history(const std::vector<candidate_item>& items) {
    word_history h = {};
    for (const candidate_item& i : items) h.history_items[h.history_size++] = i;
    return h;
}

// The words are the context, latest first: {"cat", "the"} asks what follows "the cat". An empty
// list asks for words that start a sentence.
std::vector<std::string> next_words(dictionary_handle* d, const std::vector<std::string>& words) {
    std::vector<candidate_item> items;
    for (const std::string& w : words) items.push_back(word_item(w, 2));
    const word_history hist = history(items);
    Page page;
    EXPECT_EQ(VQ_RetrieveNextWordCandidates(d, &hist, 10, &page.page), 0);
    return page.words();
}

// Commits words one by one, as the core does: the history holds the latest word first.
void commit(dictionary_handle* d, const std::vector<candidate_item>& sentence) {
    for (size_t n = 1; n <= sentence.size(); ++n) {
        std::vector<candidate_item> items;
        // Walks back from the word just committed and stops after three items. For the third word
        // of "the cat sat" the history is sat, cat, the. The test comes before the decrement, so
        // the unsigned index ends the loop at 0 and is not used after wrapping.
        for (size_t i = n; i-- > 0 && items.size() < 3;) items.push_back(sentence[i]);
        const word_history hist = history(items);
        ASSERT_EQ(VQ_AfterWordSelected(d, &hist), 0);
    }
}

class WesternLearningTest : public ::testing::Test {
protected:
    WesternLearningTest() : files_(build_western_files(kWords)), dict_(files_) {
        EXPECT_NE(dict_.open(), nullptr);
    }
    WesternFiles files_;
    WesternDictionary dict_;
};

TEST_F(WesternLearningTest, CommittedWordsAreLearnedAfterTheStartAndTheirContext) {
    commit(dict_.handle(), {word_item("the", 2), word_item("cat", 2), word_item("sat", 2)});
    // The first commit had no word before it, so "the" was learned as the start of a sentence.
    EXPECT_EQ(next_words(dict_.handle(), {}), std::vector<std::string>{"the"});
    EXPECT_EQ(next_words(dict_.handle(), {"cat", "the"}), std::vector<std::string>{"sat"});
    const word_history empty = {};
    // An empty history is answered with 1, which is neither the 0 of a learned word nor an error
    // below zero.
    EXPECT_EQ(VQ_AfterWordSelected(dict_.handle(), &empty), 1);
}

TEST_F(WesternLearningTest, MultiWordTextsAreLearnedWordByWord) {
    const candidate_item text = word_item("the cat ran", 1);
    // The text is the latest item and "dog" stands before it. The words are learned in turn: "the"
    // after "dog", and "ran" after "the cat".
    const word_history hist = history({text, word_item("dog", 2)});
    ASSERT_EQ(VQ_AfterWordSelected(dict_.handle(), &hist), 0);
    EXPECT_EQ(next_words(dict_.handle(), {"dog"}), std::vector<std::string>{"the"});
    EXPECT_EQ(next_words(dict_.handle(), {"cat", "the"}), std::vector<std::string>{"ran"});
    // A text as context gives its last two words.
    const word_history after = history({word_item("sat", 2), text});
    ASSERT_EQ(VQ_AfterWordSelected(dict_.handle(), &after), 0);
    Page page;
    const word_history two = history({word_item("ran", 2), word_item("cat", 2)});
    ASSERT_EQ(VQ_RetrieveNextWordCandidates(dict_.handle(), &two, 10, &page.page), 0);
    ASSERT_EQ(page.words(), std::vector<std::string>{"sat"});
    // Comparing with the mask itself demands that both bits are set, where a test for non-zero
    // would accept one of them.
    EXPECT_EQ(page.page.items[0].item.tag & 0x1400u, 0x1400u);
}

TEST_F(WesternLearningTest, CommittedPossessiveBecomesAUserWord) {
    // The image has "dog" but not "dog's", so the possessive form can become a user word only
    // through the commit.
    candidate_item possessive = word_item("dog's", NWD_KIND_POSSESSIVE, 2);
    const word_history hist = history({possessive});
    ASSERT_EQ(VQ_AfterWordSelected(dict_.handle(), &hist), 0);
    // The item no longer has the possessive kind when it is looked up, so the answer has to come
    // from the word stored in the user dictionary.
    possessive.tag = 3;
    EXPECT_EQ(VQ_IsUserDefinedWord(dict_.handle(), &possessive), 1);
    EXPECT_EQ(next_words(dict_.handle(), {}), std::vector<std::string>{"dog's"});
}

TEST_F(WesternLearningTest, SecondaryPenaltyFollowsTheCommittedWords) {
    WesternBuildOptions german;
    german.language = "de";
    WesternFiles other_files = build_western_files({{"katze", 5, 3}}, german);
    WesternDictionary other(other_files);
    ASSERT_NE(other.open(), nullptr);
    ASSERT_EQ(VQ_AttachSecondaryDictionary(dict_.handle(), other.handle()), 0);
    auto* h = reinterpret_cast<nwd_handle*>(dict_.handle());
    ASSERT_EQ(h->secondary_penalties[0], 3);
    const word_history katze = history({word_item("katze", 2)});
    // Each commit of a word from the secondary dictionary lowers its penalty by one, from the
    // initial 3 to 2, 1 and 0. The fourth commit shows that it stays at 0.
    for (int expected : {2, 1, 0, 0}) {
        ASSERT_EQ(VQ_AfterWordSelected(dict_.handle(), &katze), 0);
        EXPECT_EQ(h->secondary_penalties[0], expected);
    }
    // From the secondary's side the primary's list is adjusted too.
    const word_history cat = history({word_item("cat", 2)});
    // "cat" is a word of the primary only. Committing it through the secondary's handle raises the
    // penalty kept in the primary from 0 to 1.
    ASSERT_EQ(VQ_AfterWordSelected(other.handle(), &cat), 0);
    EXPECT_EQ(h->secondary_penalties[0], 1);
    // The secondary is a local and is destroyed before the fixture's dictionary, so it is detached
    // while both are still open.
    ASSERT_EQ(VQ_DetachSecondaryDictionary(dict_.handle(), other.handle()), 0);
}

TEST_F(WesternLearningTest, LearningSurvivesReopening) {
    const std::vector<vqunicode_t> text = units("the dog ran");
    ASSERT_EQ(VQ_LearnText(dict_.handle(), text.data(), 11, 0), 0);
    // Closing drops the handle, so the answer after the next opening has to come from the stored
    // user data.
    dict_.close();
    ASSERT_NE(dict_.open(), nullptr);
    EXPECT_EQ(next_words(dict_.handle(), {"dog"}), std::vector<std::string>{"ran"});
}

// A ram file on disk written by position, as the host's stream files are.
class DiskFile : public keyvane::IReadWriteFile {
public:
    // The file must already exist, as it is opened without being created. On failure the
    // descriptor is -1, which the destructor checks before closing.
    explicit DiskFile(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)) {}
    ~DiskFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    int get_open_mode() const override { return 3; }
    int get_platform_handle() const override { return fd_; }
    int read(void* buf, unsigned int n) override { return static_cast<int>(::read(fd_, buf, n)); }
    bool seek(int offset, SeekOrigin origin) override {
        // Any origin other than the beginning or the end counts from the current position.
        const int whence = origin == kBegin ? SEEK_SET : origin == kEnd ? SEEK_END : SEEK_CUR;
        return lseek(fd_, offset, whence) >= 0;
    }
    long tell() override { return lseek(fd_, 0, SEEK_CUR); }
    unsigned int size() override {
        struct stat s;
        return fstat(fd_, &s) == 0 ? static_cast<unsigned int>(s.st_size) : 0;
    }
    // No mapping is offered, so the bytes of this file can be reached only through read, seek and
    // write.
    void* mmap() override { return nullptr; }
    int munmap(void*) override { return 0; }
    int write(const void* buf, unsigned int n) override {
        return static_cast<int>(::write(fd_, buf, n));
    }
    // Nothing is buffered in this class: write hands the bytes to the system at once, so they
    // outlive a killed process and a flush has nothing left to do.
    bool flush() override { return true; }
    void* mremap(void*, unsigned int) override { return nullptr; }
    bool msync(void*) override { return true; }

private:
    int fd_;
};

// Opens a dictionary with its image in memory and its user data in the given file. The caller
// supplies at least two records, along with the image bytes and the file, and keeps them while the
// handle is in use.
dictionary_handle* open_on_disk(std::vector<uint8_t>& rom, DiskFile* ram, dictionary_file* records) {
    records[0] = memory_record(rom.data(), static_cast<uint32_t>(rom.size()), VQ_MEMORY_HOST,
                               VQ_RomFile);
    records[1] = stream_record(ram, VQ_RamFile);
    // The size is taken from the file itself after the record is made, so a later opening sees the
    // length the file has by then.
    records[1].size = ram->size();
    dictionary_file* files[2] = {&records[0], &records[1]};
    return VQ_NonChineseInitializeDictionary(VQ_DICTIONARY_TYPE_WESTERN, files, 2);
}

TEST(WesternLearningOnDiskTest, ALearnThatReturnedSurvivesAKill) {
    WesternFiles files = build_western_files(kWords);
    // The file is written before the fork, so parent and child work on the same path.
    TempFile ram_path(std::string(files.ram.begin(), files.ram.end()));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DiskFile ram(ram_path.path());
        dictionary_file records[2];
        dictionary_handle* d = open_on_disk(files.rom, &ram, records);
        const std::vector<vqunicode_t> text = units("the cat sat");
        // The child leaves with _exit, so it runs no destructors or exit handlers that belong to
        // the parent, such as those of the temporary file. Status 1 reports that opening or
        // learning failed.
        if (d == nullptr || VQ_LearnText(d, text.data(), 11, 0) != 0) _exit(1);
        // SIGKILL cannot be caught, so no closing code runs. What the parent finds later must have
        // been written before VQ_LearnText returned. The exit after it is reached only if the
        // signal could not be sent.
        kill(getpid(), SIGKILL);
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Only an end by signal shows that the learning returned success. An ordinary exit means the
    // child stopped earlier, and its status tells where.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with " << WEXITSTATUS(status);
    DiskFile ram(ram_path.path());
    dictionary_file records[2];
    dictionary_handle* d = open_on_disk(files.rom, &ram, records);
    ASSERT_NE(d, nullptr);
    // The parent opens the file with a new descriptor and a new handle, so "sat" after "cat" can
    // only come from what the child left on disk.
    EXPECT_EQ(next_words(d, {"cat"}), std::vector<std::string>{"sat"});
    // The handle is closed explicitly while the file and the records it was opened with still
    // exist.
    VQ_DeinitializeDictionary(d);
}

}  // namespace
}  // namespace kvtest
