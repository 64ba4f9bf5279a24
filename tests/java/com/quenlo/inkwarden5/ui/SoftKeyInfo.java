package com.quenlo.inkwarden5.ui;

import kvtest.Recorded;

/** The titles of a soft key as the engine reports them. */
public class SoftKeyInfo extends Recorded {
    public void update(int titleFlags, String main, String alt, String left, String right) {
        record("update", titleFlags, main, alt, left, right);
    }
}
