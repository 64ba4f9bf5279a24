package com.quenlo.inkwarden5.engine;

import kvtest.Recorded;

/** The styled spans of a display text: recorded as reset() and setData(style, start, end). */
public class ExplicitInfo extends Recorded {
    public void reset() {
        record("reset");
    }

    public void setData(int style, int start, int end) {
        record("setData", style, start, end);
    }
}
