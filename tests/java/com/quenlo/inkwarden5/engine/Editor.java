package com.quenlo.inkwarden5.engine;

import kvtest.Recorded;

/** The host editor; answers its texts whole, whatever length is asked for. */
public class Editor extends Recorded {
    private String textBefore = "";
    private String textAfter = "";
    private int currentCursor;

    public void setTextBefore(String text) { textBefore = text; }
    public void setTextAfter(String text) { textAfter = text; }
    public void setCurrentCursor(int cursor) { currentCursor = cursor; }

    public String getTextBeforeCursor(int n) {
        record("getTextBeforeCursor", n);
        return textBefore;
    }

    public String getTextAfterCursor(int n) {
        record("getTextAfterCursor", n);
        return textAfter;
    }

    public int getCurrentCursor() {
        record("getCurrentCursor");
        return currentCursor;
    }
}
