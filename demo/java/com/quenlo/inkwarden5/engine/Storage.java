package com.quenlo.inkwarden5.engine;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.io.RandomAccessFile;
import java.util.ArrayList;
import java.util.List;

/**
 * Host storage over one folder: a file is served by its name, a script also by its name plus
 * ".lua". Every descriptor handed out stays open until closeAll, so that the collector never
 * closes one the engine was told about.
 */
public class Storage {
    private final File folder;
    private final String[] languageIds;
    private final List<RandomAccessFile> handedOut = new ArrayList<>();

    public Storage(File folder, String... languageIds) {
        this.folder = folder;
        this.languageIds = languageIds.clone();
    }

    public void closeAll() throws IOException {
        for (RandomAccessFile file : handedOut) file.close();
        handedOut.clear();
    }

    private File find(String name) {
        // Only plain names: the engine's names never leave the folder.
        if (name == null || name.isEmpty() || name.contains("/") || name.startsWith(".")) {
            return null;
        }
        File file = new File(folder, name);
        if (file.isFile()) return file;
        File script = new File(folder, name + ".lua");
        return script.isFile() ? script : null;
    }

    public FileInfo openFile(String name, int mode) throws IOException {
        File file = find(name);
        if (file == null) return null;
        RandomAccessFile opened = new RandomAccessFile(file, (mode & 2) != 0 ? "rw" : "r");
        handedOut.add(opened);
        return new FileInfo(opened.getFD(), opened.length());
    }

    public void fileOpened(String name) {}

    public void closeFile(String name) {}

    /** The demo serves no files as streams. */
    public InputStream[] loadFile(String name) { return null; }

    public String[] getInstalledLanguageIds() { return languageIds.clone(); }

    public void removeCheckerFile() {}

    public String getFilesDir() { return folder.getPath(); }

    public String getHandWriteFolder() { return ""; }
}
