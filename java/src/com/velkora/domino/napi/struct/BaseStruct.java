package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.NativeLibrary;

/**
 * Base of every Java mirror of a Domino structure. {@code data} is the address of the
 * structure's native memory, owned by the Java object; wrappers pass it to Domino as is.
 */
public abstract class BaseStruct {
    static {
        NativeLibrary.load();
        if (!initNative()) {
            throw new ExceptionInInitializerError("BaseStruct.data not bound");
        }
    }

    protected long data;

    protected BaseStruct() {}

    protected BaseStruct(long data) {
        this.data = data;
    }

    private static native boolean initNative();

    /** The native address of this structure, 0 when it has none. */
    public long getData() {
        return data;
    }
}
