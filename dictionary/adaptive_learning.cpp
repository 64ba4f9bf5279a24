#include "dictionary/adaptive_learning.h"

#include <cstring>

#include "dictionary/vq_ram.h"

// Where the pool and the table keep their 32-bit counters.
static const uint32_t kCounterBits = 32;
static const uint32_t kLinkBits = 16;
// How far a follower found at position p moves towards the front: to p / 4.
static const uint32_t kMoveDivisor = 4;
// Positions 1..3 move to the very front.
static const uint32_t kFrontMoveLast = 3;

static inline uint32_t id_mask(const adaptive_learning_store* store) {
    return (1u << store->K) - 1;
}

static inline uint64_t arithmetic_shift_right(uint64_t value, unsigned shift) {
    uint64_t shifted = value >> shift;
    if ((value >> 63) != 0) shifted |= ~(~0ull >> shift);
    return shifted;
}

int64_t adaptive_learning_hash(uint32_t first, uint32_t second) {
    uint64_t k = static_cast<uint64_t>(second) << 32 | first;
    k = (k << 18) - k - 1;
    k ^= arithmetic_shift_right(k, 31);
    k *= 21;
    k ^= arithmetic_shift_right(k, 11);
    k += k << 6;
    k ^= arithmetic_shift_right(k, 22);
    int64_t signed_k;
    std::memcpy(&signed_k, &k, sizeof(k));
    return signed_k;
}

uint32_t adaptive_learning_bucket(uint32_t first, uint32_t second) {
    uint32_t low = static_cast<uint32_t>(adaptive_learning_hash(first, second));
    int32_t h;
    std::memcpy(&h, &low, sizeof(h));
    int32_t bucket = (h % static_cast<int32_t>(VQ_LEARNING_BUCKETS) +
                      static_cast<int32_t>(VQ_LEARNING_BUCKETS)) %
                     static_cast<int32_t>(VQ_LEARNING_BUCKETS);
    return static_cast<uint32_t>(bucket);
}

// Bit positions of the fields, relative to the part, in 64 bits: a damaged count or link times a
// record width may pass 2^32.
static inline uint64_t key_bit(const adaptive_learning_store* store, uint32_t record) {
    return kCounterBits + static_cast<uint64_t>(record) * store->A;
}

static inline uint64_t follower_bit(const adaptive_learning_store* store, uint32_t record) {
    return kCounterBits + (static_cast<uint64_t>(record) - 1) * store->F;
}

// A field beyond what a 32-bit bit position reaches reads as 0 and is never written.
static uint32_t read_field(adaptive_learning_store* store, uint32_t part, uint64_t bit,
                           uint32_t width) {
    if (bit + width > UINT32_MAX) return 0;
    return vq_ram_read_bits_no_reload(store->ram, part, static_cast<uint32_t>(bit), width);
}

static bool write_field(adaptive_learning_store* store, uint32_t part, uint64_t bit, uint32_t width,
                        uint32_t value) {
    if (bit + width > UINT32_MAX) return false;
    return vq_ram_write_bits_no_reload(store->ram, part, static_cast<uint32_t>(bit), width,
                                       value) == 0;
}

namespace {

struct key_record {
    uint32_t first;
    uint32_t second;
    uint32_t follower;
    uint32_t next;
};

struct follower_record {
    uint32_t id;
    uint32_t next;
};

}  // namespace

static key_record read_key(adaptive_learning_store* store, uint32_t record) {
    const uint64_t bit = key_bit(store, record);
    const uint32_t part = store->key_part;
    key_record key;
    key.first = read_field(store, part, bit, store->K);
    key.second = read_field(store, part, bit + store->K, store->K);
    key.follower = read_field(store, part, bit + 2 * store->K, store->V);
    key.next = read_field(store, part, bit + 2 * store->K + store->V, kLinkBits);
    return key;
}

static uint32_t read_key_follower(adaptive_learning_store* store, uint32_t record) {
    return read_field(store, store->key_part, key_bit(store, record) + 2 * store->K, store->V);
}

static bool write_key(adaptive_learning_store* store, uint32_t record, const key_record& key) {
    const uint64_t bit = key_bit(store, record);
    const uint32_t part = store->key_part;
    // The link goes last: the record is whole before anything can reach it through a chain.
    return write_field(store, part, bit, store->K, key.first) &&
           write_field(store, part, bit + store->K, store->K, key.second) &&
           write_field(store, part, bit + 2 * store->K, store->V, key.follower) &&
           write_field(store, part, bit + 2 * store->K + store->V, kLinkBits, key.next);
}

