package com.quenlo.inkwarden5.engine.skyrel;

/** What the engine reports back about a cloud candidate; the demo has no cloud service. */
public class CloudFeedback {
    public void setData(String first, String second) {}
}
