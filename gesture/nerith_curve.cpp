/*
 * Builds the gesture context from a dictionary's configuration and index files, runs searches
 * against it and frees it again. A module opens an owner, which holds one context; searches,
 * further pages and newly added words then go through that owner until it is closed. A search
 * leaves its outcome in the context, and the page calls read it from there, so a new search
 * replaces what later pages return. Suggestions for a typed word take the same path, with a trace
 * generated from the word in place of a finger's.
 */
#include "gesture/nerith_curve.h"

#include <cstdio>
#include <cstring>

#include "dictionary/image_store.h"
#include "dictionary/nerith_memory.h"
#include "dictionary/trie/bitset.h"
#include "dictionary/wchar_utils.h"
#include "gesture/critical_points.h"
#include "gesture/curve_config.h"
#include "gesture/curve_main_dict.h"
#include "gesture/curve_match.h"
#include "gesture/curve_result.h"
#include "gesture/curve_score.h"
#include "gesture/curve_trace.h"
#include "gesture/curve_user_dict.h"

namespace {

constexpr float kSuggestionStep = 20.0f;
// Spare points on top of trace length divided by step, so that short words and rounding still
// leave room in the buffer.
constexpr uint32_t kSuggestionSlack = 10;
constexpr uint32_t kMaxGestureFiles = 4;  // a configuration and a word index, kept apart

// The comparison relies on the numbering of the dictionary types: a type numbered above pinyin is
// refused.
bool known_type(const curve_owner* owner) {
    return owner != nullptr && owner->handle != nullptr &&
           owner->handle->dictionary_type <= VQ_DICTIONARY_TYPE_PINYIN;
}

// Frees the bytes only when they are a private copy; those of a memory file belong to the file.
// The fields are reset, so calling it again does nothing.
void drop_configuration(curve_context* context) {
    if (context->configuration_owned) nerith_free(context->configuration);
    context->configuration = nullptr;
    context->configuration_owned = 0;
    context->configuration_size = 0;
}

// The configuration bytes of a role-7 file: a stream file is copied, a memory file used in place.
bool take_configuration(curve_context* context, dictionary_file* file) {
    // A second configuration file replaces the first, whose copy would otherwise leak.
    drop_configuration(context);
    if (file->storage_kind == VQ_STORAGE_STREAM) {
        // One byte more than the file, zeroed below, so a zero always follows the copied contents.
        uint8_t* bytes = static_cast<uint8_t*>(nerith_malloc(static_cast<size_t>(file->size) + 1));
        if (bytes == nullptr) return false;
        memset(bytes, 0, static_cast<size_t>(file->size) + 1);
        // A short read counts as a failure, so a partly filled configuration is never kept.
        if (store_file_seek(file, 0, SEEK_SET) != 0 ||
            store_file_read(bytes, file->size, file) != static_cast<int>(file->size)) {
            nerith_free(bytes);
            return false;
        }
        context->configuration = bytes;
        context->configuration_owned = 1;
    } else {
        // Nothing is copied here, so the file's bytes must stay valid for as long as the context
        // uses them.
        context->configuration = file->data.bytes;
        context->configuration_owned = 0;
    }
    context->configuration_size = file->size;
    return context->configuration != nullptr;
}

}  // namespace

