package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;

import com.velkora.standin.Standin;
import org.junit.jupiter.api.extension.AfterAllCallback;
import org.junit.jupiter.api.extension.BeforeAllCallback;
import org.junit.jupiter.api.extension.BeforeEachCallback;
import org.junit.jupiter.api.extension.ExtensionContext;

/**
 * Starts the stand-in runtime once per JVM and registers the test thread, resets the
 * stand-in's faults and records before each test, and fails the class if it left any
 * Domino handle open.
 */
public final class StandinRuntime implements BeforeAllCallback, BeforeEachCallback, AfterAllCallback {
    private static boolean started;

    static synchronized void start() {
        if (!started) {
            DominoAPIImpl.NotesInit();
            started = true;
        }
        if (!Standin.threadRegistered()) {
            DominoAPIImpl.NotesInitThread();
        }
    }

    @Override
    public void beforeAll(ExtensionContext context) {
        start();
        Standin.reset();
    }

    @Override
    public void beforeEach(ExtensionContext context) {
        Standin.reset();
    }

    @Override
    public void afterAll(ExtensionContext context) {
        Standin.reset();
        assertArrayEquals(new String[0], Standin.openHandles(),
                "Domino handles left open by " + context.getDisplayName());
    }
}
