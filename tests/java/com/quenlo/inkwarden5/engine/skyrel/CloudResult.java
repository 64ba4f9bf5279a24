package com.quenlo.inkwarden5.engine.skyrel;

/** One candidate of the cloud service; counts how often the engine read it. */
public class CloudResult {
    private final String candidate;
    private final String evidence;
    private final String tag;
    public int reads;

    public CloudResult(String candidate, String evidence, String tag) {
        this.candidate = candidate;
        this.evidence = evidence;
        this.tag = tag;
    }

    public String getCandidate() {
        reads++;
        return candidate;
    }

    public String getEvidence() { return evidence; }
    public String getTag() { return tag; }
}