static bool write_key_follower(adaptive_learning_store* store, uint32_t record, uint32_t follower) {
    return write_field(store, store->key_part, key_bit(store, record) + 2 * store->K, store->V,
                       follower);
}

static bool write_key_next(adaptive_learning_store* store, uint32_t record, uint32_t next) {
    return write_field(store, store->key_part, key_bit(store, record) + 2 * store->K + store->V,
                       kLinkBits, next);
}

static follower_record read_follower(adaptive_learning_store* store, uint32_t record) {
    const uint64_t bit = follower_bit(store, record);
    follower_record follower;
    follower.id = read_field(store, store->follower_part, bit, store->K);
    follower.next = read_field(store, store->follower_part, bit + store->K, store->V);
    return follower;
}

static bool write_follower_id(adaptive_learning_store* store, uint32_t record, uint32_t id) {
    return write_field(store, store->follower_part, follower_bit(store, record), store->K, id);
}

static bool write_follower_next(adaptive_learning_store* store, uint32_t record, uint32_t next) {
    return write_field(store, store->follower_part, follower_bit(store, record) + store->K,
                       store->V, next);
}

static bool write_counters(adaptive_learning_store* store) {
    return write_field(store, store->key_part, 0, kCounterBits, store->next_free) &&
           write_field(store, store->follower_part, 0, kCounterBits, store->follower_count);
}

// Records a part's room holds behind its counter, at most `most`.
static uint32_t records_in_room(const adaptive_learning_store* store, uint32_t part,
                                uint32_t record_bits, uint64_t most) {
    const uint64_t bits = static_cast<uint64_t>(store->ram->parts[part].capacity) * 8;
    const uint64_t fit = bits < kCounterBits ? 0 : (bits - kCounterBits) / record_bits;
    return static_cast<uint32_t>(fit < most ? fit : most);
}

// The counters as the file holds them: another store on the same image may have taken
// records since this one last looked. False when a counter claims more records than its part's
// room holds (for followers, also more than a V-bit link can name): a damaged counter would
// have the next record written far beyond the part.
static bool read_counters(adaptive_learning_store* store) {
    store->next_free = read_field(store, store->key_part, 0, kCounterBits);
    if (store->next_free < VQ_LEARNING_BUCKETS) store->next_free = VQ_LEARNING_BUCKETS;
    store->follower_count = read_field(store, store->follower_part, 0, kCounterBits);
    const uint32_t keys =
        records_in_room(store, store->key_part, store->A, VQ_LEARNING_LAST_KEY + 1ull);
    const uint32_t followers =
        records_in_room(store, store->follower_part, store->F, (1ull << store->V) - 1);
    return store->next_free <= keys && store->follower_count <= followers;
}

int nerith_adaptive_learning_setup(adaptive_learning_store* store, vq_ram* ram, uint32_t key_part,
                                   uint32_t follower_part, uint32_t K, uint32_t V, uint32_t limit) {
    if (store == nullptr) return -1;
    std::memset(store, 0, sizeof(*store));
    if (ram == nullptr || K < 1 || K > 30 || V < 1 || V > 31) return -1;
    store->ram = ram;
    store->key_part = key_part;
    store->follower_part = follower_part;
    store->K = K;
    store->V = V;
    store->A = 2 * K + V + kLinkBits;
    store->F = K + V;
    store->limit = limit;
    if (vq_ram_reload(ram) != 0 || key_part >= ram->part_count ||
        follower_part >= ram->part_count || key_part == follower_part) {
        store->ram = nullptr;
        return -1;
    }
    // The bucket heads' size in bits stands as the key part's used byte count, as images
    // made so far record it.
    const uint32_t table_bits = store->A * VQ_LEARNING_BUCKETS + kCounterBits;
    if (ram->parts[key_part].used < table_bits) {
        if (vq_ram_try_enlarge_part_no_reload(ram, key_part,
                                              table_bits - ram->parts[key_part].used) != 1) {
            store->ram = nullptr;
            return -1;
        }
        ram->parts[key_part].used = table_bits;
        if (vq_ram_rewrite(ram) != 0) {
            store->ram = nullptr;
            return -1;
        }
    }
    // A damaged count is refused by each learn and search, not by the setup.
    read_counters(store);
    return 0;
}

