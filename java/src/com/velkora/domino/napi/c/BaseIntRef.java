package com.velkora.domino.napi.c;

import com.velkora.domino.napi.NativeLibrary;

/** A mutable int box for Domino out-parameters. */
public class BaseIntRef {
    static {
        NativeLibrary.load();
        initNative();
    }

    private int value;

    public BaseIntRef() {}

    public BaseIntRef(int value) {
        this.value = value;
    }

    private static native void initNative();

    public int get() {
        return value;
    }

    public void set(int value) {
        this.value = value;
    }

    @Override
    public String toString() {
        return Integer.toString(value);
    }
}
