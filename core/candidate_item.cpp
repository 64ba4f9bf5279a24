#include "core/candidate_item.h"

#include "interfaces/system_config.h"
#include "core/candidate_list.h"
#include "core/environment.h"

int candidate_source_category(int source, uint8_t flag4) {
    if (source >= 8192 && source <= 12287) return 2;
    switch (source & 0xFF) {
        case 102:
        case 119:
            return 8;
        case 4:
        case 6:
        case 10:
        case 109:
        case 117:
            return flag4 != 0 ? 3 : 2;
        case 0:
        case 8:
        case 13:
        case 14:
        case 15:
        case 101:
        case 105:
        case 106:
        case 107:
        case 108:
        case 110:
        case 114:
        case 115:
            return 9;
        case 1:
        case 2:
        case 7:
            return 2;
        case 3:
            return 3;
        case 5:
        case 9:
            return 6;
        case 103:
        case 104:
        case 112:
        case 113:
            return 1;
        case 111:
            return 4;
        case 116:
            return 7;
        case 118:
            return 5;
        default:
            return (source & 0x1F00) == 0x1000 ? 2 : 9;
    }
}

CandidateItem::CandidateItem(CandidateList* list, const ICandidateItem& source)
    : text_(source.get_text()),
      input_(source.get_input()),
      annotation_(source.get_annotation()),
      aux_text1_(source.get_aux_text1()),
      aux_text2_(source.get_aux_text2()),
      prediction_(source.get_prediction()),
      aux_text3_(source.get_aux_text3()),
      aux_text4_(source.get_aux_text4()),
      input_length_(source.get_input_length()),
      flag1_(source.get_flag1()),
      flag2_(source.get_flag2()),
      flag3_(source.get_flag3()),
      flag4_(source.get_flag4()),
      priority_(source.get_priority()),
      aux_int1_(source.get_aux_int1()),
      source_(source.get_source()),
      aux_int2_(source.get_aux_int2()),
      aux_int3_(source.get_aux_int3()),
      extra_(source.get_extra()),
      owner_(list) {}

CandidateItem::CandidateItem(CandidateList* list, const u16string& text, int source)
    : text_(text),
      aux_text1_(text),
      aux_text2_(text),
      prediction_(text),
      input_length_(static_cast<int>(text.size())),
      source_(source),
      owner_(list) {}

CandidateItem::CandidateItem(CandidateList* list, const u16string& input, const u16string& text,
                             int source)
    : text_(text),
      input_(input),
      aux_text1_(input),
      aux_text2_(input),
      prediction_(text),
      input_length_(static_cast<int>(input.size())),
      source_(source),
      owner_(list) {}

CandidateItem::CandidateItem(CandidateList* list, const u16string& text, const u16string& aux_text3,
                             int extra, int source)
    : text_(text), aux_text3_(aux_text3), source_(source), extra_(extra), owner_(list) {}

int CandidateItem::get_source() const {
    if (owner_ != nullptr && owner_->get_source_override() != 0) {
        return owner_->get_source_override();
    }
    return source_;
}

int CandidateItem::get_source_category() const {
    return candidate_source_category(get_source(), flag4_);
}

int CandidateItem::get_state() const {
    if (owner_ == nullptr) return 0;
    Environment* environment = owner_->get_environment();
    const int focus = environment != nullptr ? environment->get_current_focus() : 0;
    int state = 0;
    int default_index = owner_->get_default_index();
    if (default_index >= 0 && owner_->index_of(this) == default_index) state = focus == 2 ? 3 : 1;
    if (owner_->is_on_current_page(this)) {
        bool numbered = focus == 1 || focus == 2;
        if (!numbered && environment != nullptr && environment->system_config != nullptr) {
            numbered = environment->system_config->dedicate_numkey_exist();
        }
        if (numbered) state += 4;
    }
    return state;
}
