package com.quenlo.inkwarden5.engine;

/** The host editor: the committed text, with the cursor at its end. */
public class Editor {
    private final StringBuilder text = new StringBuilder();

    public String text() { return text.toString(); }

    void insert(String committed) { text.append(committed); }

    void deleteBefore() {
        if (text.length() > 0) text.setLength(text.length() - 1);
    }

    public String getTextBeforeCursor(int n) {
        return text.substring(Math.max(0, text.length() - Math.max(0, n)));
    }

    public String getTextAfterCursor(int n) { return ""; }

    public int getCurrentCursor() { return text.length(); }
}
