package com.quenlo.inkwarden5.func;

/** Hears the cloud handwriting library's update states. */
public interface CloudHandwriteUpdateListener {
    void onStateNotify(int state);
}
