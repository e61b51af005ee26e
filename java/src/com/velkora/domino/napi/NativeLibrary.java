package com.velkora.domino.napi;

/** Loads the bridge library once per class loader; every class with natives calls {@link #load()}. */
public final class NativeLibrary {
    public static final String NAME = "nsfbridge";

    static {
        System.loadLibrary(NAME);
    }

    private NativeLibrary() {}

    /** Forces the load (runs the static initialiser once). */
    public static void load() {}
}
