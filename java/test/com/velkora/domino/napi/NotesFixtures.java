package com.velkora.domino.napi;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.velkora.domino.napi.proc.CWF_ERROR_PROC;
import com.velkora.domino.napi.proc.LSCOMPILEERRPROC;
import com.velkora.domino.napi.proc.NOTEEXTRACTCALLBACK;
import com.velkora.domino.napi.proc.NSFITEMSCANPROC;
import com.velkora.domino.napi.struct.BLOCKID;
import com.velkora.standin.Standin;
import java.util.Map;

/** Shared pieces of the note and item tests: handles, BLOCKIDs, procs and recorded-call checks. */
final class NotesFixtures {
    private NotesFixtures() {}

    /** Bits above 31 that a wrapper must drop before the handle reaches Domino. */
    static final long HIGH = 0x5A5A5A5A00000000L;
    static final long DB = HIGH | 0x80000001L;
    static final long NOTE = HIGH | 0x80000002L;
    static final long FORM = HIGH | 0x80000003L;

    /** Both flag bits set on a code of our own choosing: the whole STATUS must reach Java. */
    static final int FAILURE = 0xC000 | 0x3E20;

    static final int CALLBACK_STOP = 413;
    static final int ITEM_NOT_FOUND = 546;

    /** A BLOCKID whose pool has bit 31 set and whose block needs all 16 bits. */
    static BLOCKID blockId() {
        BLOCKID id = new BLOCKID();
        id.setPool(0x80000021L);
        id.setBlock(0xFEDC);
        return id;
    }

    /** A structure object whose memory is gone. */
    static BLOCKID closedBlockId() {
        BLOCKID id = blockId();
        id.close();
        return id;
    }

    static final String BLOCKID_ARGS = "bhItem.pool=0x80000021 bhItem.block=65244";

    /** Asserts that the last recorded call of {@code function} had these arguments ("k=v k=v"). */
    static void assertRecorded(String function, String expected) {
        Map<String, String> actual = Standin.lastArgs(function);
        Standin.args(function + " " + expected).forEach((key, value) -> {
            assertTrue(actual.containsKey(key), () -> function + " recorded no " + key + ": " + actual);
            assertEquals(value, actual.get(key), () -> function + " " + key + ": " + actual);
        });
    }

    /** Procs that answer a fixed code; tests that need more write their own. */
    static NSFITEMSCANPROC scanAnswering(short code) {
        return new NSFITEMSCANPROC() {
            @Override
            public short callback(short itemFlags, String itemName, long valuePointer, int valueLength) {
                return code;
            }
        };
    }

    static NOTEEXTRACTCALLBACK extractAnswering(short code) {
        return new NOTEEXTRACTCALLBACK() {
            @Override
            public short callback(long data, int length) {
                return code;
            }
        };
    }

    static CWF_ERROR_PROC computeAnswering(short code) {
        return new CWF_ERROR_PROC() {
            @Override
            public short callback(long fieldPtr, short phase, short error, long errorTextHandle,
                    short errorTextSize) {
                return code;
            }
        };
    }

    static LSCOMPILEERRPROC compileAnswering(short code) {
        return new LSCOMPILEERRPROC() {
            @Override
            public short callback(long errorInfoPtr) {
                return code;
            }
        };
    }
}
