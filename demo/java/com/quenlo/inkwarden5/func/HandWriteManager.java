package com.quenlo.inkwarden5.func;

/** The host's handwriting manager; the engine answers two questions about its data. */
public class HandWriteManager {
    public native int getType();
    public native boolean hasNativeData();
}
