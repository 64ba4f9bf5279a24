#include "bridge/adapters/editor_info.h"

#include "bridge/adapters/host_call.h"

EditorInfo::EditorInfo(JNIEnv* env, jobject marovia)
    : get_text_before_cursor_(nullptr),
      get_text_after_cursor_(nullptr),
      get_editor_(nullptr),
      get_current_cursor_(nullptr),
      env_(env),
      marovia_(env->NewGlobalRef(marovia)) {
    jclass marovia_class = env->GetObjectClass(marovia);
    get_editor_ =
        host_method(env, marovia_class, "getEditor", "()Lcom/quenlo/inkwarden5/engine/Editor;");
    env->DeleteLocalRef(marovia_class);

    jclass editor_class = env->FindClass("com/quenlo/inkwarden5/engine/Editor");
    if (host_call_failed(env, "FindClass Editor")) editor_class = nullptr;
    get_text_before_cursor_ =
        host_method(env, editor_class, "getTextBeforeCursor", "(I)Ljava/lang/String;");
    get_text_after_cursor_ =
        host_method(env, editor_class, "getTextAfterCursor", "(I)Ljava/lang/String;");
    get_current_cursor_ = host_method(env, editor_class, "getCurrentCursor", "()I");
    if (editor_class != nullptr) env->DeleteLocalRef(editor_class);
}

EditorInfo::~EditorInfo() { env_->DeleteGlobalRef(marovia_); }

void EditorInfo::update_all(int caps_mode, int input_type) {
    caps_mode_ = caps_mode;
    input_type_ = input_type;
}

jobject EditorInfo::get_editor() {
    if (get_editor_ == nullptr) return nullptr;
    jobject editor = env_->CallObjectMethod(marovia_, get_editor_);
    if (host_call_failed(env_, "Marovia.getEditor")) return nullptr;
    return editor;
}

int EditorInfo::get_current_cursor() {
    jobject editor = get_editor();
    if (editor == nullptr || get_current_cursor_ == nullptr) {
        if (editor != nullptr) env_->DeleteLocalRef(editor);
        return 0;
    }
    jint cursor = env_->CallIntMethod(editor, get_current_cursor_);
    if (host_call_failed(env_, "Editor.getCurrentCursor")) cursor = 0;
    env_->DeleteLocalRef(editor);
    return cursor;
}

int EditorInfo::editor_text(jmethodID method, const char* what, int n, unsigned short* buf) {
    // The buffer holds n + 1 units; a negative n leaves no room even for the terminator.
    if (n < 0) return 0;
    jobject editor = get_editor();
    if (editor == nullptr) return 0;
    if (method == nullptr) {
        env_->DeleteLocalRef(editor);
        return -1;
    }
    auto text = static_cast<jstring>(env_->CallObjectMethod(editor, method, n));
    if (host_call_failed(env_, what)) text = nullptr;
    if (text == nullptr) {
        env_->DeleteLocalRef(editor);
        return -1;
    }
    int count = 0;
    jsize length = env_->GetStringLength(text);
    const jchar* chars = env_->GetStringChars(text, nullptr);
    if (chars != nullptr) {
        count = length < n ? length : n;
        for (int i = 0; i < count; ++i) buf[i] = chars[i];
        env_->ReleaseStringChars(text, chars);
    } else if (host_call_failed(env_, "GetStringChars")) {
        count = -1;
    }
    if (count >= 0) buf[count] = 0;
    env_->DeleteLocalRef(text);
    env_->DeleteLocalRef(editor);
    return count;
}

int EditorInfo::get_text_before_cursor(int n, unsigned short* buf) {
    return editor_text(get_text_before_cursor_, "Editor.getTextBeforeCursor", n, buf);
}

int EditorInfo::get_text_after_cursor(int n, unsigned short* buf) {
    return editor_text(get_text_after_cursor_, "Editor.getTextAfterCursor", n, buf);
}
