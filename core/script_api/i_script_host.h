// The script host as the core sees it: start, surfaces, and the handlers of the current surface.
#pragma once

#include <string>

class EventPipeline;
class FileCache;
class ILanguageLoader;
class ILanguageConfig;
class ISurface;
class ScriptSurface;
class SoftKeyOperation;
class HardKeyOperation;
class SurfaceOperation;

class IScriptHost {
public:
    // Null before init.
    virtual ILanguageLoader* get_language_loader() = 0;
    // 1 started; 0 when cache is null or the host has already started.
    virtual int init(EventPipeline* engine, FileCache* cache) = 0;
    // A new surface owned by the caller, or null.
    virtual ISurface* load_surface(const std::string& name) = 0;
    // These three run handlers of the current surface; call them only while there is one.
    virtual void fire_softkey(const SoftKeyOperation& operation) = 0;
    virtual void fire_hardkey(const HardKeyOperation& operation) = 0;
    virtual void fire_gesture(const SurfaceOperation& operation) = 0;
    // Runs the surface table's on_load, if any.
    virtual void fire_load(ScriptSurface* surface) = 0;
    // Runs the language table's on_load, if any (after a change of language).
    virtual void fire_load(ILanguageConfig* language) = 0;
    // Runs the current surface table's function of that name, if any.
    virtual void call_function(const char* name) = 0;
    virtual ~IScriptHost() = default;
};
