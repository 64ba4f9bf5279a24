// The Java side of a bridge test: host objects of the test classes, an Engine over a scripted
// core reachable from the natives, and calls of the Marovia natives through the JVM.
#pragma once

#include <jni.h>

#include <memory>

#include "bridge/engine.h"
#include "fake_core.h"

struct BridgeHost {
    jobject marovia;
    jobject settings;
    jobject storage;
    jobject config;
    jobject os;
    FakeDriver* driver;  // owned by the engine; null over the real core
    std::unique_ptr<Engine> engine;

    // Over the real core, which the test initialises (Engine::init_engine) once the host
    // objects hold what it should find.
    struct RealCore {};

    // Registers the natives and makes the new Engine the one the natives reach.
    BridgeHost();
    explicit BridgeHost(RealCore);
    ~BridgeHost();

private:
    void make_host_objects();
};

// The type names of the queued operations, in order.
std::vector<std::string> queued_types(const Engine& engine);