// Walks a bucket's chain. `out_last` receives the chain's last record when no record matches.
// -1 when none matches, -2 when the chain loops, links outside the records taken or a record's
// first follower lies beyond the pool's count.
static int32_t walk_chain(adaptive_learning_store* store, uint32_t bucket, int32_t first,
                          int32_t second, uint32_t* out_last) {
    const uint32_t none = id_mask(store);
    // A damaged counter cannot stretch the walk: links are 16 bits wide.
    const uint32_t end =
        store->next_free > VQ_LEARNING_LAST_KEY + 1 ? VQ_LEARNING_LAST_KEY + 1 : store->next_free;
    const uint32_t taken = end - VQ_LEARNING_BUCKETS;
    uint32_t record = bucket;
    for (uint32_t steps = 0;; ++steps) {
        key_record key = read_key(store, record);
        if (key.follower > store->follower_count) return -2;
        bool second_matches =
            second < 0 ? key.second == none : key.second == static_cast<uint32_t>(second);
        if (key.first == static_cast<uint32_t>(first) && second_matches) {
            return static_cast<int32_t>(record);
        }
        if (key.next == 0) {
            *out_last = record;
            return -1;
        }
        if (key.next < VQ_LEARNING_BUCKETS || key.next >= end || steps >= taken) {
            return -2;
        }
        record = key.next;
    }
}

int32_t adaptive_learning_find_key(adaptive_learning_store* store, uint32_t bucket, int32_t first,
                                   int32_t second, int create) {
    if (store == nullptr || store->ram == nullptr || bucket >= VQ_LEARNING_BUCKETS || first < 0) {
        return -1;
    }
    const uint32_t none = id_mask(store);
    key_record fresh = {static_cast<uint32_t>(first),
                        second < 0 ? none : static_cast<uint32_t>(second), 0, 0};
    const uint32_t head = read_key_follower(store, bucket);
    if (head == 0) {
        if (!create) return -1;
        return write_key(store, bucket, fresh) ? static_cast<int32_t>(bucket) : -1;
    }
    uint32_t last = bucket;
    int32_t found = walk_chain(store, bucket, first, second, &last);
    if (found >= 0 || found == -2 || !create) return found >= 0 ? found : -1;

    uint32_t record = store->next_free;
    if (record > VQ_LEARNING_LAST_KEY) return -1;
    if (!write_key(store, record, fresh)) return -1;
    // The index is taken on file before the chain can reach it.
    store->next_free = record + 1;
    if (!write_field(store, store->key_part, 0, kCounterBits, store->next_free) ||
        !write_key_next(store, last, record)) {
        return -1;
    }
    return static_cast<int32_t>(record);
}

// A new follower record holding `id`, counted on file before anything links to it: its
// number, or 0 when the pool is full or cannot grow.
static uint32_t new_follower(adaptive_learning_store* store, uint32_t id) {
    uint64_t record = static_cast<uint64_t>(store->follower_count) + 1;
    if (record >= (1ull << store->V)) return 0;
    uint32_t number = static_cast<uint32_t>(record);
    if (!write_follower_id(store, number, id) || !write_follower_next(store, number, 0)) return 0;
    store->follower_count = number;
    if (!write_field(store, store->follower_part, 0, kCounterBits, store->follower_count)) return 0;
    return number;
}

// The follower record at `position` of the list starting at `head`, or 0.
static uint32_t follower_at(adaptive_learning_store* store, uint32_t head, uint32_t position) {
    uint32_t record = head;
    for (uint32_t p = 0; p < position && record != 0; ++p)
        record = read_follower(store, record).next;
    return record;
}

// Moves the record at position p (behind `previous`) towards the front of the key's list.
static bool move_forward(adaptive_learning_store* store, uint32_t key, uint32_t head,
                         uint32_t previous, uint32_t record, uint32_t next, uint32_t p) {
    if (p == 0) return true;
    // Unlinked first: a failure part-way loses this follower, never the list behind it.
    if (!write_follower_next(store, previous, next)) return false;
    if (p <= kFrontMoveLast) {
        return write_follower_next(store, record, head) && write_key_follower(store, key, record);
    }
    uint32_t before = follower_at(store, head, p / kMoveDivisor - 1);
    if (before == 0) return false;
    uint32_t after = read_follower(store, before).next;
    return write_follower_next(store, record, after) && write_follower_next(store, before, record);
}

