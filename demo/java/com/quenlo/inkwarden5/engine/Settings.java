package com.quenlo.inkwarden5.engine;

import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;

/**
 * Host settings by numeric id. The per-language forms fall back to the plain value of the id,
 * so one value serves every category of the demo's single language.
 */
public class Settings {
    private final Map<Integer, Object> values = new HashMap<>();
    private final Set<String> enabledLanguages = new HashSet<>();

    public void put(int id, Object value) { values.put(id, value); }
    public void enableLanguage(String language) { enabledLanguages.add(language); }

    private <T> T value(int id, Class<T> type, T fallback) {
        Object value = values.get(id);
        return type.isInstance(value) ? type.cast(value) : fallback;
    }

    public boolean getBoolSetting(int id) { return value(id, Boolean.class, false); }

    public boolean getBoolSetting(int id, int category, String language, Config config) {
        return getBoolSetting(id);
    }

    public int getIntSetting(int id) { return value(id, Integer.class, 0); }

    public int getIntSetting(int id, int category, String language, Config config) {
        return getIntSetting(id);
    }

    public String getStringSetting(int id) { return value(id, String.class, ""); }

    public String getStringSetting(int id, int category, String language, Config config) {
        return getStringSetting(id);
    }

    public void setBoolSetting(int id, boolean value, boolean notify) { values.put(id, value); }

    public void setBoolSetting(int id, boolean value, int category, String language,
                               Config config, boolean notify) {
        values.put(id, value);
    }

    public void setIntSetting(int id, int value, boolean notify) { values.put(id, value); }

    public void setIntSetting(int id, int value, int category, String language, Config config,
                              boolean notify) {
        values.put(id, value);
    }

    public void setStringSetting(int id, String value, boolean notify) { values.put(id, value); }

    public void setStringSetting(int id, String value, int category, String language,
                                 Config config, boolean notify) {
        values.put(id, value);
    }

    public boolean isLanguageEnabled(String language) {
        return enabledLanguages.contains(language);
    }
}
