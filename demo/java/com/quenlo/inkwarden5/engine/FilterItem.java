package com.quenlo.inkwarden5.engine;

/** A filter-list entry as the engine fills it in. */
public class FilterItem {
    public int index = -100;
    public String text;
    public int state;

    public void setData(int index, String text, int state) {
        this.index = index;
        this.text = text;
        this.state = state;
    }
}
