package com.quenlo.inkwarden5.engine;

import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

import kvtest.Recorded;

/** Host settings by numeric id; the long forms keep a value per (category, language). */
public class Settings extends Recorded {
    private final Map<String, Object> values = new HashMap<>();
    private final Set<String> enabledLanguages = new HashSet<>();

    private static String key(int id) {
        return Integer.toString(id);
    }

    private static String key(int id, int category, String language) {
        return id + "/" + category + "/" + language;
    }

    private Object value(String key, Object fallback) {
        Object value = values.get(key);
        return value != null ? value : fallback;
    }

    // Test setup; not recorded.
    public void putBool(int id, boolean value) { values.put(key(id), value); }
    public void putBool(int id, int category, String language, boolean value) {
        values.put(key(id, category, language), value);
    }
    public void putInt(int id, int value) { values.put(key(id), value); }
    public void putInt(int id, int category, String language, int value) {
        values.put(key(id, category, language), value);
    }
    public void putString(int id, String value) { values.put(key(id), value); }
    public void putString(int id, int category, String language, String value) {
        values.put(key(id, category, language), value);
    }
    public void enableLanguage(String language) { enabledLanguages.add(language); }

    public boolean getBoolSetting(int id) {
        record("getBoolSetting", id);
        return (Boolean) value(key(id), false);
    }

    public boolean getBoolSetting(int id, int category, String language, Config config) {
        record("getBoolSetting", id, category, language, config);
        return (Boolean) value(key(id, category, language), false);
    }

    public int getIntSetting(int id) {
        record("getIntSetting", id);
        return (Integer) value(key(id), 0);
    }

    public int getIntSetting(int id, int category, String language, Config config) {
        record("getIntSetting", id, category, language, config);
        return (Integer) value(key(id, category, language), 0);
    }

    public String getStringSetting(int id) {
        record("getStringSetting", id);
        return answersNull("getStringSetting") ? null : (String) value(key(id), "");
    }

    public String getStringSetting(int id, int category, String language, Config config) {
        record("getStringSetting", id, category, language, config);
        if (answersNull("getStringSetting")) return null;
        return (String) value(key(id, category, language), "");
    }

    public void setBoolSetting(int id, boolean value, boolean notify) {
        record("setBoolSetting", id, value, notify);
        values.put(key(id), value);
    }

    public void setBoolSetting(int id, boolean value, int category, String language,
                               Config config, boolean notify) {
        record("setBoolSetting", id, value, category, language, config, notify);
        values.put(key(id, category, language), value);
    }

    public void setIntSetting(int id, int value, boolean notify) {
        record("setIntSetting", id, value, notify);
        values.put(key(id), value);
    }

    public void setIntSetting(int id, int value, int category, String language, Config config,
                              boolean notify) {
        record("setIntSetting", id, value, category, language, config, notify);
        values.put(key(id, category, language), value);
    }

    public void setStringSetting(int id, String value, boolean notify) {
        record("setStringSetting", id, value, notify);
        values.put(key(id), value);
    }

    public void setStringSetting(int id, String value, int category, String language,
                                 Config config, boolean notify) {
        record("setStringSetting", id, value, category, language, config, notify);
        values.put(key(id, category, language), value);
    }

    public boolean isLanguageEnabled(String language) {
        record("isLanguageEnabled", language);
        return enabledLanguages.contains(language);
    }
}
