package com.quenlo.inkwarden5.engine;

import kvtest.Recorded;

/**
 * The host class the engine serves: the callbacks the engine makes, recorded, and (added by
 * family as the natives land) the engine's native methods.
 */
public class Marovia extends Recorded {
    private Editor editor;

    public void setEditor(Editor editor) { this.editor = editor; }

    // Callbacks of the engine.

    public Editor getEditor() {
        record("getEditor");
        return editor;
    }

    public void updateResult(int flags, int source) {
        record("updateResult", flags, source);
    }

    public void onManualOperation() {
        record("onManualOperation");
    }

    // Natives.
}
