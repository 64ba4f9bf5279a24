// What was committed for the last cloud request: the request text and the committed words.
#pragma once

#include "core/u16string.h"

class ICloudFeedback {
public:
    virtual const u16string& get_first() const = 0;
    virtual const u16string& get_second() const = 0;
    virtual ~ICloudFeedback() = default;
};

class CloudFeedback : public ICloudFeedback {
public:
    const u16string& get_first() const override { return first_; }
    const u16string& get_second() const override { return second_; }
    void set(const u16string& first, const u16string& second) {
        first_ = first;
        second_ = second;
    }

private:
    u16string first_;
    u16string second_;
};
