// An external recogniser (the cloud handwriting adapter), found by the core by its engine type.
#pragma once

#include <string>

namespace keyvane {

class IExternalEngine {
public:
    struct EngineDataT {
        struct Resource {
            void* data;          // file name, open file object or memory block, by kind
            int kind;            // 1 file name, 2 open file object, 3 memory block
            int file_type;       // the type of the file in the language's list
            unsigned int size;
        };
        Resource resources[10];
        int count;
    };

    virtual int get_engine_type() = 0;
    virtual int initialize(EngineDataT* data) = 0;
    virtual int deinitialize() = 0;
    virtual bool is_ready() = 0;
    // count 16-bit values as (x, y) pairs; results are ten zero-filled buffers of 32 units each,
    // n receives the number written.
    virtual int recog_exec(short* points, unsigned int count, unsigned short** results,
                           unsigned int& n) = 0;
    virtual int confirm_recog_result(const std::basic_string<unsigned short>& text) = 0;
    virtual bool is_user_word(const std::basic_string<unsigned short>& word) const = 0;
    virtual int add_user_word(const std::basic_string<unsigned short>& word,
                              const std::basic_string<unsigned short>& text, int value) = 0;
    virtual int delete_user_word(const std::basic_string<unsigned short>& word) = 0;
    virtual int set_option(int id, void* value) = 0;
    virtual int get_option(int id, void* value) = 0;
    virtual int get_error_code() = 0;
    virtual ~IExternalEngine() = default;
};

}  // namespace keyvane
