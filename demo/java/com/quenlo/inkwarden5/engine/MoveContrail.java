package com.quenlo.inkwarden5.engine;

/** The points of one handwriting input or gesture trace. */
public class MoveContrail {
    private final int[] xs;
    private final int[] ys;
    private final int[] actions;
    private final int width;
    private final int height;

    public MoveContrail(int width, int height, int[] xs, int[] ys, int[] actions) {
        this.width = width;
        this.height = height;
        this.xs = xs;
        this.ys = ys;
        this.actions = actions;
    }

    public int size() { return xs.length; }
    public int getCanvasWidth() { return width; }
    public int getCanvasHeight() { return height; }
    public int getX(int i) { return xs[i]; }
    public int getY(int i) { return ys[i]; }
    public int getAction(int i) { return actions[i]; }
}
