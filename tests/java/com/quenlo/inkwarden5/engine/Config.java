package com.quenlo.inkwarden5.engine;

import java.util.HashMap;
import java.util.Map;

import kvtest.Recorded;

/** The host's system configuration. */
public class Config extends Recorded {
    private int orientation;
    private String localeLanguage = "en";
    private boolean internalEditor;
    private final Map<String, String> cloudSettings = new HashMap<>();

    public void setOrientation(int orientation) { this.orientation = orientation; }
    public void setLocaleLanguage(String language) { this.localeLanguage = language; }
    public void setInternalEditor(boolean internalEditor) { this.internalEditor = internalEditor; }
    public void setCloudSetting(String name, String value) { cloudSettings.put(name, value); }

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

    /** The cloud recogniser's server, application key and library digests; null when unset. */
    public String getCloudSetting(String name) {
        record("getCloudSetting", name);
        return cloudSettings.get(name);
    }
}