int nerith_adaptive_learning_learn(adaptive_learning_store* store, int32_t first, int32_t second,
                                   int32_t word) {
    if (store == nullptr || store->ram == nullptr) return -1;
    vq_ram* ram = store->ram;
    if (vq_ram_reload(ram) != 0) return -1;
    if (vq_ram_try_enlarge_part_no_reload(ram, store->key_part, store->A) != 1 ||
        vq_ram_try_enlarge_part_no_reload(ram, store->follower_part, store->F) != 1) {
        return -1;
    }
    const uint32_t mask = id_mask(store);
    // An id wider than its field would spill into the neighbouring fields; all K bits set
    // stands for "no second word".
    if (first < 0 || word < 0 || static_cast<uint32_t>(first) > mask ||
        static_cast<uint32_t>(word) > mask ||
        (second >= 0 && static_cast<uint32_t>(second) >= mask)) {
        return -1;
    }
    if (!read_counters(store)) return -1;

    uint32_t bucket = adaptive_learning_bucket(static_cast<uint32_t>(first),
                                               static_cast<uint32_t>(second < 0 ? 0 : second));
    int32_t found = adaptive_learning_find_key(store, bucket, first, second, 1);
    if (found < 0) return -1;
    const uint32_t key = static_cast<uint32_t>(found);
    const uint32_t id = static_cast<uint32_t>(word);
    const uint32_t head = read_key_follower(store, key);

    if (head == 0) {
        uint32_t record = new_follower(store, id);
        if (record == 0 || !write_key_follower(store, key, record)) return -1;
        return write_counters(store) ? 0 : -1;
    }

    const uint32_t module_mark = store->no_mark != 0 ? 0 : 1u << (store->K - 1);
    uint32_t previous = 0;
    uint32_t record = head;
    for (uint32_t p = 0;; ++p) {
        // A list never holds more records than the pool; a longer walk is a loop.
        if (record == 0 || record > store->follower_count || p >= store->follower_count) {
            return -1;
        }
        follower_record follower = read_follower(store, record);
        bool marked_match = (follower.id & module_mark) != 0 && (id & module_mark) == 0 &&
                            (follower.id & ~module_mark) == id;
        if (follower.id == id || marked_match) {
            if (marked_match && !write_follower_id(store, record, id)) return -1;
            if (!move_forward(store, key, head, previous, record, follower.next, p)) return -1;
            break;
        }
        if (follower.next == 0) {
            if (static_cast<uint64_t>(p) + 1 < store->limit) {
                uint32_t added = new_follower(store, id);
                if (added == 0 || !write_follower_next(store, record, added)) return -1;
            } else if (!write_follower_id(store, record, id)) {
                return -1;
            }
            break;
        }
        previous = record;
        record = follower.next;
    }
    return write_counters(store) ? 0 : -1;
}

static void clear_search(adaptive_learning_store* store) {
    store->position = 0;
    store->one_word_position = 0;
    store->two_word = 0;
    store->steps = 0;
}

// The first follower of a context's list, 0 when the context has none.
static uint32_t list_start(adaptive_learning_store* store, int32_t first, int32_t second) {
    uint32_t bucket = adaptive_learning_bucket(static_cast<uint32_t>(first),
                                               static_cast<uint32_t>(second < 0 ? 0 : second));
    int32_t key = adaptive_learning_find_key(store, bucket, first, second, 0);
    return key < 0 ? 0 : read_key_follower(store, static_cast<uint32_t>(key));
}

// Past the two-word list the one-word list begins.
static void enter_one_word_list(adaptive_learning_store* store) {
    store->two_word = 0;
    store->position = store->one_word_position;
    store->one_word_position = 0;
    store->steps = 0;
}

int nerith_adaptive_learning_search(adaptive_learning_store* store, int32_t earlier,
                                    int32_t previous, int32_t max, int resume,
                                    adaptive_learning_callback callback, void* context) {
    if (store == nullptr || store->ram == nullptr || callback == nullptr) return 0;
    if (vq_ram_reload(store->ram) != 0) {
        clear_search(store);
        return 0;
    }
    const bool counted = read_counters(store);
    if (!resume) {
        clear_search(store);
        if (previous < 0) return 0;
    }
    if (!counted || static_cast<int32_t>(store->follower_count) < 0) {
        clear_search(store);
        return 0;
    }
    if (!resume) {
        if (earlier >= 0) {
            store->position = list_start(store, earlier, previous);
            store->two_word = 1;
        }
        uint32_t one_word = list_start(store, previous, -1);
        if (store->two_word) {
            store->one_word_position = one_word;
        } else {
            store->position = one_word;
        }
    }

    int accepted = 0;
    while (accepted < max) {
        if (store->position == 0) {
            if (!store->two_word) break;
            enter_one_word_list(store);
            continue;
        }
        // A record outside the pool or a list longer than the pool: the rest is damaged.
        if (store->position > store->follower_count || store->steps >= store->follower_count) {
            clear_search(store);
            break;
        }
        follower_record follower = read_follower(store, store->position);
        ++store->steps;
        store->position = follower.next;
        uint32_t flag = store->two_word ? static_cast<uint32_t>(VQ_LEARNING_TWO_WORD) : 0u;
        int answer = callback(context, follower.id | flag);
        if (answer == 1) ++accepted;
        if (answer == -2) break;
    }
    if (store->two_word && store->position == 0) enter_one_word_list(store);
    return accepted;
}
