// A cursor over dictionary results. Results travel as a pair (current, end); a walk reads the
// current word and advances until the cursor equals the end.
#pragma once

class ICandidateItem;

class IWordHolder {
public:
    virtual ~IWordHolder() = default;
    // Advances and answers this cursor.
    virtual IWordHolder* next() = 0;
    virtual ICandidateItem* get_word() = 0;
    virtual ICandidateItem* get_item() = 0;
    virtual bool equals(const IWordHolder* other) const = 0;
    bool differs(const IWordHolder* other) const { return !equals(other); }
};
