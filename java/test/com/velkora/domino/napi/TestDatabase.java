package com.velkora.domino.napi;

import java.util.concurrent.atomic.AtomicInteger;

/**
 * A fresh database for one test: created under a unique path and opened; closed and
 * deleted again by {@link #close()}.
 */
public final class TestDatabase implements AutoCloseable {
    private static final AtomicInteger COUNTER = new AtomicInteger();

    public final String path;
    public final long handle;

    public TestDatabase() {
        this("junit" + ProcessHandle.current().pid() + "/db" + COUNTER.incrementAndGet() + ".nsf");
    }

    public TestDatabase(String path) {
        this.path = path;
        DominoAPIImpl.NSFDbCreate(path, (short) 0, false);
        this.handle = DominoAPIImpl.NSFDbOpen(path);
    }

    @Override
    public void close() {
        DominoAPIImpl.NSFDbClose(handle);
        DominoAPIImpl.NSFDbDelete(path);
    }
}
