package com.velkora.feed;

import com.velkora.domino.napi.struct.TIMEDATE;

/** The feed keeps a TIMEDATE as one 64-bit value: date word high, time word low (as {@link TIMEDATE#toLong}). */
final class Times {
    private Times() {}

    /** A new TIMEDATE for the value; the caller closes it. */
    static TIMEDATE toTimedate(long value) {
        return new TIMEDATE((int) value, (int) (value >>> 32));
    }
}
