// The adaptive learning store: which words followed a context of one or two previous words.
// Two parts of a RAM image hold it, both bit-packed with widths the module chooses: a hash
// table of contexts (1987 bucket heads, then overflow records) and a pool of follower records.
// Each context keeps a linked list of its followers, most useful first.
#pragma once

#include <cstdint>

struct vq_ram;

enum : uint32_t {
    VQ_LEARNING_BUCKETS = 1987,
    VQ_LEARNING_LAST_KEY = 65534,       // the last key record index that can be taken
    VQ_LEARNING_TWO_WORD = 0x40000000,  // added to ids offered from the two-word context
};

// 1 accepted, -2 stop the search, anything else: not accepted, go on.
typedef int (*adaptive_learning_callback)(void* context, uint32_t id);

struct adaptive_learning_store {
    vq_ram* ram;
    uint32_t key_part;
    uint32_t follower_part;
    uint32_t next_free;          // next key record index to take
    uint32_t follower_count;     // follower records in the pool
    uint32_t position;           // follower record the search visits next, 0 at the end
    uint32_t one_word_position;  // start of the one-word list while it is not started
    uint32_t K;                  // word id bits
    uint32_t A;                  // key record bits: 2K + V + 16
    uint32_t F;                  // follower record bits: K + V
    uint32_t V;                  // follower number bits
    uint32_t limit;              // most followers a context keeps
    uint32_t two_word;           // the search position is in the two-word list
    uint32_t steps;              // followers visited in the current list
    // Set after setup by modules whose ids may use bit K - 1 (it is then no mark of theirs).
    uint32_t no_mark;
};

// 0, or -1 for a bad part or widths (K 1..30, V 1..31), or when the bucket table cannot be
// made.
int nerith_adaptive_learning_setup(adaptive_learning_store* store, vq_ram* ram, uint32_t key_part,
                                   uint32_t follower_part, uint32_t K, uint32_t V, uint32_t limit);
// Records that `word` followed the context (first, second); `second` is -1 for a one-word
// context. 0, or -1 when an id is negative or too wide, no record is free, the parts cannot
// grow or the store is damaged (a list or chain that loops or leaves the pool).
int nerith_adaptive_learning_learn(adaptive_learning_store* store, int32_t first, int32_t second,
                                   int32_t word);
// Offers the followers of (earlier, previous), then those of (previous), to the callback until
// `max` are accepted; `earlier` is -1 for one previous word. With `resume` non-zero the last
// search goes on where it stopped. Returns the number accepted in this call.
int nerith_adaptive_learning_search(adaptive_learning_store* store, int32_t earlier,
                                    int32_t previous, int32_t max, int resume,
                                    adaptive_learning_callback callback, void* context);

// The 64-bit mix of a context (second 0 for a one-word context).
int64_t adaptive_learning_hash(uint32_t first, uint32_t second);
// The bucket of a context: the mix's low 32 bits, signed, modulo 1987.
uint32_t adaptive_learning_bucket(uint32_t first, uint32_t second);
// The key record of the context, created when `create` is set, or -1.
int32_t adaptive_learning_find_key(adaptive_learning_store* store, uint32_t bucket, int32_t first,
                                   int32_t second, int create);
