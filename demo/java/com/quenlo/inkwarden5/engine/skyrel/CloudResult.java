package com.quenlo.inkwarden5.engine.skyrel;

/** One candidate of the cloud service. */
public class CloudResult {
    private final String candidate;
    private final String evidence;
    private final String tag;

    public CloudResult(String candidate, String evidence, String tag) {
        this.candidate = candidate;
        this.evidence = evidence;
        this.tag = tag;
    }

    public String getCandidate() { return candidate; }
    public String getEvidence() { return evidence; }
    public String getTag() { return tag; }
}
