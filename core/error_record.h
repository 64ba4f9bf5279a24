// The last failure of the current operation, read by the host: a code, a second code of the
// failing component, a message and the language concerned.
#pragma once

#include <string>

enum ErrorCode {
    kErrorNone = 0,
    kErrorLanguageFatal = 1,
    kErrorLoad = 2,
    kErrorLanguageWarn = 3,
    kErrorSurfaceWarn = 4,
    kErrorAddUserword = 5,
    kErrorImported = 6,
    kErrorScript = 7,
    kErrorRecognise = 8,
    kErrorRecogniserInit = 9,
    kErrorCurveEmpty = 10,
    kErrorNoDictionary = 11,
    kErrorImageCheck = 12,
    // Writable dictionary images that could not be written back; the message names them.
    kErrorSave = 13,
};

// The messages recorded with the codes above. Codes 6 and 12 carry file names instead.
namespace error_text {
inline constexpr const char* kLanguageFatal = "Fatal: language install failed";
inline constexpr const char* kLanguageError = "Error: language install failed";
inline constexpr const char* kSurfaceLoadError = "Error: surface load failed";
inline constexpr const char* kLoadSurfaceError = "Error: load surface failed";
inline constexpr const char* kMainDictionaryError =
    "Error: initialize the dictionary of main language";
inline constexpr const char* kMixDictionaryError = "Error: attach the dictionary of mix language";
inline constexpr const char* kLanguageWarn = "Warn: language install failed";
inline constexpr const char* kMainDictionaryWarn =
    "Warn: unable to initialize the dictionary of main language, but external engine works";
inline constexpr const char* kSurfaceWarn = "Warn: surface load failed";
inline constexpr const char* kAddUserwordWarn = "Warn: add userword operation failed";
inline constexpr const char* kLuaCallWarn = "Warn: lua call failed";
inline constexpr const char* kHardkeyWarn = "Warn: can't find hardkey";
inline constexpr const char* kRecogniseWarn = "Warn: handwrite engine fails to recog";
inline constexpr const char* kRecogniserInitWarn = "Warn: handwrite engine initialized failed";
inline constexpr const char* kCurveEmptyWarn = "Warn: curve result empty";
inline constexpr const char* kNoDictionaryWarn = "Warn: language without dictionary";
// The language id of the user-dictionary failures (codes 5, 6 and 12).
inline constexpr const char* kBackgroundLanguages = "background language list";
}  // namespace error_text

struct ErrorRecord {
    int code = 0;
    int internal_code = 0;
    std::string message;
    std::string language_id;

    void clear() {
        code = 0;
        internal_code = 0;
        message.clear();
        language_id.clear();
    }
};
