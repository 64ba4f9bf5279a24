// The natives of the host class com.quenlo.inkwarden5.engine.Marovia, exported under their JNI
// names (overloads with their argument suffixes) and registered from one table at load time.
#pragma once

#include <jni.h>

#define MAROVIA_SYMBOL(name) Java_com_quenlo_inkwarden5_engine_Marovia_##name
#define MAROVIA_NATIVE(ret, name) \
    extern "C" JNIEXPORT ret JNICALL MAROVIA_SYMBOL(name)
// The exported name of an overload: the Java name, "__" and the mangled argument types.
#define MAROVIA_OVERLOAD_SYMBOL(name, suffix) name##__##suffix

#define MAROVIA_ROW(ret, name, signature, params) MAROVIA_NATIVE(ret, name) params;
#define MAROVIA_OVERLOAD_ROW(ret, name, suffix, signature, params) \
    MAROVIA_NATIVE(ret, MAROVIA_OVERLOAD_SYMBOL(name, suffix)) params;
#include "bridge/natives/marovia_natives_table.inc"
#undef MAROVIA_ROW
#undef MAROVIA_OVERLOAD_ROW
