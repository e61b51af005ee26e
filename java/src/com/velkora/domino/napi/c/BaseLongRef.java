package com.velkora.domino.napi.c;

import com.velkora.domino.napi.NativeLibrary;

/** A mutable long box for Domino out-parameters. */
public class BaseLongRef {
    static {
        NativeLibrary.load();
        initNative();
    }

    private long value;

    public BaseLongRef() {}

    public BaseLongRef(long value) {
        this.value = value;
    }

    private static native void initNative();

    public long get() {
        return value;
    }

    public void set(long value) {
        this.value = value;
    }

    @Override
    public String toString() {
        return Long.toString(value);
    }
}
