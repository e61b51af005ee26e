package com.velkora.domino.napi.struct;

import com.velkora.domino.napi.NativeLibrary;
import com.velkora.domino.napi.c.C;
import java.lang.ref.Cleaner;

/**
 * Base of every Java mirror of a Domino structure. {@code data} is the address of the
 * structure's native memory; wrappers pass it to Domino as is, and Domino reads and
 * writes it in place.
 *
 * <p>A structure either owns its memory (allocated zeroed, released by {@link #close()}
 * or, failing that, when the object becomes unreachable) or is a view of memory that
 * belongs to someone else (a Domino buffer, a callback's argument).
 */
public abstract class BaseStruct implements AutoCloseable {
    private static final Cleaner CLEANER = Cleaner.create();

    static {
        NativeLibrary.load();
        if (!initNative()) {
            throw new ExceptionInInitializerError("BaseStruct.data not bound");
        }
    }

    protected long data;
    private final Cleaner.Cleanable owned;

    /** Allocates {@code size} zeroed bytes owned by this object. */
    protected BaseStruct(int size) {
        long address = C.calloc(1, size);
        if (address == 0) {
            throw new OutOfMemoryError("native memory for a " + getClass().getSimpleName());
        }
        this.data = address;
        this.owned = CLEANER.register(this, () -> C.free(address));
    }

    /** A view of the structure at {@code address}, which this object does not own. */
    protected BaseStruct(long address) {
        this.data = address;
        this.owned = null;
    }

    private static native boolean initNative();

    /** The native address of this structure, 0 once closed. */
    public long getData() {
        return data;
    }

    /**
     * The native address for an accessor to read or write through.
     *
     * @throws IllegalStateException once closed (or a view of address 0): the read would
     *     go through a null pointer and take the JVM down
     */
    protected final long address() {
        long address = data;
        if (address == 0) {
            throw new IllegalStateException(getClass().getSimpleName() + " is closed");
        }
        return address;
    }

    /** Copies {@code size} bytes from another structure of the same type. */
    protected void copyFrom(BaseStruct other, int size) {
        C.memcpy(address(), 0, other.address(), 0, size);
    }

    /** Releases owned memory; a view is only forgotten. */
    @Override
    public void close() {
        if (owned != null) {
            owned.clean();
        }
        data = 0;
    }
}
