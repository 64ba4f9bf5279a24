// Read-back of the display texts, the commit list, key previews and the accessibility string.
// Without an Engine, or for an index outside the commit list, each answers its "none" value.
#include "bridge/adapters/host_call.h"
#include "bridge/engine.h"
#include "bridge/natives/marovia_natives.h"
#include "bridge/natives/native_support.h"
#include "core/commit_list.h"
#include "core/driver/driver.h"
#include "core/ranged_text.h"
#include "core/script_api/i_surface.h"

// Preview record flags: the main preview, and the two side titles.
static constexpr uint32_t kPreviewMain = 0x1;
static constexpr uint32_t kPreviewLeft = 0x4;
static constexpr uint32_t kPreviewRight = 0x8;

// Emits the ranges as runs: a range of the run's style extends it, whether or not they touch.
jobject inline_to_spantype(JNIEnv* env, const keyvane::IInlineString& text, jobject info) {
    env->CallVoidMethod(info, s_jExplicitInfo_reset);
    if (host_call_failed(env, "ExplicitInfo.reset")) return info;
    const int n = text.get_range_count();
    if (n <= 0) return info;
    int run_start = 0, run_end = 0, run_style = 0;
    text.get_range(0, run_start, run_end, run_style);
    for (int i = 1; i <= n; ++i) {
        int start = 0, end = 0, style = 0;
        if (i < n) {
            text.get_range(i, start, end, style);
            if (style == run_style) {
                run_end = end;
                continue;
            }
        }
        env->CallVoidMethod(info, s_jExplicitInfo_setData, run_style, run_start, run_end);
        if (host_call_failed(env, "ExplicitInfo.setData")) return info;
        run_start = start;
        run_end = end;
        run_style = style;
    }
    return info;
}

static jstring text_of(JNIEnv* env, const keyvane::IInlineString* text) {
    return text == nullptr ? nullptr : native_u16_result(env, text->get_text());
}

static jobject info_of(JNIEnv* env, const keyvane::IInlineString* text, jobject info) {
    if (text == nullptr || info == nullptr || s_jExplicitInfo_reset == nullptr ||
        s_jExplicitInfo_setData == nullptr) {
        return nullptr;
    }
    return inline_to_spantype(env, *text, info);
}

MAROVIA_NATIVE(jstring, getInlineText)(JNIEnv* env, jobject self) {
    IDriver* driver = native_driver();
    return driver == nullptr ? nullptr : text_of(env, driver->get_inline_text());
}

MAROVIA_NATIVE(jstring, getExplicitText)(JNIEnv* env, jobject self) {
    IDriver* driver = native_driver();
    return driver == nullptr ? nullptr : text_of(env, driver->get_explicit_text());
}

MAROVIA_NATIVE(jobject, getInlineInfo)(JNIEnv* env, jobject self, jobject info) {
    IDriver* driver = native_driver();
    return driver == nullptr ? nullptr : info_of(env, driver->get_inline_text(), info);
}

MAROVIA_NATIVE(jobject, getExplicitInfo)(JNIEnv* env, jobject self, jobject info) {
    IDriver* driver = native_driver();
    return driver == nullptr ? nullptr : info_of(env, driver->get_explicit_text(), info);
}

MAROVIA_NATIVE(jint, getEraseCountBeforeCursor)(JNIEnv* env, jobject self) {
    IDriver* driver = native_driver();
    const keyvane::IInlineString* text = driver == nullptr ? nullptr : driver->get_inline_text();
    return text == nullptr ? 0 : text->get_erase_before();
}

MAROVIA_NATIVE(jint, getEraseCountAfterCursor)(JNIEnv* env, jobject self) {
    IDriver* driver = native_driver();
    const keyvane::IInlineString* text = driver == nullptr ? nullptr : driver->get_inline_text();
    return text == nullptr ? 0 : text->get_erase_after();
}

static ICommitList* commit_list() {
    IDriver* driver = native_driver();
    return driver == nullptr ? nullptr : driver->get_commit_list();
}

static ICommitItem* commit_item(jint index) {
    ICommitList* list = commit_list();
    if (list == nullptr || index < 0 || index >= list->get_count()) return nullptr;
    return list->get_item(index);
}

MAROVIA_NATIVE(jint, getCommitCount)(JNIEnv* env, jobject self) {
    ICommitList* list = commit_list();
    return list == nullptr ? 0 : list->get_count();
}

MAROVIA_NATIVE(jint, getCommitType)(JNIEnv* env, jobject self, jint index) {
    ICommitItem* item = commit_item(index);
    return item == nullptr ? 0 : item->get_type();
}

MAROVIA_NATIVE(jint, getCommitMode)(JNIEnv* env, jobject self, jint index) {
    ICommitItem* item = commit_item(index);
    return item == nullptr ? 0 : item->get_mode();
}

MAROVIA_NATIVE(jstring, getCommitText)(JNIEnv* env, jobject self, jint index) {
    auto* item = dynamic_cast<ICommitTextItem*>(commit_item(index));
    return item == nullptr ? nullptr : native_u16_result(env, item->get_text());
}

MAROVIA_NATIVE(jstring, getCommitEvidence)(JNIEnv* env, jobject self, jint index) {
    auto* item = dynamic_cast<ICommitTextItem*>(commit_item(index));
    return item == nullptr ? nullptr : native_u16_result(env, item->get_evidence());
}

MAROVIA_NATIVE(jint, getCommitKeyEvent)(JNIEnv* env, jobject self, jint index) {
    auto* item = dynamic_cast<ICommitKeyItem*>(commit_item(index));
    return item == nullptr ? 0 : item->get_key_code();
}

MAROVIA_NATIVE(jstring, getPreviewText)(JNIEnv* env, jobject self, jint key_id, jint which) {
    IDriver* driver = native_driver();
    if (driver == nullptr) return nullptr;
    ISurface* surface = driver->get_current_surface();
    ISoftKeyScript* key = surface == nullptr ? nullptr : surface->get_key(key_id);
    if (key == nullptr) return nullptr;
    const PreviewInfo preview = driver->get_preview_info(key, which);
    if (preview.flags & kPreviewMain) return native_u16_result(env, preview.text1);
    if ((preview.flags & kPreviewLeft) && (preview.flags & kPreviewRight)) {
        u16string joined = preview.text3;
        joined.push_back(u' ');
        joined += preview.text4;
        return native_u16_result(env, joined);
    }
    return nullptr;
}

MAROVIA_NATIVE(jstring, getAccessibilityString)(JNIEnv* env, jobject self) {
    IDriver* driver = native_driver();
    const u16string* text = driver == nullptr ? nullptr : driver->get_accessibility_string();
    return text == nullptr ? nullptr : native_u16_result(env, *text);
}
