package com.quenlo.inkwarden5.engine;

/** Host clock and timers; the demo never runs a timer out, so ids are only counted. */
public class OS {
    private int nextTimerId = 1;

    public long getTickCount() { return System.nanoTime() / 1_000_000L; }

    public int startTimer(int cookie, int milliseconds) { return nextTimerId++; }

    public void killTimer(int id) {}
}
