#include "support/gesture/pinyin_gesture_image.h"

#include <string>

#include "dictionary/chinese/ncd_reading.h"
#include "gesture/curve_pinyin.h"
#include "support/dictionary/image_fixture.h"

namespace kvtest {

namespace {

constexpr int kReadingRoom = 128;

std::string ascii(const vqunicode_t* s) {
    std::string out;
    for (; *s != 0; ++s) out.push_back(static_cast<char>(*s));
    return out;
}

}  // namespace

PinyinGestureImage::PinyinGestureImage(std::vector<uint8_t> image)
    : opened_(std::make_unique<OpenedChineseImage>(std::move(image), 1, "5.008")),
      config_(qwerty_config_image()),
      loaded_(config_) {
    handle_.dictionary_type = VQ_DICTIONARY_TYPE_PINYIN;
    owner_.handle = &handle_;
    if (opened_->load_result() != 0) return;
    owner_.pinyin_context = opened_->context();
    owner_.pinyin_store = opened_->store();
}

PinyinGestureImage::~PinyinGestureImage() {
    nerith_curve_deinit(owner_.context);
}

std::vector<PinyinIndexEntry> PinyinGestureImage::reading_entries(const std::set<uint32_t>& nodes) {
    std::vector<PinyinIndexEntry> entries;
    if (owner_.pinyin_store == nullptr) return entries;
    for (uint32_t node : nodes) {
        vqunicode_t reading[kReadingRoom];
        if (ncd_getpy_by_pos(opened_->context(), opened_->store(), node, reading, kReadingRoom,
                             1) <= 0)
            continue;
        entries.push_back({node, ascii(reading)});
        vqunicode_t list[CURVE_JIANPIN_ROOM];
        const int n =
            generate_jianpin(reading, curve_syllable_count(reading), list, CURVE_JIANPIN_ROOM);
        const vqunicode_t* a = list;
        for (int i = 0; i < n; ++i) {
            entries.push_back({node, ascii(a), true});
            while (*a != 0) ++a;
            ++a;
        }
    }
    return entries;
}

bool PinyinGestureImage::index(const std::vector<PinyinIndexEntry>& entries) {
    if (owner_.pinyin_store == nullptr || owner_.context != nullptr) return false;
    index_ = pinyin_index_bytes(loaded_.layout(), entries);
    config_file_ = memory_record(config_.data(), static_cast<uint32_t>(config_.size()),
                                 VQ_MEMORY_HOST, VQ_GestureConfigFile);
    index_file_ = memory_record(index_.data(), static_cast<uint32_t>(index_.size()), VQ_MEMORY_HOST,
                                VQ_GestureIndexFile);
    dictionary_file* files[2] = {&config_file_, &index_file_};
    owner_.context = nerith_curve_init(&owner_, files, 2);
    return owner_.context != nullptr;
}

}  // namespace kvtest
