#include "support/gesture/gesture_dictionary.h"

#include <algorithm>

#include "dictionary/trie/bitset.h"
#include "gesture/curve_match.h"
#include "support/dictionary/image_fixture.h"
#include "support/gesture/curve_config_builder.h"

namespace kvtest {

namespace {

std::string ascii_of(const vqunicode_t* units) {
    std::string out;
    for (int i = 0; units[i] != 0; ++i) out.push_back(static_cast<char>(units[i]));
    return out;
}

}  // namespace

GestureDictionary::GestureDictionary(const std::vector<WordEntry>& words,
                                     const GestureDictionaryOptions& options) {
    image_ = build_image(words);
    open_ =
        std::make_unique<OpenImage>(image_.image, std::vector<std::vector<uint8_t>>{image_.values});
    // The layout is needed for the index, so it is read from a first configuration image.
    const std::vector<uint8_t> plain = qwerty_config_image();
    LoadedCurveConfig loaded(plain);
    const WesternIndexSpec plan = western_index_spec(loaded.layout(), image_.words_by_dn);
    std::vector<CurveBufferWord> buffered;
    for (uint32_t dn = 0; dn < image_.words_by_dn.size(); ++dn) {
        const std::string& w = image_.words_by_dn[dn];
        const bool predict = std::find(options.predictions.begin(), options.predictions.end(), w) !=
                             options.predictions.end();
        const bool buffer = predict || std::find(options.buffered.begin(), options.buffered.end(),
                                                 w) != options.buffered.end();
        if (buffer) buffered.push_back({dn, w, predict});
    }
    config_ = curve_config_image(
        {qwerty_layout()}, curve_parameter_lines(),
        buffered.empty() ? std::vector<uint8_t>{} : western_word_buffer(plan, buffered));
    index_ = western_index_bytes(plan);
    config_file_ = memory_record(config_.data(), static_cast<uint32_t>(config_.size()),
                                 VQ_MEMORY_HOST, VQ_GestureConfigFile);
    index_file_ = memory_record(index_.data(), static_cast<uint32_t>(index_.size()), VQ_MEMORY_HOST,
                                VQ_GestureIndexFile);
    if (!options.user_words.empty()) {
        user_ = std::make_unique<UserDictionary>(empty_user_image(4096));
        for (const auto& [word, priority] : options.user_words) user_->add(word, priority, 0);
    }
    handle_.dictionary_type = VQ_DICTIONARY_TYPE_WESTERN;
    marks_ = bitset_new(static_cast<uint32_t>(image_.words_by_dn.size() + 1));
    owner_.handle = &handle_;
    owner_.image = open_->get();
    owner_.dn_marks = marks_;
    owner_.user_dict = user_ ? user_->store() : nullptr;
    dictionary_file* files[2] = {&config_file_, &index_file_};
    owner_.context = nerith_curve_init(&owner_, files, options.with_index ? 2 : 1);
}

GestureDictionary::~GestureDictionary() {
    nerith_curve_deinit(owner_.context);
    bitset_free(marks_);
}

const curve_layout* GestureDictionary::layout() const {
    return owner_.context == nullptr ? nullptr : owner_.context->current_layout;
}

std::vector<std::string> GestureDictionary::read_page(uint16_t count) {
    std::vector<std::string> out;
    for (uint16_t i = 0; i < count; ++i) out.push_back(ascii_of(items_[i].item.word));
    items_.resize(count);
    return out;
}

std::vector<std::string> GestureDictionary::search(const std::vector<curve_trace_point>& trace,
                                                   uint16_t size, uint32_t need_predict,
                                                   uint32_t options) {
    curve_input input{};
    input.points = trace.data();
    input.point_count = static_cast<uint32_t>(trace.size());
    input.options = options;
    input.request_size = size;
    input.need_predict = need_predict;
    items_.assign(std::max<uint16_t>(size, 1), result_item{});
    result_page page{};
    page.items = items_.data();
    if (nerith_curve_search(&owner_, &input, &page) != 0) return {};
    return read_page(page.count);
}

std::vector<std::string> GestureDictionary::next_page(uint32_t size) {
    items_.assign(std::max<uint32_t>(size, 1), result_item{});
    result_page page{};
    page.items = items_.data();
    if (nerith_curve_retrieve_next_page(&owner_, size, &page) != 1) return {};
    return read_page(page.count);
}

std::vector<std::string> GestureDictionary::suggestions(const std::string& word, uint32_t size) {
    items_.assign(std::max<uint32_t>(size, 1), result_item{});
    result_page page{};
    page.items = items_.data();
    const std::vector<vqunicode_t> units = curve_units(word);
    word_history history{};
    if (nerith_curve_get_suggestions(&owner_, &history, units.data(), size, &page) != 0) return {};
    return read_page(page.count);
}

}  // namespace kvtest
