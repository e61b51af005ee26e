package com.velkora.domino.napi.struct;

/** A note's identity across replicas: the file part and the note part, two TIMEDATEs. */
public final class UNIVERSALNOTEID extends BaseStruct {
    private static final int[] LAYOUT = new int[3];

    static {
        initNative(LAYOUT);
    }

    public static final int SIZE = LAYOUT[0];
    private static final int FILE = LAYOUT[1];
    private static final int NOTE = LAYOUT[2];

    private static native void initNative(int[] layout);

    public UNIVERSALNOTEID() {
        super(SIZE);
    }

    public UNIVERSALNOTEID(long address) {
        super(address);
    }

    /** A view of the file part. */
    public TIMEDATE getFile() {
        return new TIMEDATE(address() + FILE);
    }

    /** A view of the note part. */
    public TIMEDATE getNote() {
        return new TIMEDATE(address() + NOTE);
    }

    public void set(UNIVERSALNOTEID other) {
        copyFrom(other, SIZE);
    }

    /** The usual 32-digit hex form. */
    @Override
    public String toString() {
        TIMEDATE file = getFile();
        TIMEDATE note = getNote();
        return String.format("%08X%08X%08X%08X", file.getInnards(1), file.getInnards(0),
                note.getInnards(1), note.getInnards(0));
    }
}
