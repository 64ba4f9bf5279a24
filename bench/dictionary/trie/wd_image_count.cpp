// Runs one fixed query set once, for instruction counts: Google Benchmark counts no
// instructions, so run this under
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect=kv_measure <this> <measure>
// and divide the instructions of kv_measure by the queries it reports. `check` compares a hash
// of every result the searches give over the query sets with the one recorded here: tuning must
// leave every candidate and its order as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dictionary/trie/candidate_buffer.h"
#include "dictionary/trie/wd_image.h"
#include "dictionary/trie/wd_search.h"
#include "wd_image_bench_fixture.h"

#ifdef KV_HAVE_MARISA
#include <marisa.h>
#endif

namespace {

constexpr size_t kPrefixesPerLength = 1250;  // 10,000 typed prefixes of 1 to 8 letters
constexpr size_t kLookupWords = 10000;
// At most 200 prefixes for each of 8 lengths, at 3 levels on 2 images: 9,600 inputs, each searched
// several times.
constexpr size_t kFrontierPerLength = 200;  // prefixes typed on with the frontier kept

// What the searches of this word list gave when the hashes were recorded.
struct RecordedHash {
    const char* name;
    uint64_t value;
};
// The order must match the array of results in check(), which pairs the two by index and not by
// name.
constexpr RecordedHash kRecorded[] = {
    {"search", 0xcede0e6aa7d013c0ull}, {"frontier", 0x612a31da2f0c9821ull},
    {"lookup", 0x02bcd9838529a1faull}, {"dn", 0x8e32fdd82fbe0e1bull},
    {"word", 0xae4d2dd10f7df095ull},
};

// A running hash that depends on the order of what is added, so two candidates that swap places
// change the final value.
struct Hash {
    uint64_t value = 1469598103934665603ull;  // FNV-1a
    void add(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < n; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
    // Hashes the bytes as they lie in memory, so the result depends on the machine's byte order.
    void add_u32(uint32_t v) { add(&v, sizeof(v)); }
    // The length goes in before the units, so "ab" then "c" hashes differently from "a" then "bc".
    // A null string adds 0xFFFFFFFF in place of a length, which keeps it apart from an empty one,
    // which adds 0.
    void add_units(const vqunicode_t* s) {
        if (s == nullptr) {
            add_u32(0xFFFFFFFFu);
            return;
        }
        size_t n = 0;
        while (s[n] != 0) ++n;
        add_u32(static_cast<uint32_t>(n));
        add(s, n * sizeof(vqunicode_t));
    }
};

// One typed prefix in the form the searches take. The input holds pointers into this object's own
// letters, so the object must outlive every search that uses it, and a copy would still point at
// the letters of its source.
struct TypedInput {
    std::vector<vqunicode_t> letters;
    wd_input input;

