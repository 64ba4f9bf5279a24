package com.quenlo.inkwarden5.engine.skyrel;

import kvtest.Recorded;

/** What the engine reports back about a cloud candidate. */
public class CloudFeedback extends Recorded {
    public void setData(String first, String second) {
        record("setData", first, second);
    }
}
