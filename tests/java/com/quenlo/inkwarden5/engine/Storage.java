package com.quenlo.inkwarden5.engine;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.RandomAccessFile;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

import kvtest.Recorded;

/**
 * Host storage: serves named files as descriptors at an offset into a real file, and whole files
 * as byte streams. Every descriptor handed out stays referenced until closeAll, so that the
 * collector never closes one the engine was told about.
 */
public class Storage extends Recorded {
    private static final class Served {
        final String path;
        final long offset;
        final long length;

        Served(String path, long offset, long length) {
            this.path = path;
            this.offset = offset;
            this.length = length;
        }
    }

    /** A stream that records its reads and its closing in the storage's calls. */
    private final class RecordingStream extends ByteArrayInputStream {
        private final String label;

        RecordingStream(String label, byte[] data) {
            super(data);
            this.label = label;
        }

        @Override
        public int read(byte[] buffer) throws IOException {
            record("read", label);
            return super.read(buffer);
        }

        @Override
        public void close() throws IOException {
            record("close", label);
            super.close();
        }
    }

    private final Map<String, Served> files = new HashMap<>();
    private final Map<String, List<byte[]>> streams = new HashMap<>();
    private final List<RandomAccessFile> handedOut = new ArrayList<>();
    private String[] installedLanguageIds = new String[0];
    private String filesDir = "";
    private String handWriteFolder = "";
    private boolean nullDescriptor;

    // Test setup; not recorded.
    public void serve(String name, String path, long offset, long length) {
        files.put(name, new Served(path, offset, length));
    }
    public void addStream(String name, byte[] part) {
        streams.computeIfAbsent(name, k -> new ArrayList<>()).add(part);
    }
    public void serveNoStreams(String name) { streams.put(name, new ArrayList<>()); }
    public void setInstalledLanguageIds(String[] ids) { installedLanguageIds = ids; }
    public void setFilesDir(String dir) { filesDir = dir; }
    public void setHandWriteFolder(String folder) { handWriteFolder = folder; }
    /** openFile answers a FileInfo without a descriptor. */
    public void giveNullDescriptor() { nullDescriptor = true; }
    public int handedOutCount() { return handedOut.size(); }

    public void closeAll() throws IOException {
        for (RandomAccessFile file : handedOut) file.close();
        handedOut.clear();
    }

    public FileInfo openFile(String name, int mode) throws IOException {
        record("openFile", name, mode);
        Served served = files.get(name);
        if (served == null || answersNull("openFile")) return null;
        RandomAccessFile file = new RandomAccessFile(served.path, (mode & 2) != 0 ? "rw" : "r");
        handedOut.add(file);
        file.seek(served.offset);
        return new FileInfo(nullDescriptor ? null : file.getFD(), served.length);
    }

    public void fileOpened(String name) {
        record("fileOpened", name);
    }

    public void closeFile(String name) {
        record("closeFile", name);
    }

    public InputStream[] loadFile(String name) {
        record("loadFile", name);
        List<byte[]> parts = streams.get(name);
        if (parts == null) return null;
        InputStream[] result = new InputStream[parts.size()];
        for (int i = 0; i < result.length; i++) {
            result[i] = new RecordingStream(name + "#" + i, parts.get(i));
        }
        return result;
    }

    public String[] getInstalledLanguageIds() {
        record("getInstalledLanguageIds");
        return installedLanguageIds;
    }

    public void removeCheckerFile() {
        record("removeCheckerFile");
    }

    public String getFilesDir() {
        record("getFilesDir");
        return filesDir;
    }

    public String getHandWriteFolder() {
        record("getHandWriteFolder");
        return handWriteFolder;
    }
}
