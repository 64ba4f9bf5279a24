package com.quenlo.inkwarden5.engine.skyrel;

/** The parameters of a cloud request as the engine fills them in; the demo sends none. */
public class CloudParameters {
    public String request;
    public int[] codes;

    public void setData(int flags, String context, String input, String strokeFilter,
                        String schemeTable, String request, int[] codes) {
        this.request = request;
        this.codes = codes;
    }
}
