package kvtest;

import java.util.ArrayList;
import java.util.List;

import com.quenlo.inkwarden5.func.CloudHandwriteUpdateListener;

/** Records the states it hears and whether they came on the thread that created it. */
public class RecordingUpdateListener implements CloudHandwriteUpdateListener {
    private final Thread creator = Thread.currentThread();
    private final List<Integer> states = new ArrayList<>();
    private volatile int holdMillis;
    private volatile boolean heardOnOtherThread;
    private volatile boolean inside;

    public void holdFor(int millis) { holdMillis = millis; }

    @Override
    public void onStateNotify(int state) {
        inside = true;
        heardOnOtherThread = Thread.currentThread() != creator;
        try {
            Thread.sleep(holdMillis);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        synchronized (states) {
            states.add(state);
        }
        inside = false;
    }

    public boolean isInside() { return inside; }
    public boolean heardOnOtherThread() { return heardOnOtherThread; }

    public int[] states() {
        synchronized (states) {
            int[] out = new int[states.size()];
            for (int i = 0; i < out.length; i++) out[i] = states.get(i);
            return out;
        }
    }
}
