package kvtest;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * Base of the test host classes: records every host call as "name(arg, ...)" and lets a test
 * make a method throw or answer null.
 */
public class Recorded {
    private final List<String> calls = new ArrayList<>();
    private final Set<String> throwing = new HashSet<>();
    private final Set<String> nulls = new HashSet<>();

    /** Records the call; throws when the test scripted the method to fail. */
    protected void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) line.append(", ");
            line.append(args[i]);
        }
        calls.add(line.append(')').toString());
        if (throwing.contains(method)) {
            throw new IllegalStateException("scripted failure of " + method);
        }
    }

    protected boolean answersNull(String method) {
        return nulls.contains(method);
    }

    public int count(String method) {
        int n = 0;
        for (String call : calls) {
            if (call.startsWith(method + "(")) n++;
        }
        return n;
    }

    public String[] calls() {
        return calls.toArray(new String[0]);
    }

    public void clearCalls() {
        calls.clear();
    }

    public void throwOn(String method) {
        throwing.add(method);
    }

    public void answerNull(String method) {
        nulls.add(method);
    }
}
