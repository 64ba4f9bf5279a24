// An external recogniser with scripted answers that writes down what the core hands it.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/u16string.h"
#include "interfaces/external_engine.h"

class FakeRecogniser : public keyvane::IExternalEngine {
public:
    static constexpr int kEngineType = 1003;

    // Scripted answers.
    int initialize_answer = 0;
    int recog_answer = 0;
    int error_code = 0;
    int character_set_answer = -1;  // option 5: -1 refuses, so the core converts itself
    std::vector<u16string> results;

    // What the core handed over.
    int initialize_calls = 0;
    int deinitialize_calls = 0;
    std::vector<keyvane::IExternalEngine::EngineDataT::Resource> resources;
    std::vector<std::string> resource_names;  // the names of kind-1 entries
    std::vector<short> points;                // the last recognition's values
    std::vector<u16string> confirmed;
    std::vector<std::pair<int, int>> options;  // (id, value) of every set_option

    int get_engine_type() override { return kEngineType; }
    int initialize(EngineDataT* data) override {
        ++initialize_calls;
        resources.assign(data->resources, data->resources + data->count);
        resource_names.clear();
        for (const auto& resource : resources) {
            if (resource.kind == 1) resource_names.emplace_back(static_cast<char*>(resource.data));
        }
        ready_ = initialize_answer == 0;
        return initialize_answer;
    }
    int deinitialize() override {
        ++deinitialize_calls;
        ready_ = false;
        return 0;
    }
    bool is_ready() override { return ready_; }
    int recog_exec(short* values, unsigned int count, unsigned short** buffers,
                   unsigned int& n) override {
        // As the cloud recogniser: nothing to read is a failure.
        if (values == nullptr || count == 0) return -1;
        points.assign(values, values + count);
        std::memset(values, 0, count * sizeof(short));
        n = 0;
        for (const u16string& result : results) {
            if (n == 10) break;
            std::memcpy(buffers[n], result.data(), std::min<size_t>(result.size(), 31) * 2);
            ++n;
        }
        return recog_answer;
    }
    int confirm_recog_result(const std::basic_string<unsigned short>& text) override {
        confirmed.push_back(text);
        return 0;
    }
    bool is_user_word(const std::basic_string<unsigned short>&) const override { return false; }
    int add_user_word(const std::basic_string<unsigned short>&,
                      const std::basic_string<unsigned short>&, int) override {
        return 0;
    }
    int delete_user_word(const std::basic_string<unsigned short>&) override { return 0; }
    int set_option(int id, void* value) override {
        const int v = value != nullptr ? *static_cast<int*>(value) : 0;
        options.emplace_back(id, v);
        return id == 5 ? character_set_answer : 0;
    }
    // The markers of the cloud recogniser: stroke end (-1, 0), writing end (-1, -1).
    int get_option(int id, void* value) override {
        auto* pair = static_cast<unsigned short*>(value);
        if (id == 2) {
            pair[0] = 0xFFFF;
            pair[1] = 0xFFFF;
            return 0;
        }
        if (id == 3) {
            pair[0] = 0xFFFF;
            pair[1] = 0;
            return 0;
        }
        return -1;
    }
    int get_error_code() override { return error_code; }

private:
    bool ready_ = false;
};
