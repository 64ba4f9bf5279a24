// Loads arbitrary bytes, or a script made from them, as a language (with its traits) and as a
// surface through the real script host and loader over a fake file cache, then runs every entry
// point from the engine into the interpreter over what was loaded. A hostile script must end in
// a logged error: never a crash, an exit, a hang or memory without bound.
#include <cstdint>
#include <memory>
#include <string>

#include "core/environment.h"
#include "core/file_cache.h"
#include "core/operations/operations.h"
#include "core/script_api/i_char_traits.h"
#include "core/script_api/i_language_loader.h"
#include "platform/log_capture.h"
#include "script/language_config.h"
#include "script/lua_script_host.h"
#include "script/script_surface.h"
#include "script_generator.h"
#include "support/core_fakes/memory_read_file.h"
#include "support/core_fakes/stub_storage.h"

namespace {

// Serves the script under the names of the language, its traits and the surface; the size it
// claims is chosen by the input (what the file holds, -1, INT_MAX, or more than it holds).
class FuzzStorage : public StubStorage {
public:
    FuzzStorage(std::string script, unsigned int claim)
        : script_(std::move(script)), claim_(claim) {}

    keyvane::IFileBase* open_file(const std::string& name, int) override {
        if (name != "fuzz_language" && name != "fuzz_traits" && name != "fuzz_surface") {
            return nullptr;
        }
        return new ClaimingReadFile(
            script_, claim_ == 0 ? static_cast<unsigned int>(script_.size()) : claim_);
    }
    void close_file(keyvane::IFileBase* file) override { delete file; }

private:
    std::string script_;
    unsigned int claim_;
};

void exercise_traits(ICharTraits* traits) {
    if (traits == nullptr) return;
    for (uint16_t c : {uint16_t('a'), uint16_t('i'), uint16_t(0xE9), uint16_t('@')}) {
        traits->is_input_character(c);
        traits->is_legal_character(c);
        traits->is_userword_character(c);
        traits->is_word_begin_character(c);
        traits->to_upper_case(c);
        traits->to_lower_case(c);
        traits->get_output_char(c);
        traits->get_trans_letter(c);
        traits->get_accent_letters(c);
    }
}

void exercise_surface(LuaScriptHost* host, ScriptSurface* surface, ICharTraits* traits) {
    surface->load_softkey_titles(traits, true);
    surface->load_const_candidates();
    surface->get_statistic_alias();
    host->fire_load(surface);
    int keys = surface->get_key_count();
    for (int id = 0; id < keys && id < 8; ++id) {
        ISoftKeyScript* key = surface->get_key(id);
        if (key == nullptr) continue;
        for (int action : {0, 3, 13}) host->fire_softkey(SoftKeyOperation(key, action, 0));
    }
    host->fire_hardkey(HardKeyOperation(66, 0, 0));
    host->fire_hardkey(HardKeyOperation(5, 1, 0));
    for (int direction = 0; direction < 7; ++direction)
        host->fire_gesture(SurfaceOperation(direction));
    host->call_function("after_cand_op");
    host->call_function("on_load");
    std::unique_ptr<ISurface> over(host->load_surface("fuzz_surface"));  // over the current one
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const unsigned int kClaims[] = {0, 0xFFFFFFFFu, 0x7FFFFFFFu, 1u << 20};
    unsigned int claim = kClaims[(data[0] >> 1) % 4];
    std::string script = (data[0] & 1) != 0
                             ? std::string(reinterpret_cast<const char*>(data + 1), size - 1)
                             : generate_script(data + 1, size - 1);
    platform::LogCapture log;  // the failures are the expected outcome; keep them off stderr
    FuzzStorage storage(script, claim);
    FileCache cache;
    cache.set_storage(&storage);
    int pipeline_stand_in = 0;  // the bindings that would reach the pipeline are not called
    Environment environment;
    {
        LuaScriptHost host(&environment);
        host.init(reinterpret_cast<EventPipeline*>(&pipeline_stand_in), &cache);
        // Destroyed before the host closes the interpreter.
        LanguageConfig language("fuzz_language");
        std::unique_ptr<ScriptSurface> surface;
        if (host.get_language_loader() != nullptr) {
            host.get_language_loader()->load_language(&cache, &language);
            exercise_traits(language.get_traits());
            language.get_statistic_alias();
            host.fire_load(&language);
            surface.reset(static_cast<ScriptSurface*>(host.load_surface("fuzz_surface")));
        }
        if (surface != nullptr) {
            environment.current_surface = surface.get();
            exercise_surface(&host, surface.get(), language.get_traits());
            environment.current_surface = nullptr;
        }
    }
    cache.close_all();
    return 0;
}
