package com.velkora.feed;

import com.velkora.domino.napi.DominoAPIImpl;
import com.velkora.domino.napi.c.C;
import com.velkora.domino.napi.struct.TIMEDATE;
import java.util.ArrayList;
import java.util.List;
import java.util.OptionalLong;

/** The server's list of databases changed since a time, and the time to ask from next. */
record ChangedDatabases(List<String> paths, long next) {
    /** Every database when {@code since} is empty. */
    static ChangedDatabases since(OptionalLong since) {
        List<String> paths = new ArrayList<>();
        long size = C.calloc(1, 4);
        if (size == 0) {
            throw new OutOfMemoryError("feed: 4 bytes for a size");
        }
        try (TIMEDATE from = since.isPresent() ? Times.toTimedate(since.getAsLong()) : null;
                TIMEDATE next = new TIMEDATE()) {
            long list = DominoAPIImpl.NSFGetChangedDBs(null, from, size, next);
            if (list != 0) {
                try {
                    long text = DominoAPIImpl.OSLockObject(list);
                    try {
                        split(text, C.getDWORD(size, 0), paths);
                    } finally {
                        DominoAPIImpl.OSUnlockObject(list);
                    }
                } finally {
                    DominoAPIImpl.OSMemFree(list);
                }
            }
            return new ChangedDatabases(paths, next.toLong());
        } finally {
            C.free(size);
        }
    }

    /** The zero-terminated texts in the first {@code size} bytes at {@code address}. */
    private static void split(long address, int size, List<String> out) {
        int start = 0;
        for (int i = 0; i <= size; i++) {
            if (i == size || C.getBYTE(address, i) == 0) {
                if (i > start) {
                    out.add(C.getLMBCSString(address, start, i - start));
                }
                start = i + 1;
            }
        }
    }
}
