package com.quenlo.inkwarden5.engine.skyrel;

import java.util.Arrays;

import kvtest.Recorded;

/** The parameters of a cloud request as the engine fills them in. */
public class CloudParameters extends Recorded {
    public String request;
    public int[] codes;

    public void setData(int flags, String context, String input, String strokeFilter,
                        String schemeTable, String request, int[] codes) {
        record("setData", flags, context, input, strokeFilter, schemeTable, request,
               Arrays.toString(codes));
        this.request = request;
        this.codes = codes;
    }
}