curve_context* nerith_curve_init(curve_owner* owner, dictionary_file** files, uint32_t count) {
    if (!known_type(owner) || (files == nullptr && count > 0)) return nullptr;
    const uint32_t type = owner->handle->dictionary_type;
    curve_context* context = static_cast<curve_context*>(nerith_malloc(sizeof(curve_context)));
    if (context == nullptr) return nullptr;
    // Every pointer starts null, because a failure at any later step hands the half-built context
    // to nerith_curve_deinit.
    memset(context, 0, sizeof(*context));
    bool ok = true;
    bool configured = false;
    for (uint32_t i = 0; ok && i < count; ++i) {
        dictionary_file* file = files[i];
        if (file == nullptr) continue;
        if (file->role == VQ_GestureConfigFile) {
            ok = take_configuration(context, file);
            configured = ok;
        } else {
            // Any role other than configuration is taken as a word index here; curve_owner_open
            // has already filtered the roles. The last index wins, and a null source does not fail
            // the context.
            if (context->main_source != nullptr) curve_deinit_main_dict(context->main_source);
            context->main_source = curve_init_main_dict(type, file);
        }
    }
    // Without layouts and parameters no search could run: such a context is not made.
    curve_config config{};
    ok = ok && configured &&
         curve_read_config(context->configuration, context->configuration_size, &config) == 0;
    if (ok) {
        context->layouts = config.layouts;
        context->parameters = config.parameters;
        // Position 0 means the configuration carries no word buffer to load into the main source.
        uint32_t position = config.word_buffer_position;
        if (position != 0 && context->main_source != nullptr)
            curve_init_word_buffer(context->main_source, context->configuration,
                                   context->configuration_size, &position);
        context->results = curve_init_result(CURVE_RESULT_CAPACITY);
        // The layout type comes from the main source, so this must follow the loop over the files.
        // The result is borrowed from the layout set.
        context->current_layout = curve_get_layout(
            context->layouts, static_cast<int32_t>(curve_get_layout_type(context->main_source)));
        ok = context->results != nullptr && context->current_layout != nullptr;
    }
    if (ok) {
        // Both of these are built for the chosen layout, so they can't be made before it is known.
        context->critical_points = criticalPointTable_init(context->current_layout);
        context->user_source = curve_init_user_dict(owner, context->current_layout);
        ok = context->critical_points != nullptr && context->user_source != nullptr;
    }
    if (ok && type == VQ_DICTIONARY_TYPE_WESTERN) {
        context->user_word_marks = bitset_new(CURVE_USER_MARKS);
        ok = context->user_word_marks != nullptr;
    }
    if (!ok) {
        nerith_curve_deinit(context);
        return nullptr;
    }
    return context;
}

int nerith_curve_deinit(curve_context* context) {
    if (context == nullptr) return 0;
    // The main source was given the configuration bytes for its word buffer, so it goes before
    // they are dropped.
    if (context->main_source != nullptr) curve_deinit_main_dict(context->main_source);
    curve_deinit_user_dict(context->user_source);
    curve_deinit_layout(context->layouts);
    // Already released with the layout set it belongs to, so it is only cleared.
    context->current_layout = nullptr;
    curve_deinit_parameter(context->parameters);
    drop_configuration(context);
    curve_deinit_result(context->results);
    criticalPointTable_deinit(context->critical_points);
    bitset_free(context->user_word_marks);
    nerith_free(context);
    return 0;
}

int nerith_curve_search(curve_owner* owner, const curve_input* input, result_page* page) {
    if (!known_type(owner)) {
        curve_trace("this language don't support curve right now!\n");
        return -1;
    }
    if (owner->context == nullptr || input == nullptr || page == nullptr) return -1;
    // Runs before the search, so the module drops its old candidates and page state first.
    if (owner->begin_search != nullptr) owner->begin_search(owner->module);
    curve_search_result(owner, input);
    curve_get_page(owner, input->request_size, page);
    return 0;
}

int nerith_curve_retrieve_next_page(curve_owner* owner, uint32_t size, result_page* page) {
    if (!known_type(owner) || page == nullptr) return -1;
    return curve_get_page(owner, size, page);
}

