package kvtest;

/** Loads a native library for the application's classes, as the host does at start-up. */
public final class NativeLoader {
    private NativeLoader() {}

    public static void load(String path) {
        System.load(path);
    }
}