    // Each position offers exactly one choice, the letter itself: "cat" becomes three positions
    // with one choice each. Clearing the input first leaves every option not set here at zero,
    // among them keep_states and wanted, which some callers set afterwards.
    TypedInput(const std::string& p, int level, uint32_t id) : letters(p.begin(), p.end()) {
        memset(&input, 0, sizeof(input));
        input.position_count = static_cast<int32_t>(p.size());
        for (size_t k = 0; k < p.size(); ++k) {
            input.choices[k] = &letters[k];
            input.choice_counts[k] = 1;
        }
        input.correction_level = level;
        input.specials[0] = '\'';
        input.special_count = 1;
        input.input_id = id;
    }
};

// Shortest prefixes come first, and a length with fewer than per_length prefixes gives what it
// has, so the total can be below 8 * per_length.
std::vector<std::string> typed_prefixes(const kvbench::WordListFixture& f, size_t per_length) {
    std::vector<std::string> out;
    for (size_t n = 1; n <= 8; ++n) {
        for (size_t i = 0; i < per_length && i < f.prefixes[n].size(); ++i)
            out.push_back(f.prefixes[n][i]);
    }
    return out;
}

// The return code and the count go in ahead of the items, so a search that finds nothing still
// changes the hash. Emptying the buffer at the end lets the next search start without these
// candidates.
void hash_buffer(Hash* h, int rc, candidate_buffer* buffer) {
    h->add_u32(static_cast<uint32_t>(rc));
    h->add_u32(static_cast<uint32_t>(buffer->count));
    for (int32_t i = 0; i < buffer->count; ++i) {
        const local_candidate_item* item = buffer->items[i];
        h->add_u32(item->dn);
        h->add_units(item->word);
        h->add_units(item->display);
        h->add_u32(item->priority);
        h->add_u32(item->flags);
        h->add_u32(item->length);
    }
    nwd_candidate_buffer_empty(buffer);
}

// Calls visit(image, typed input) for every prefix, on both images, at levels 0 to 2; each
// prefix is a new input.
template <typename Visit>
void for_each_typed(const kvbench::WordListFixture& f, size_t per_length, Visit visit) {
    // The number runs on across levels and images and is raised before use, so the first input
    // gets 2 and the same prefix at another level gets a number of its own.
    uint32_t id = 1;
    const std::vector<std::string> prefixes = typed_prefixes(f, per_length);
    for (wd_image* image : {f.image->get(), f.image_letter_order->get()}) {
        for (int level = 0; level <= 2; ++level) {
            for (const std::string& p : prefixes) {
                TypedInput t(p, level, ++id);
                visit(image, &t);
            }
        }
    }
}

// As the benchmark types: min length n, completions up to n + 2.
uint64_t hash_searches(const kvbench::WordListFixture& f) {
    Hash h;
    candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
    for_each_typed(f, kPrefixesPerLength, [&](wd_image* image, TypedInput* t) {
        const int32_t n = t->input.position_count;
        // The search runs while the arguments are evaluated, so the buffer is already filled when
        // hash_buffer reads it.
        hash_buffer(&h, wd_search(image, &t->input, buffer, n, n + 2), buffer);
    });
    nwd_candidate_buffer_deinit(buffer);
    return h.value;
}

// The same input searched on with a growing horizon, continued from the saved frontier.
uint64_t hash_frontier(const kvbench::WordListFixture& f) {
    Hash h;
    candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
    for_each_typed(f, kFrontierPerLength, [&](wd_image* image, TypedInput* t) {
        // Must be set before the first search of the input, since the constructor leaves it at
        // zero. The horizons below share this one input and its id, which is what lets a later
        // search go on from an earlier one.
        t->input.keep_states = 1;
        const int32_t n = t->input.position_count;
        // A prefix of 3 letters is searched with horizons 3, 4, 5 and 6, while the minimum length
        // stays 3.
        for (int32_t horizon = n; horizon <= n + 3; ++horizon)
            hash_buffer(&h, wd_search(image, &t->input, buffer, n, horizon), buffer);
    });
    nwd_candidate_buffer_deinit(buffer);
    return h.value;
}

// Two rounds of eight words per prefix.
uint64_t hash_lookups(const kvbench::WordListFixture& f) {
    Hash h;
    for_each_typed(f, kFrontierPerLength, [&](wd_image* image, TypedInput* t) {
        t->input.wanted = 8;
        wd_lookup_item items[8];
        for (int round = 0; round < 2; ++round) {
            // Each round starts with a count of zero over the same array, but hands in the same
            // input, so the second call sees whatever state the first one left there.
            wd_lookup_output output{0, items};
            h.add_u32(static_cast<uint32_t>(wd_lookup(image, &t->input, &output)));
            h.add_u32(static_cast<uint32_t>(output.count));
            for (int32_t i = 0; i < output.count; ++i) {
                h.add_u32(items[i].dn);
                h.add(items[i].text, strlen(items[i].text));
                h.add_u32(items[i].attribute_count);
                // Freed only after its text has been hashed, and before the next round writes over
                // the array.
                wd_free_lookup_item(&items[i]);
            }
        }
    });
    return h.value;
}

// Every look-up word, and each with its last letter changed (mostly no word).
uint64_t hash_dns(const kvbench::WordListFixture& f) {
    Hash h;
    for (wd_image* image : {f.image->get(), f.image_letter_order->get()}) {
        for (const std::string& w : f.queries) {
            // A negative result means the word was not found. The cast keeps it distinct in the
            // hash: -1 would go in as 0xFFFFFFFF.
            h.add_u32(static_cast<uint32_t>(wd_dn_of_word(image, w.c_str())));
            std::string missed = w;
            // The replacement differs from the old last byte in both cases: "cat" becomes "caq",
            // and "iraq" becomes "iraz".
            missed.back() = missed.back() == 'q' ? 'z' : 'q';
            h.add_u32(static_cast<uint32_t>(wd_dn_of_word(image, missed.c_str())));
        }
    }
    return h.value;
}

uint64_t hash_words(const kvbench::WordListFixture& f) {
    Hash h;
    char text[256];
    for (wd_image* image : {f.image->get(), f.image_letter_order->get()}) {
        // Samples every 17th number to keep the run short. The bound is two above the word count,
        // so the last number tried can fall just past the list.
        for (uint32_t dn = 0; dn < f.words.size() + 2; dn += 17) {
            h.add_u32(static_cast<uint32_t>(wd_get_word(image, dn, text, sizeof(text))));
            h.add(text, strlen(text));
        }
    }
    return h.value;
}

// Prints a line for every query set even after a mismatch, so one run shows all the sets that
// changed. The result becomes the exit status: 0 when all hashes match, otherwise 1.
int check(const kvbench::WordListFixture& f) {
    // A braced list is evaluated from left to right, so the sets run in the order written here.
    const uint64_t found[] = {hash_searches(f), hash_frontier(f), hash_lookups(f), hash_dns(f),
                              hash_words(f)};
    int bad = 0;
    for (size_t i = 0; i < sizeof(found) / sizeof(found[0]); ++i) {
        const bool same = found[i] == kRecorded[i].value;
        printf("%-9s %016llx %s\n", kRecorded[i].name, static_cast<unsigned long long>(found[i]),
               same ? "as recorded" : "DIFFERS from the recorded hash");
        bad += !same;
    }
    return bad == 0 ? 0 : 1;
}

// What one measured run needs, all of it borrowed from main, which keeps the objects alive during
// the call. The kind decides which pointers are read: a search uses typed and image, an exact
// look-up uses image and the fixture's queries.
struct Measure {
    const kvbench::WordListFixture* fixture;
    std::vector<TypedInput>* typed;  // tolerant searches
    wd_image* image;                 // exact look-ups
#ifdef KV_HAVE_MARISA
    const marisa::Trie* marisa;
#endif
    int kind;
};

enum { MEASURE_SEARCH, MEASURE_DN, MEASURE_MARISA };

}  // namespace

// The measured part: callgrind counts this function and what it calls.
extern "C" __attribute__((noinline)) int64_t kv_measure(const Measure* m) {
    int64_t found = 0;
    const kvbench::WordListFixture& f = *m->fixture;
    if (m->kind == MEASURE_SEARCH) {
        // Getting and releasing the buffer fall inside the counted part, but once per run and not
        // once per query.
        candidate_buffer* buffer = nwd_candidate_buffer_get_instance();
        for (TypedInput& t : *m->typed) {
            const int32_t n = t.input.position_count;
            wd_search(m->image, &t.input, buffer, n, n + 2);
            found += buffer->count;
            // Without this the candidates of one search would still be in the buffer when the next
            // one starts.
            nwd_candidate_buffer_empty(buffer);
        }
        nwd_candidate_buffer_deinit(buffer);
    } else if (m->kind == MEASURE_DN) {
        // Adds 1 for each word found and 0 for a miss. The C string comes from the fixture, so no
        // copy is made inside the counted part.
        for (size_t i = 0; i < kLookupWords; ++i)
            found += wd_dn_of_word(m->image, f.queries[i].c_str()) >= 0;
    }
#ifdef KV_HAVE_MARISA
    if (m->kind == MEASURE_MARISA) {
        marisa::Agent agent;
        for (size_t i = 0; i < kLookupWords; ++i) {
            agent.set_query(f.queries[i].c_str(), f.queries[i].size());
            found += m->marisa->lookup(agent);
        }
    }
#endif
    return found;
}

// Exit status 2 means an unknown measure name. A word list that cannot be loaded ends with 0, so a
// machine without it counts as skipped and not as failed.
int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    static const char* const kMeasures[] = {"search0",    "search1", "search2", "dn-letter",
                                            "dn-largest", "marisa",  "check"};
    bool known = false;
    for (const char* m : kMeasures) known = known || what == m;
    if (!known) {
        fprintf(stderr, "usage: %s search0|search1|search2|dn-letter|dn-largest|marisa|check\n",
                argv[0]);
        return 2;
    }
    kvbench::WordListFixture fixture;
    if (!kvbench::load_word_list(&fixture, kPrefixesPerLength)) {
        fprintf(stderr, "%s is not installed or its image does not open: nothing to run\n",
                kvbench::kWordList);
        return 0;
    }
    if (what == "check") return check(fixture);

