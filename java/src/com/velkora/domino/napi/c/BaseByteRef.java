package com.velkora.domino.napi.c;

import com.velkora.domino.napi.NativeLibrary;

/** A mutable byte box for Domino out-parameters. */
public class BaseByteRef {
    static {
        NativeLibrary.load();
        initNative();
    }

    private byte value;

    public BaseByteRef() {}

    public BaseByteRef(byte value) {
        this.value = value;
    }

    private static native void initNative();

    public byte get() {
        return value;
    }

    public void set(byte value) {
        this.value = value;
    }

    @Override
    public String toString() {
        return Byte.toString(value);
    }
}
