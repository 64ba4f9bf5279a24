package com.quenlo.inkwarden5.ui;

/** The titles of a soft key as the engine reports them; the demo draws no keys. */
public class SoftKeyInfo {
    public void update(int titleFlags, String main, String alt, String left, String right) {}
}
