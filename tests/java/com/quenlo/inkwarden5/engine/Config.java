package com.quenlo.inkwarden5.engine;

import kvtest.Recorded;

/** The host's system configuration. */
public class Config extends Recorded {
    private int orientation;
    private String localeLanguage = "en";
    private boolean internalEditor;

    public void setOrientation(int orientation) { this.orientation = orientation; }
    public void setLocaleLanguage(String language) { this.localeLanguage = language; }
    public void setInternalEditor(boolean internalEditor) { this.internalEditor = internalEditor; }

    public int getOrientation() {
        record("getOrientation");
        return orientation;
    }

    public String getLocaleLanguage() {
        record("getLocaleLanguage");
        return answersNull("getLocaleLanguage") ? null : localeLanguage;
    }

    public boolean useInternalEditor() {
        record("useInternalEditor");
        return internalEditor;
    }
}
