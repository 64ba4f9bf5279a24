package com.quenlo.inkwarden5.engine;

import kvtest.Recorded;

/** Host timers and clock; timer ids count up from 1. */
public class OS extends Recorded {
    private long tickCount;
    private int nextTimerId = 1;

    public void setTickCount(long tickCount) { this.tickCount = tickCount; }

    public long getTickCount() {
        record("getTickCount");
        return tickCount;
    }

    public int startTimer(int cookie, int milliseconds) {
        record("startTimer", cookie, milliseconds);
        return nextTimerId++;
    }

    public void killTimer(int id) {
        record("killTimer", id);
    }
}
