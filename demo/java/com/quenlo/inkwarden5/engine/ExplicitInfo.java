package com.quenlo.inkwarden5.engine;

/** The styled spans of a display text; the demo prints plain text and keeps none. */
public class ExplicitInfo {
    public void reset() {}

    public void setData(int style, int start, int end) {}
}
