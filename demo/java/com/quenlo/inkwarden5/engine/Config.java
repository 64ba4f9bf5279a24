package com.quenlo.inkwarden5.engine;

/** The host's system configuration: portrait, an English locale, the host's own editor. */
public class Config {
    public int getOrientation() { return 0; }

    public String getLocaleLanguage() { return "en"; }

    public boolean useInternalEditor() { return false; }

    /** The demo has no cloud recogniser. */
    public String getCloudSetting(String name) { return null; }
}