    // Zeroes all the pointers, so those that the chosen measure does not use stay null.
    Measure m{};
    m.fixture = &fixture;
    std::vector<TypedInput> typed;
    size_t queries = kLookupWords;
    // The name was checked against the list above, so the seventh character is a digit from 0 to
    // 2: "search2" gives level 2.
    if (what.compare(0, 6, "search") == 0) {
        const int level = what[6] - '0';
        uint32_t id = 1;
        // An optional length keeps the prefixes of that many letters only.
        const size_t only = argc > 2 ? static_cast<size_t>(atoi(argv[2])) : 0;
        std::vector<std::string> prefixes = typed_prefixes(fixture, kPrefixesPerLength);
        // A missing argument, or one that atoi cannot read, gives 0 and keeps every length. A
        // length above 8 matches no prefix and leaves nothing to search.
        if (only != 0) {
            std::vector<std::string> kept;
            for (const std::string& p : prefixes)
                if (p.size() == only) kept.push_back(p);
            prefixes.swap(kept);
        }
        typed.reserve(prefixes.size());  // the inputs point into their own letters
        for (const std::string& p : prefixes) typed.emplace_back(p, level, ++id);
        m.typed = &typed;
        m.image = fixture.image->get();
        m.kind = MEASURE_SEARCH;
        // Counts the inputs really built, since the length filter or a short supply of prefixes
        // can leave fewer than 10,000. Dividing by the constant would then give a wrong cost per
        // query.
        queries = typed.size();
    } else if (what == "marisa") {
#ifdef KV_HAVE_MARISA
        static marisa::Trie trie;
        marisa::Keyset keyset;
        for (const std::string& w : fixture.words) keyset.push_back(w.c_str(), w.size());
        trie.build(keyset);
        m.marisa = &trie;
        m.kind = MEASURE_MARISA;
#else
        fprintf(stderr, "built without marisa-trie\n");
        return 0;
#endif
    } else {
        // Both names look up the same words in the same order, so a difference in instructions
        // comes from the sibling order of the images.
        m.image = what == "dn-letter" ? fixture.image_letter_order->get() : fixture.image->get();
        m.kind = MEASURE_DN;
    }
    const int64_t found = kv_measure(&m);
    printf("%s: %zu queries, %lld found\n", what.c_str(), queries, static_cast<long long>(found));
    return 0;
}
