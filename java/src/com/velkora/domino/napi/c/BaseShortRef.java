package com.velkora.domino.napi.c;

import com.velkora.domino.napi.NativeLibrary;

/** A mutable short box for Domino out-parameters. */
public class BaseShortRef {
    static {
        NativeLibrary.load();
        initNative();
    }

    private short value;

    public BaseShortRef() {}

    public BaseShortRef(short value) {
        this.value = value;
    }

    private static native void initNative();

    public short get() {
        return value;
    }

    public void set(short value) {
        this.value = value;
    }

    @Override
    public String toString() {
        return Short.toString(value);
    }
}
