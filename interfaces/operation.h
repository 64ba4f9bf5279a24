// The base of every operation the bridge hands to the core. Operations are told apart by their
// type tag, a pointer into the operation-name table, compared by address.
#pragma once

namespace keyvane {

class IOperation {
public:
    virtual IOperation* clone() const = 0;
    virtual const char* get_type() const = 0;
    virtual ~IOperation() = default;
};

}  // namespace keyvane
