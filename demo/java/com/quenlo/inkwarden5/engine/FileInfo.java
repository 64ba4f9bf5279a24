package com.quenlo.inkwarden5.engine;

import java.io.FileDescriptor;

/** A file opened by the host: a descriptor positioned at the file's first byte and a length. */
public class FileInfo {
    public FileDescriptor fileDes;
    public long length;

    public FileInfo(FileDescriptor fileDes, long length) {
        this.fileDes = fileDes;
        this.length = length;
    }
}