int nerith_curve_get_suggestions(curve_owner* owner, const word_history* history,
                                 const vqunicode_t* word, uint32_t size, result_page* page) {
    if (!known_type(owner) || owner->handle->dictionary_type != VQ_DICTIONARY_TYPE_WESTERN ||
        owner->context == nullptr || word == nullptr || page == nullptr)
        return -1;
    if (wchar_len(word) > CURVE_MAX_WORD_UNITS) return -1;
    const curve_layout* layout = owner->context->current_layout;
    curve_point ideal[CURVE_IDEAL_POINTS];
    const int m = curve_generate_points(layout, word, ideal, CURVE_IDEAL_POINTS);
    // A trace length of 500 gives 500 / 20 + 10 = 35 points; the cap below keeps long words within
    // the largest trace allowed.
    uint32_t room =
        curve_get_tl(layout, word) / static_cast<uint32_t>(kSuggestionStep) + kSuggestionSlack;
    if (room > CURVE_MAX_TRACE_POINTS) room = CURVE_MAX_TRACE_POINTS;
    curve_point* resampled = static_cast<curve_point*>(nerith_malloc(sizeof(curve_point) * room));
    curve_trace_point* points =
        static_cast<curve_trace_point*>(nerith_malloc(sizeof(curve_trace_point) * room));
    int result = -1;
    if (resampled != nullptr && points != nullptr) {
        const int k =
            curve_insert_points(ideal, m, resampled, static_cast<int>(room), kSuggestionStep);
        for (int i = 0; i < k; ++i) points[i] = curve_trace_point{resampled[i].x, resampled[i].y};
        curve_input input;
        memset(&input, 0, sizeof(input));
        input.points = points;
        input.point_count = static_cast<uint32_t>(k);
        if (history != nullptr) input.history = *history;
        // Clamped because the field has 16 bits: a size of 70000 would otherwise wrap to 4464.
        input.request_size = static_cast<uint16_t>(size > 0xFFFF ? 0xFFFF : size);
        // This is a full search, so it also runs the begin_search hook and replaces the results
        // that next pages draw on.
        result = nerith_curve_search(owner, &input, page);
    }
    nerith_free(resampled);
    nerith_free(points);
    return result;
}

int curve_owner_open(const curve_owner& lent, dictionary_file** files, uint32_t count,
                     curve_owner** out) {
    *out = nullptr;
    dictionary_file* gesture_files[kMaxGestureFiles];
    uint32_t n = 0;
    for (uint32_t i = 0; files != nullptr && i < count && n < kMaxGestureFiles; ++i) {
        if (files[i] != nullptr &&
            (files[i]->role == VQ_GestureConfigFile || files[i]->role == VQ_GestureIndexFile))
            gesture_files[n++] = files[i];
    }
    // A dictionary without gesture files is no error: *out stays null, and the other curve_owner
    // calls accept that.
    if (n == 0) return 0;
    auto* owner = static_cast<curve_owner*>(nerith_malloc(sizeof(curve_owner)));
    if (owner == nullptr) return -1;
    *owner = lent;
    // The heap copy is passed rather than `lent`, which may be a caller's local; it must be filled
    // first, since the dictionary type is read through its handle.
    owner->context = nerith_curve_init(owner, gesture_files, n);
    if (owner->context == nullptr) {
        nerith_free(owner);
        return -1;
    }
    *out = owner;
    return 0;
}

// Takes the address of the module's pointer so that it can be nulled, which makes a second close
// do nothing.
void curve_owner_close(curve_owner** owner) {
    if (*owner == nullptr) return;
    nerith_curve_deinit((*owner)->context);
    nerith_free(*owner);
    *owner = nullptr;
}

int curve_owner_next_page(curve_owner* owner, uint32_t size, result_page* page) {
    if (owner == nullptr) {
        if (page != nullptr) page->count = 0;
        return 0;
    }
    // Folds the page call's positive success value into 0, the module's convention.
    return nerith_curve_retrieve_next_page(owner, size, page) < 0 ? -1 : 0;
}

void curve_owner_add_user_word(curve_owner* owner, const vqunicode_t* word, uint32_t id) {
    if (owner == nullptr || owner->context == nullptr) return;
    // The indexing result is dropped, so a word that could not be indexed is not reported to the
    // module.
    curve_add_user_word(owner->context->user_source, owner->context->current_layout, word, id);
}
