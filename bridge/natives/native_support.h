// State shared by the natives and the string conversions they all use.
#pragma once

#include <jni.h>

#include <string>

#include "core/u16string.h"

class Engine;
class IDriver;

// The one Engine; null before initialImeCore and after unInitialImeCore.
extern Engine* imeCoreHandle;

extern jclass s_jString;
extern jmethodID s_jKeyInfo_update;
extern jmethodID s_jCandidateItem_setData;
extern jmethodID s_jFilterItem_setData;
extern jmethodID s_jExplicitInfo_reset;
extern jmethodID s_jExplicitInfo_setData;
extern jmethodID jmethodSize;
extern jmethodID jmethodGetWidth;
extern jmethodID jmethodGetHeight;
extern jmethodID jmethodGetX;
extern jmethodID jmethodGetY;
extern jmethodID jmethodGetAction;
extern jmethodID s_jCloudFeedback_setData;
extern jmethodID s_jCloudParameters_setData;
extern jmethodID jmethodGetCandidate;
extern jmethodID jmethodGetEvidence;
extern jmethodID jmethodGetTag;

// Looks up the host methods above (and the String class) anew; a missing class or method leaves
// its id null, and the natives that need it answer "none".
void native_cache_methods(JNIEnv* env);
void native_release_methods(JNIEnv* env);

// The core's Driver, or null without an Engine.
IDriver* native_driver();

// A Java string over the units; an empty text gives an empty string, never null. Arguments and
// 8-bit results go through the host_call.h conversions.
jstring native_u16_result(JNIEnv* env, const u16string& text);
