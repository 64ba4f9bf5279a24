// One candidate word as the lists, the host and the scripts see it.
#pragma once

#include <cstdint>

#include "core/u16string.h"

class CandidateList;

// Implemented by the lists' own items and by the dictionary adapter's words.
class ICandidateItem {
public:
    virtual const u16string& get_text() const = 0;
    virtual const u16string& get_input() const = 0;
    virtual const u16string& get_annotation() const = 0;
    virtual const u16string& get_prediction() const = 0;
    virtual uint8_t get_flag1() const = 0;
    virtual uint8_t get_flag2() const = 0;
    virtual uint8_t get_flag3() const = 0;
    virtual int get_priority() const = 0;
    virtual int get_source_category() const = 0;
    virtual int get_state() const = 0;
    virtual int get_extra() const = 0;
    virtual ~ICandidateItem() = default;
    virtual const u16string& get_aux_text1() const = 0;
    virtual const u16string& get_aux_text2() const = 0;
    virtual const u16string& get_aux_text3() const = 0;
    virtual const u16string& get_aux_text4() const = 0;
    virtual int get_input_length() const = 0;
    virtual uint8_t get_flag4() const = 0;
    virtual int get_aux_int1() const = 0;
    virtual int get_source() const = 0;
    // The identifier of the dictionary that produced the word: pointer-sized, as it may be the
    // address of the dictionary handle.
    virtual intptr_t get_aux_int2() const = 0;
    virtual int get_aux_int3() const = 0;
};

// Source codes the core gives its own candidates.
enum CandidateSource {
    kSourceTypedText = 103,
    kSourceAddedCandidate = 106,
    kSourceKeyAlternative = 107,
    kSourceContextPrediction = 108,
    kSourceOfferedUserword = 109,
    kSourceDialect = 110,
    kSourceShortcut = 111,
    kSourceSurfaceConstant = 116,
    kSourceLearned = 117,
    kSourceCloud = 118,
};

// The category the host shows for a source code and flag 4.
int candidate_source_category(int source, uint8_t flag4);

class CandidateItem : public ICandidateItem {
public:
    // Copy of any item's fields, owned by list.
    CandidateItem(CandidateList* list, const ICandidateItem& source);
    CandidateItem(CandidateList* list, const u16string& text, int source);
    CandidateItem(CandidateList* list, const u16string& input, const u16string& text, int source);
    // The annotated form; input length stays 0.
    CandidateItem(CandidateList* list, const u16string& text, const u16string& aux_text3, int extra,
                  int source);

    const u16string& get_text() const override { return text_; }
    const u16string& get_input() const override { return input_; }
    const u16string& get_annotation() const override { return annotation_; }
    const u16string& get_prediction() const override { return prediction_; }
    uint8_t get_flag1() const override { return flag1_; }
    uint8_t get_flag2() const override { return flag2_; }
    uint8_t get_flag3() const override { return flag3_; }
    int get_priority() const override { return priority_; }
    int get_source_category() const override;
    int get_state() const override;
    int get_extra() const override { return extra_; }
    const u16string& get_aux_text1() const override { return aux_text1_; }
    const u16string& get_aux_text2() const override { return aux_text2_; }
    const u16string& get_aux_text3() const override { return aux_text3_; }
    const u16string& get_aux_text4() const override { return aux_text4_; }
    int get_input_length() const override { return input_length_; }
    uint8_t get_flag4() const override { return flag4_; }
    int get_aux_int1() const override { return aux_int1_; }
    // The owner list's source override when that is not 0.
    int get_source() const override;
    intptr_t get_aux_int2() const override { return aux_int2_; }
    int get_aux_int3() const override { return aux_int3_; }

    CandidateList* get_owner() const { return owner_; }

    u16string& mutable_text() { return text_; }
    void set_text(const u16string& text) { text_ = text; }
    void set_input(const u16string& input) { input_ = input; }
    void set_annotation(const u16string& annotation) { annotation_ = annotation; }
    void set_prediction(const u16string& prediction) { prediction_ = prediction; }
    void set_aux_text1(const u16string& text) { aux_text1_ = text; }
    void set_aux_text2(const u16string& text) { aux_text2_ = text; }
    void set_aux_text3(const u16string& text) { aux_text3_ = text; }
    void set_aux_text4(const u16string& text) { aux_text4_ = text; }
    void set_input_length(int length) { input_length_ = length; }
    void set_flag1(uint8_t flag) { flag1_ = flag; }
    void set_flag2(uint8_t flag) { flag2_ = flag; }
    void set_flag3(uint8_t flag) { flag3_ = flag; }
    void set_flag4(uint8_t flag) { flag4_ = flag; }
    void set_priority(int priority) { priority_ = priority; }
    void set_aux_int1(int value) { aux_int1_ = value; }
    void set_source(int source) { source_ = source; }
    void set_aux_int2(intptr_t value) { aux_int2_ = value; }
    void set_aux_int3(int value) { aux_int3_ = value; }
    void set_extra(int extra) { extra_ = extra; }

private:
    u16string text_;
    u16string input_;
    u16string annotation_;
    u16string aux_text1_;
    u16string aux_text2_;
    u16string prediction_;
    u16string aux_text3_;
    u16string aux_text4_;
    int input_length_ = 0;
    uint8_t flag1_ = 0;
    uint8_t flag2_ = 0;
    uint8_t flag3_ = 0;
    uint8_t flag4_ = 0;
    int priority_ = 0;
    int aux_int1_ = 0;
    int source_ = 0;
    intptr_t aux_int2_ = 0;
    int aux_int3_ = 0;
    int extra_ = 0;
    CandidateList* owner_;
};

// Asked before an item enters a list: non-zero accepts it, 0 refuses it (the list then deletes
// it). A filter may rewrite the text.
class ICandidateFilter {
public:
    virtual int filter(u16string& text, const u16string& prediction, const u16string& aux_text4,
                       int source, uint8_t flag1, uint8_t flag2, uint8_t flag4,
                       const u16string& aux_text1, int aux_int1, int priority,
                       intptr_t aux_int2) = 0;
    virtual ~ICandidateFilter() = default;
};
