package com.quenlo.inkwarden5.engine;

/** A candidate as the engine fills it in. */
public class CandidateItem {
    public int index = -100;
    public String text;
    public int state;
    public boolean flag1;
    public boolean flag2;
    public boolean flag3;

    public void setData(int index, String text, int state, boolean flag1, boolean flag2,
                        boolean flag3) {
        this.index = index;
        this.text = text;
        this.state = state;
        this.flag1 = flag1;
        this.flag2 = flag2;
        this.flag3 = flag3;
    }
}
